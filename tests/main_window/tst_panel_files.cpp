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
// for good, a device would be read without end. Each is refused at once, naming the file.
class PanelFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pickedFifoIsRefusedAtOnce();
    void heroWhosePathsNameAFifoAndADeviceIsShownWithOneReport();

private:
    QString fifo() const { return QDir(m_app->catalogue().folder()).filePath(QStringLiteral("канал.bmp")); }

    std::unique_ptr<AppFixture> m_app;
};

void PanelFilesTest::init() {
    m_app = std::make_unique<AppFixture>();
    m_app->showMainWindow();
    QCOMPARE(::mkfifo(QFile::encodeName(fifo()).constData(), 0600), 0);
    Form1->ui.RadioGroup1->pick(0);
    Form1->ui.RadioGroup2->pick(0);
}

void PanelFilesTest::cleanup() {
    m_app.reset();
}

void PanelFilesTest::pickedFifoIsRefusedAtOnce() {
    m_app->dialogs().openFileAnswers << fifo() << fifo();
    Form1->ui.Button8->click();
    Form1->ui.Button3->click();
    QCOMPARE(
        m_app->dialogs().texts(Kind::Error),
        (QStringList{
            QStringLiteral("Не удалось загрузить картинку %1: это именованный канал (FIFO), а не файл.").arg(fifo()),
            QStringLiteral("Не удалось открыть файл %1: это именованный канал (FIFO), а не файл.").arg(fifo())}));
    QCOMPARE(Form1->ui.Edit11->text(), fifo());
    QCOMPARE(Form1->ui.Edit12->text(), fifo());
}

void PanelFilesTest::heroWhosePathsNameAFifoAndADeviceIsShownWithOneReport() {
    DataModule2->IBQuery6->setSql(
        QStringLiteral("update hero set foto = :FOTO, prim = '/dev/zero' where nic = 'Бэтмен'"));
    DataModule2->IBQuery6->setParam(QStringLiteral("FOTO"), fifo());
    DataModule2->IBQuery6->execSql();
    Query* heroes = DataModule2->IBQuery1;
    heroes->close();
    heroes->open();
    QVERIFY(heroes->locate(QStringLiteral("NIC"), {QStringLiteral("Бэтмен")}, {}));

    Form1->ui.RadioGroup2->pick(1);
    QCOMPARE(m_app->dialogs().texts(Kind::Error),
             QStringList{QStringLiteral("Не удалось загрузить картинку %1: это именованный канал (FIFO), а не файл.\n"
                                        "Не удалось открыть файл /dev/zero: это устройство, а не файл.")
                             .arg(fifo())});
    QCOMPARE(Form1->ui.Edit4->text(), QStringLiteral("Бэтмен"));
    QCOMPARE(Form1->ui.Edit11->text(), fifo());
    QCOMPARE(Form1->ui.Edit12->text(), QStringLiteral("/dev/zero"));
}

QTEST_MAIN(PanelFilesTest)
#include "tst_panel_files.moc"
