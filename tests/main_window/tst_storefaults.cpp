#include "AppFixture.h"
#include "FormFont.h"
#include "Program.h"
#include "ScriptedDialogs.h"
#include "TestCatalogue.h"
#include "TestSession.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using Kind = ScriptedDialogs::Kind;

namespace {

const QString notStored = QStringLiteral("Изменения не сохранены: они отменены.");
const QString diskFull =
    QStringLiteral("На диске с файлом базы данных кончилось место: освободите место и повторите действие.");

QString status() {
    return Form1->ui.StatusBar1->currentMessage();
}

// Writes into `path` until the file system it lies on is full.
void fillUp(const QString& path) {
    QFile filler(path);
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
}

} // namespace

// The catalogue's file refuses to store: the database rejects a change only at commit, the disk is
// full, the file was deleted or cannot be written. A run that is not stored leaves nothing behind:
// the next run works, and nothing reported as not stored turns up later.
class StoreFaultTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void changeRefusedAtCommitIsUndone();
    void fullDiskStoresNoFailedRun();
    void deletedCatalogueStoresNothingMore();
    void readOnlyCatalogueSaysItCannotBeWritten();
};

void StoreFaultTest::init() {
    QApplication::setFont(FormFont::font());
}

// Triggers write into the audit table, so the server refuses to drop it only when the run commits.
void StoreFaultTest::changeRefusedAtCommitIsUndone() {
    AppFixture app;
    app.showMainWindow();
    AppFixture::runStatement(QStringLiteral("DROP TABLE audit"));
    const QStringList errors = app.dialogs().texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(notStored + u'\n'), qPrintable(errors.first()));
    QVERIFY2(errors.first().contains(QLatin1String("AUDIT")), qPrintable(errors.first()));
    QCOMPARE(status(), QString());

    AppFixture::runStatement(QStringLiteral("insert into mesto values(gen_id(n_mesto, 1), 'Гиперборея')"));
    QCOMPARE(app.dialogs().texts(Kind::Error), errors);
    QCOMPARE(status(), QStringLiteral("Добавлено записей: 1."));
    app.finish();

    TestSession other(app.catalogue().settings());
    QCOMPARE(other.read(QStringLiteral("select count(*) from mesto where mesto = 'Гиперборея'")), QStringLiteral("1"));
    // The table stays, and keeps recording.
    QVERIFY(other.read(QStringLiteral("select count(*) from audit where tablica = 'mesto'")).toInt() > 0);
}

// The catalogue on a small file system of its own that is filled up: each run inserts a few hundred
// rows, so that the pages it needs no longer fit, until the commit of one fails.
void StoreFaultTest::fullDiskStoresNoFailedRun() {
    const TestCatalogue made;
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    const QByteArray options = "size=" + QByteArray::number(QFileInfo(made.databasePath()).size() + 1024 * 1024);
    if (::mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0, options.constData()) != 0)
        QSKIP(qPrintable(QStringLiteral("a small tmpfs cannot be mounted here (%1); it needs root")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(mountPoint.path()).constData(), MNT_DETACH); });
    const QString database = mountPoint.filePath(QStringLiteral("superhero.fdb"));
    QVERIFY(QFile::copy(made.databasePath(), database));
    const QString filler = mountPoint.filePath(QStringLiteral("filler"));
    fillUp(filler);

    int failedRun = -1;
    {
        ScriptedDialogs::Scope dialogs;
        Program::create(TestCatalogue::settingsFor(database));
        const auto destroy = qScopeGuard([] { Program::destroy(); });
        AppFixture::showMainWindow();
        const auto run = [](int number) {
            AppFixture::runStatement(
                QStringLiteral("insert into mesto select gen_id(n_mesto, 1), 'Прогон %1 ' || trim(rdb$field_name) "
                               "from rdb$fields")
                    .arg(number));
        };
        for (int number = 1; number <= 100 && failedRun < 0; ++number) {
            run(number);
            if (const QStringList errors = dialogs->texts(Kind::Error); !errors.isEmpty()) {
                QCOMPARE(errors.size(), 1);
                QVERIFY2(errors.first().startsWith(notStored + u'\n' + diskFull + u'\n'), qPrintable(errors.first()));
                failedRun = number;
            }
        }
        QVERIFY2(failedRun > 0, "the file system never filled up");
        QCOMPARE(status(), QString());

        QVERIFY(QFile::remove(filler));
        run(0);
        QCOMPARE(dialogs->texts(Kind::Error).size(), 1);
        QVERIFY2(status().startsWith(u"Добавлено записей: "), qPrintable(status()));
    }

    TestSession other(TestCatalogue::settingsFor(database));
    const auto count = [&](int number) {
        return other.read(
            QStringLiteral("select count(*) from mesto where mesto starting with 'Прогон %1 '").arg(number));
    };
    QCOMPARE(count(failedRun), QStringLiteral("0"));
    QVERIFY(count(0).toInt() > 0);
    QCOMPARE(count(failedRun - 1), count(0));
    other.connection.close();
}

