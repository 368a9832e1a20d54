/*
 * Drives the main window's picture and notes pickers, and its display of a stored hero, with paths
 * that lead to a named pipe, a device or a folder that may be gone. Every test and data row runs
 * between init() and cleanup(), so each has its own fixture and its own pipe. The tests act
 * through Form1's controls and DataModule2's queries, then judge the result by the calls the
 * scripted dialogs recorded and by the text left in the boxes. Those records belong to the fixture
 * and have to be read while it still exists.
 */
#include "AppFixture.h"
#include "Query.h"
#include "unit1.h"
#include "unit2.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

using Kind = ScriptedDialogs::Kind;

// The hero's photo and notes when their paths name no regular file: a FIFO would block the window
// for good, a device would be read without end. Each is refused at once, naming the file. And where
// the pickers' file dialogs open.
class PanelFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pickedFifoIsRefusedAtOnce();
    void heroWhosePathsNameAFifoAndADeviceIsShownWithOneReport();
    void pickersOpenWhereTheBoxFileLiesElseInTheCataloguesFiles_data();
    void pickersOpenWhereTheBoxFileLiesElseInTheCataloguesFiles();

private:
    QString fifo() const { return QDir(m_app->catalogue().folder()).filePath(QStringLiteral("канал.bmp")); }

    std::unique_ptr<AppFixture> m_app;
};

void PanelFilesTest::init() {
    m_app = std::make_unique<AppFixture>();
    m_app->showMainWindow();
    // mkfifo() takes the path in the file system's own encoding, hence encodeName(). It fails on a
    // name that already exists, so each row needs a catalogue folder without an earlier row's
    // pipe.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo()).constData(), 0600), 0);
    Form1->ui.RadioGroup1->pick(0);
    Form1->ui.RadioGroup2->pick(0);
}

void PanelFilesTest::cleanup() {
    // Without this reset, init() would build the next fixture before its assignment destroyed the
    // old one, and two would exist at once.
    m_app.reset();
}

void PanelFilesTest::pickedFifoIsRefusedAtOnce() {
    // One answer for each click below: Button8 asks for the picture, Button3 for the notes.
    m_app->dialogs().openFileAnswers << fifo() << fifo();
    Form1->ui.Button8->click();
    Form1->ui.Button3->click();
    // Getting here already shows that neither click blocked: a plain open for reading would wait
    // for a writer, and the pipe has none.
    QCOMPARE(
        m_app->dialogs().texts(Kind::Error),
        (QStringList{
            QStringLiteral("Не удалось загрузить картинку %1: это именованный канал (FIFO), а не файл.").arg(fifo()),
            QStringLiteral("Не удалось открыть файл %1: это именованный канал (FIFO), а не файл.").arg(fifo())}));
    // A refused file still leaves its path in the box.
    QCOMPARE(Form1->ui.Edit11->text(), fifo());
    QCOMPARE(Form1->ui.Edit12->text(), fifo());
}

void PanelFilesTest::heroWhosePathsNameAFifoAndADeviceIsShownWithOneReport() {
    DataModule2->IBQuery6->setSql(
        QStringLiteral("update hero set foto = :FOTO, prim = '/dev/zero' where nic = 'Бэтмен'"));
    // The pipe's path depends on the fixture's folder, so it goes in as a parameter, while the
    // device's path is fixed in the statement.
    DataModule2->IBQuery6->setParam(QStringLiteral("FOTO"), fifo());
    DataModule2->IBQuery6->execSql();
    Query* heroes = DataModule2->IBQuery1;
    // Reopened so that the rows come from after the update. The hero must be the current row
    // before RadioGroup2 changes, as that change shows the panel.
    heroes->close();
    heroes->open();
    QVERIFY(heroes->locate(QStringLiteral("NIC"), {QStringLiteral("Бэтмен")}, {}));

    Form1->ui.RadioGroup2->pick(1);
    // A single list entry with two lines: both failures are gathered into one error dialog, the
    // picture's first.
    QCOMPARE(m_app->dialogs().texts(Kind::Error),
             QStringList{QStringLiteral("Не удалось загрузить картинку %1: это именованный канал (FIFO), а не файл.\n"
                                        "Не удалось открыть файл /dev/zero: это устройство, а не файл.")
                             .arg(fifo())});
    QCOMPARE(Form1->ui.Edit4->text(), QStringLiteral("Бэтмен"));
    QCOMPARE(Form1->ui.Edit11->text(), fifo());
    QCOMPARE(Form1->ui.Edit12->text(), QStringLiteral("/dev/zero"));
}

// Qt Test calls this before init() has built a fixture, so the folders are not known yet and
// resolve() fills them in later.
void PanelFilesTest::pickersOpenWhereTheBoxFileLiesElseInTheCataloguesFiles_data() {
    // The box's text and the folder the dialog opens in; "{catalogue}" stands for the catalogue's
    // folder, "{files}" for the folder of its own pictures and notes.
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("startFolder");
    QTest::newRow("an empty box") << ""
                                  << "{files}";
    // Nothing creates новый.bmp: an existing folder is enough for the dialog to open there.
    QTest::newRow("a file in another folder") << "{catalogue}/новый.bmp"
                                              << "{catalogue}";
    QTest::newRow("a file in a folder that is gone") << "{catalogue}/нет/старый.bmp"
                                                     << "{files}";
    QTest::newRow("a relative path") << "герой.bmp"
                                     << "{files}";
    // Where mkfifo() exists a backslash is an ordinary character in a file name, so this text has
    // no folder part and ends like the relative path above.
    QTest::newRow("a Windows path") << "C:\\bd\\герой.bmp"
                                    << "{files}";
}

void PanelFilesTest::pickersOpenWhereTheBoxFileLiesElseInTheCataloguesFiles() {
    QFETCH(QString, boxText);
    QFETCH(QString, startFolder);
    // The text is taken by value because replace() edits it in place. Text without a placeholder
    // comes back as it was.
    const auto resolve = [this](QString text) {
        return text.replace(QStringLiteral("{catalogue}"), m_app->catalogue().folder())
            .replace(QStringLiteral("{files}"), m_app->catalogue().filesFolder());
    };
    Form1->ui.Edit11->setText(resolve(boxText));
    Form1->ui.Edit12->setText(resolve(boxText));
    Form1->ui.Button8->click();
    Form1->ui.Button3->click();
    const QList<ScriptedDialogs::Call>& calls = m_app->dialogs().calls();
    // The count is checked first, since the loop would pass on an empty list. Both pickers must
    // open in the same folder.
    QCOMPARE(calls.size(), 2);
    for (const ScriptedDialogs::Call& call : calls) {
        QCOMPARE(call.kind, Kind::OpenFile);
        QCOMPARE(call.detail, resolve(startFolder));
    }
}

QTEST_MAIN(PanelFilesTest)
#include "tst_panel_files.moc"