// The engine keeps writing into a deleted file, which no one sees again.
void StoreFaultTest::deletedCatalogueStoresNothingMore() {
    AppFixture app;
    app.showMainWindow();
    AppFixture::runStatement(QStringLiteral("insert into mesto values(gen_id(n_mesto, 1), 'Гиперборея')"));
    QCOMPARE(status(), QStringLiteral("Добавлено записей: 1."));

    QVERIFY(QFile::remove(app.catalogue().databasePath()));
    const QString gone =
        QStringLiteral("Файла каталога %1 больше нет на месте: его удалили или заменили другим, пока программа "
                       "работала, и изменения в него сохранить нельзя.")
            .arg(app.catalogue().databasePath());
    AppFixture::runStatement(QStringLiteral("insert into mesto values(gen_id(n_mesto, 1), 'Лемурия')"));
    QCOMPARE(app.dialogs().texts(Kind::Error), QStringList{notStored + u'\n' + gone});
    QCOMPARE(status(), QString());

    // Another file put in its place is not the one the program opened either.
    QVERIFY(QFile::copy(TestCatalogue(false).databasePath(), app.catalogue().databasePath()));
    AppFixture::runStatement(QStringLiteral("insert into mesto values(gen_id(n_mesto, 1), 'Му')"));
    QCOMPARE(app.dialogs().texts(Kind::Error), QStringList(2, notStored + u'\n' + gone));
    QCOMPARE(status(), QString());
}

// The catalogue's folder seen through a read-only bind mount: the engine opens the file read-only.
void StoreFaultTest::readOnlyCatalogueSaysItCannotBeWritten() {
    const TestCatalogue made;
    QTemporaryDir view;
    QVERIFY(view.isValid());
    const QByteArray viewPath = QFile::encodeName(view.path());
    if (::mount(QFile::encodeName(made.folder()).constData(), viewPath.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP(qPrintable(QStringLiteral("a read-only bind mount cannot be made here (%1); it needs root")
                             .arg(QString::fromLocal8Bit(std::strerror(errno)))));
    const auto unmount = qScopeGuard([&] { ::umount2(viewPath.constData(), MNT_DETACH); });
    QVERIFY(::mount(nullptr, viewPath.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0);

    ScriptedDialogs::Scope dialogs;
    ConnectionSettings settings = TestCatalogue::settingsFor(view.filePath(QStringLiteral("superhero.fdb")));
    settings.role = QStringLiteral("CATALOGUE_EDITOR");
    Program::create(settings);
    const auto destroy = qScopeGuard([] { Program::destroy(); });
    AppFixture::showMainWindow();
    const QStringList errors = dialogs->texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(
                 QStringLiteral("Файл базы данных нельзя записать: он на диске только для чтения, или у программы нет "
                                "права записи в него.\n")),
             qPrintable(errors.first()));
}

QTEST_MAIN(StoreFaultTest)
#include "tst_storefaults.moc"
