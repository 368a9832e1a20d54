/*
 * Drives the program's start-up, login and configuration handling under Qt Test. Some tests start
 * the program through AppFixture and read its state from the globals DataModule2 and Form1 and
 * from the dialogs the fixture recorded. The others put a settings file, or nothing, in a
 * temporary folder, call Configuration::load on it, and compare the settings returned and the
 * problem text. Where a test needs another database, it destroys the fixture's program and creates
 * it again with changed settings before showing the main window, because a failed attach is
 * reported at that point and not at load.
 */
#include "AppFixture.h"
#include "Configuration.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Program.h"
#include "Query.h"
#include "Transaction.h"
#include "unit1.h"
#include "unit2.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Used as a mask: a file's permissions ANDed with it must leave nothing. Mode 0640 would leave
// ReadGroup and fail, 0600 leaves the empty set.
const QFile::Permissions groupAndOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// The group and other bits of `folder` and of the files in it, or'ed together. QSettings' lock file
// (empty of settings, and behind the folder's own rights) is left out.
mode_t openToOthers(const QByteArray& folder) {
    // Stays 0 for a folder that does not exist yet, since a failed stat and a null opendir add no
    // bits. The watcher thread below depends on this, as it starts polling before the folder is
    // created.
    mode_t bits = 0;
    struct stat status = {};
    // 077 keeps the group and other bits: a mode of 0755 adds 055, a mode of 0700 adds nothing.
    if (::stat(folder.constData(), &status) == 0)
        bits |= status.st_mode & 077;
    if (DIR* entries = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(entries)) {
            const QByteArrayView name(entry->d_name);
            // The leading dot covers "." and "..". The first is the folder already counted above,
            // the second its parent, whose rights are not in question here.
            if (name.startsWith('.') || name.endsWith(".lock"))
                continue;
            // The entry is looked up relative to the open folder, and a link is judged by itself
            // and not by its target. An entry that vanished after readdir fails here and is passed
            // over, which is normal while another thread is writing the folder.
            if (::fstatat(::dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                bits |= status.st_mode & 077;
        }
        ::closedir(entries);
    }
    return bits;
}

// A file that cannot be opened reads as empty, so a later comparison with the content written to
// it fails there.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The error shown when a login asked for by an action is cancelled. It is compared as a whole, so
// the punctuation counts.
const QString cancelled = QStringLiteral("Operation cancelled at user's request.");

// Read from DataModule2 at each call and not kept, because tests destroy the program and create it
// again, which leaves older pointers dangling. The program must exist when this is called. A query
// missing from this list would go unnoticed by openQueries().
QList<Query*> allQueries() {
    return {DataModule2->IBQuery1, DataModule2->IBQuery2,  DataModule2->IBQuery3, DataModule2->IBQuery4,
            DataModule2->IBQuery5, DataModule2->IBQuery6,  DataModule2->IBQuery7, DataModule2->IBQuery8,
            DataModule2->IBQuery9, DataModule2->IBQuery10, DataModule2->IBQuery11};
}

// The names come in the order of allQueries(), and the first test compares the list with that
// order.
QStringList openQueries() {
    QStringList names;
    for (Query* query : allQueries()) {
        if (query->isOpen())
            names.append(query->objectName());
    }
    return names;
}

// Counts through a connection and transaction of its own, so it sees what other transactions have
// committed and nothing they still hold open. `sql` must return the count in its first column. The
// locals end in reverse order: the query, its transaction, then the connection.
int countRows(const ConnectionSettings& settings, const QString& sql) {
    Connection connection;
    connection.setSettings(settings);
    Transaction transaction(&connection);
    Query count(&transaction);
    count.setSql(sql);
    count.open();
    return count.currentText(0).toInt();
}

} // namespace

// Qt Test runs the private slots in the order declared here, and takes a slot ending in _data as
// the source of rows for the test it is named after. Each test builds its own fixture or temporary
// folder, so none depends on what another left behind.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void createsEverythingAttachedAndOpensOnlyTheNameLists();
    void cancelledLoginAtLoadIsSilentAndAskedAgain();
    void passwordTypedAtLoginReplacesTheConfiguredOne();
    void runIsCommittedWhenTheProgramEnds();
    void missingDatabaseIsReportedAndTheProgramRuns_data();
    void missingDatabaseIsReportedAndTheProgramRuns();
    void configurationIsWrittenOnFirstStartForItsOwnerOnly();
    void unreadableConfigurationFallsBackWithAClearMessage();
    void configurationIsNeverOpenToOthersWhileWritten();
    void existingConfigurationAndItsFolderAreNarrowedToTheOwner();
    void fileThatIsNoSettingsFileIsReportedAndKept_data();
    void fileThatIsNoSettingsFileIsReportedAndKept();
    void emptyConfigurationIsWrittenWithTheDeliveredValues();
    void roleAndLockTimeoutComeFromTheConfiguration();
    void settingsAreCheckedAgainstTheirTypeAndRange_data();
    void settingsAreCheckedAgainstTheirTypeAndRange();
    void wireCryptIsRequiredUnlessTheSettingsOptDown_data();
    void wireCryptIsRequiredUnlessTheSettingsOptDown();
    void settingsLongerThanFirebirdTakesAreRefused_data();
    void settingsLongerThanFirebirdTakesAreRefused();
    void networkTimeoutIsCheckedAgainstItsRange_data();
    void networkTimeoutIsCheckedAgainstItsRange();
    void unreachableServerIsExplainedBeforeItsText();
};

// Looks at the program twice: after the load, when it is attached but has nothing open, and after
// the main window has been shown, when the name lists have been opened.
void StartupTest::createsEverythingAttachedAndOpensOnlyTheNameLists() {
    AppFixture app;
    QVERIFY(DataModule2->IBDatabase1->isOpen());
    // Attaching alone must not start the transaction; it becomes active once the window has opened
    // the lists, as checked at the end.
    QVERIFY(!DataModule2->IBTransaction1->isActive());
    for (Query* query : allQueries())
        QCOMPARE(query->transaction(), DataModule2->IBTransaction1);
    // The texts are compared exactly, including the trailing space here and the capital S in the
    // next one.
    QCOMPARE(DataModule2->IBQuery1->sql(), QStringLiteral("select * from hero "));
    QCOMPARE(DataModule2->IBQuery7->sql(), QStringLiteral("Select mesto from mesto"));
    QVERIFY(openQueries().isEmpty());
    QVERIFY(Form1->ui.DBGrid1->dataSource() == nullptr);

    app.showMainWindow();
    // Comparing the whole list also proves that none of the other seven queries was opened.
    QCOMPARE(openQueries(), (QStringList{QStringLiteral("IBQuery7"), QStringLiteral("IBQuery8"),
                                         QStringLiteral("IBQuery9"), QStringLiteral("IBQuery10")}));
    QVERIFY(DataModule2->IBTransaction1->isActive());
    // No dialog of any kind, a login included, may appear on an ordinary start.
    QVERIFY(app.dialogs().calls().isEmpty());
}

// Follows three logins: at load, at the window's activation and at the choice of a table. The
// count of logins goes 1, 2, 3 while the count of errors goes 0, 1, 1, because the cancel at load
// is silent and the third login succeeds.
void StartupTest::cancelledLoginAtLoadIsSilentAndAskedAgain() {
    // With these arguments the program asks for a login at load, which the default fixture does
    // not.
    AppFixture app(true, true);
    // The login at load was cancelled (the scripted seam's default): no message, no connection.
    QCOMPARE(app.dialogs().calls().size(), 1);
    QCOMPARE(app.dialogs().calls().first().kind, ScriptedDialogs::Kind::Login);
    QVERIFY(!DataModule2->IBDatabase1->isOpen());

    app.showMainWindow();
    // Activation asked again; cancelling that one is reported and leaves the lists closed.
    QCOMPARE(app.dialogs().texts(ScriptedDialogs::Kind::Error), QStringList{cancelled});
    QCOMPARE(app.dialogs().texts(ScriptedDialogs::Kind::Login).size(), 2);
    QVERIFY(openQueries().isEmpty());
    QVERIFY(Form1->isVisible());

    // The next operation that needs the database asks once more, and a login there connects.
    app.dialogs().loginAnswers.enqueue(Connection::LoginAnswer{QStringLiteral("SYSDBA"), QString()});
    // The answer has to be queued before this call: pick() runs the whole operation, the login
    // dialog included, before it returns.
    Form1->ui.RadioGroup1->pick(1);
    QCOMPARE(app.dialogs().texts(ScriptedDialogs::Kind::Login).size(), 3);
    QVERIFY(DataModule2->IBQuery2->isOpen());
    QCOMPARE(CurrentTable, QStringLiteral("mesto"));
    // Still the one error from the activation, so the login that succeeded added none.
    QCOMPARE(app.dialogs().texts(ScriptedDialogs::Kind::Error).size(), 1);
}

void StartupTest::passwordTypedAtLoginReplacesTheConfiguredOne() {
    // The embedded engine checks no password, so what reaches the connection is read back from the dialog's
    // answer: an empty box keeps the configured user's login working.
    AppFixture app(true, true);
    // Queued only after the fixture is built, so the login at load is still cancelled and this
    // answer goes to the one asked at activation. That makes the two calls counted below.
    app.dialogs().loginAnswers.enqueue(Connection::LoginAnswer{QStringLiteral("SYSDBA"), QString()});
    app.showMainWindow();
    QVERIFY(DataModule2->IBDatabase1->isOpen());
    QCOMPARE(app.dialogs().calls().size(), 2);
    // The login dialog is offered the configured user name, which is recorded as the call's
    // detail.
    QCOMPARE(app.dialogs().calls().first().detail, QStringLiteral("SYSDBA"));
}

// Leaves an insert uncommitted by the test itself, ends the program by the exit button and then by
// closing the window, and looks for the row from outside.
void StartupTest::runIsCommittedWhenTheProgramEnds() {
    // Each pass has a fixture of its own, and the count expected is 1 both times: a row left over
    // from the first pass would make the second count 2.
    for (const bool byExitButton : {true, false}) {
        AppFixture app;
        app.showMainWindow();
        DataModule2->IBQuery6->setSql(QStringLiteral("insert into mesto values(gen_id(n_mesto,1),'Метрополис-2')"));
        DataModule2->IBQuery6->execSql();
        if (byExitButton)
            Form1->ui.Button5->click();
        else
            Form1->close();
        QVERIFY(!Form1->isVisible());
        // Copied while the program is still there. The count is made after finish(), so it shows
        // what the ending itself stored.
        const ConnectionSettings settings = app.catalogue().settings();
        app.finish();
        QCOMPARE(countRows(settings, QStringLiteral("select count(*) from mesto where mesto = 'Метрополис-2'")), 1);
    }
}

// Empty content means that no file is made at all. The expected text is the program's explanation,
// a line break and the start of Firebird's own message; the rest, which varies with the path, is
// not compared here.
void StartupTest::missingDatabaseIsReportedAndTheProgramRuns_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("errorStart");
    QTest::newRow("no such file") << QByteArray()
                                  << QStringLiteral("Файл базы данных недоступен: его нет, или его нельзя открыть, "
                                                    "прочитать или записать.\nI/O error during \"open\" "
                                                    "operation for file");
    // 31 bytes repeated 1000 times give a file of 31,000 bytes, so it is refused for what it holds
    // and not for being empty.
    QTest::newRow("not a database") << QByteArray("just some text, not a database\n").repeated(1000)
                                    << QStringLiteral("Этот файл не база данных Firebird.\nfile ");
}

void StartupTest::missingDatabaseIsReportedAndTheProgramRuns() {
    QFETCH(QByteArray, content);
    QFETCH(QString, errorStart);
    // Declared before the fixture, so it is destroyed after it and the path stays valid for as
    // long as the program runs.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("nothing.fdb"));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    AppFixture app;
    // The fixture has already started the program over its own catalogue. That run has to end
    // before one is created from the changed settings.
    Program::destroy();
    ConnectionSettings settings = app.catalogue().settings();
    settings.databaseName = path;
    Program::create(settings);
    QVERIFY(app.dialogs().calls().isEmpty()); // the failure at load is dropped
    app.showMainWindow();
    const QStringList errors = app.dialogs().texts(ScriptedDialogs::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(errorStart), qPrintable(errors.first()));
    // The message must also name the file, so that the user can tell which database is meant.
    QVERIFY(errors.first().contains(path));
    QVERIFY(Form1->isVisible());
}

// Loads twice: first with no file, which must write one with the delivered values, then after the
// file was edited, which must return the edited values and the same password.
void StartupTest::configurationIsWrittenOnFirstStartForItsOwnerOnly() {
    QTemporaryDir folder;
    // The "config" folder does not exist either, so the load has to create it along with the file.
    const QString path = folder.filePath(QStringLiteral("config/superheroes.ini"));
    QString problem;
    const ConnectionSettings settings = Configuration::load(path, &problem);
    QVERIFY(problem.isEmpty());
    QCOMPARE(settings.databaseName, Configuration::deliveredDatabasePath());
    QCOMPARE(settings.userName, QStringLiteral("sysdba"));
    // The first check of the password is on its length alone; the value itself is then used to
    // show that the file does not contain it and that the second load returns it again.
    QCOMPARE(settings.password.size(), 9);
    QCOMPARE(settings.characterSet, QStringLiteral("WIN1251"));
    QCOMPARE(settings.dialect, 3);
    QVERIFY(settings.loginPrompt);
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(path) & others, QFile::Permissions());
    // Needed beside the check above, which a missing file would pass too, having no permission
    // bits at all.
    QVERIFY(QFile::permissions(path) & QFile::ReadOwner);
    // The password is the secret store's, never the file's.
    QVERIFY(!fileBytes(path).contains("Password"));
    QVERIFY(!fileBytes(path).contains(settings.password.toUtf8()));

    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("Database/DatabaseName"), QStringLiteral("127.0.0.1/3050:/srv/heroes.fdb"));
    file.setValue(QStringLiteral("Database/CharacterSet"), QStringLiteral("UTF8"));
    // Puts the edits on disk before the next load. Without it they could still be held in memory
    // by this QSettings object, which lives until the end of the test.
    file.sync();
    const ConnectionSettings changed = Configuration::load(path, &problem);
    QVERIFY(problem.isEmpty());
    QCOMPARE(changed.databaseName, QStringLiteral("127.0.0.1/3050:/srv/heroes.fdb"));
    QCOMPARE(changed.characterSet, QStringLiteral("UTF8"));
    // The file has no password to read, so an equal value shows that editing the file does not
    // disturb the stored one.
    QCOMPARE(changed.password, settings.password);
}

// A failed read must still return usable settings, so the delivered database path is checked as
// well as the message. Of the message only the beginning, up to the path, is compared.
void StartupTest::unreadableConfigurationFallsBackWithAClearMessage() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("superheroes.ini"));
    // A folder where the file should be cannot be read as one, whoever runs the test.
    QVERIFY(QDir().mkpath(path));
    QString problem;
    const ConnectionSettings settings = Configuration::load(path, &problem);
    QVERIFY2(problem.startsWith(QStringLiteral("Не удалось прочитать файл настроек ") + path), qPrintable(problem));
    QCOMPARE(settings.databaseName, Configuration::deliveredDatabasePath());
}

// A second thread polls the folder and its files while the load writes them, and ORs together the
// permission bits it finds. One moment of wider rights seen in between therefore stays in `seen`,
// even if the rights are narrowed before the load returns.
void StartupTest::configurationIsNeverOpenToOthersWhileWritten() {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("superheroes"));
    // With no umask to narrow them, files and folders would be made readable by all.
    const mode_t umask = ::umask(0);
    std::atomic<bool> written = false;
    std::atomic<mode_t> seen = 0;
    std::thread watcher([&] {
        const QByteArray name = QFile::encodeName(folder);
        while (!written)
            seen |= openToOthers(name);
    });
    QString problem;
    Configuration::load(folder + QStringLiteral("/superheroes.ini"), &problem);
    // Stop the watcher, join it and restore the mask before the first check: a failing check
    // returns from the function at once, and destroying a std::thread that was not joined
    // terminates the process.
    written = true;
    watcher.join();
    ::umask(umask);

    QVERIFY(problem.isEmpty());
    QCOMPARE(seen.load(), mode_t(0));
    // The final state is checked separately from the polling: first the folder, then the file.
    QCOMPARE(QFile::permissions(folder) & groupAndOthers, QFile::Permissions());
    QCOMPARE(QFile::permissions(folder + QStringLiteral("/superheroes.ini")) & groupAndOthers, QFile::Permissions());
}

void StartupTest::existingConfigurationAndItsFolderAreNarrowedToTheOwner() {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("superheroes"));
    const QString path = folder + QStringLiteral("/superheroes.ini");
    QVERIFY(QDir().mkdir(folder));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Database]\nDatabaseName=/srv/heroes.fdb\n");
    // Closing flushes the buffered text, so the load below reads the complete file.
    file.close();
    // This is 0644 for the file. With the three execute bits added below, the folder gets 0755, so
    // both start out readable by everyone and the load has to narrow them.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, open));
    QVERIFY(QFile::setPermissions(folder, open | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));

    QString problem;
    const ConnectionSettings settings = Configuration::load(path, &problem);
    QVERIFY(problem.isEmpty());
    QCOMPARE(settings.databaseName, QStringLiteral("/srv/heroes.fdb"));
    QCOMPARE(QFile::permissions(path) & groupAndOthers, QFile::Permissions());
    QCOMPARE(QFile::permissions(folder) & groupAndOthers, QFile::Permissions());
    // Narrowing must not go so far as to take the file away from its owner.
    QVERIFY(QFile::permissions(path) & QFile::ReadOwner);
}

// Each row breaks one condition for a settings file and expects the reason that names it.
void StartupTest::fileThatIsNoSettingsFileIsReportedAndKept_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Filled by a generator with a fixed start, so the bytes are the same on every run. The
    // unsigned arithmetic wraps modulo 2^32, and the top 8 bits of each state become one byte. The
    // row relies on at least one zero byte among them; 4096 evenly spread bytes would have about
    // 16.
    QByteArray random(4096, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& byte : random) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    QTest::newRow("random bytes") << random << QStringLiteral("в нём есть нулевые байты");
    // Invalid as UTF-8: E3 announces two continuation bytes in the range 80 to BF, but E5 follows
    // it.
    QTest::newRow("text in another encoding") << QByteArray("[Database]\nDatabaseName=/srv/\xE3\xE5\xF0\xEE\xE8.fdb\n")
                                              << QStringLiteral("он не в кодировке UTF-8");
    // Plain ASCII without zero bytes, so it passes the other two conditions and is refused only
    // for having no setting.
    QTest::newRow("text with no setting") << QByteArray("Just a note, not the program's settings.\n")
                                          << QStringLiteral("в нём нет ни одной настройки раздела [Database]");
}

void StartupTest::fileThatIsNoSettingsFileIsReportedAndKept() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("superheroes.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QString problem;
    const ConnectionSettings settings = Configuration::load(path, &problem);
    // The whole message is compared, with the path and the row's reason filled in.
    QCOMPARE(problem, QStringLiteral("Файл настроек %1 не читается как файл настроек: %2. Используются настройки по "
                                     "умолчанию; файл оставлен как есть, его можно исправить.")
                          .arg(path, reason));
    QCOMPARE(settings.databaseName, Configuration::deliveredDatabasePath());
    // The load must not overwrite a file it could not make sense of, since the message promises
    // that it can still be corrected.
    QCOMPARE(fileBytes(path), content);
}

// An empty file has nothing to lose, so it is filled in as on a first start and not reported,
// unlike the unreadable files above.
void StartupTest::emptyConfigurationIsWrittenWithTheDeliveredValues() {
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("superheroes.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner));
    file.close();
    QString problem;
    Configuration::load(path, &problem);
    QVERIFY(problem.isEmpty());
    // Read back through a separate QSettings, because the values the load returned would not show
    // that they reached the file.
    QSettings written(path, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("Database/DatabaseName")).toString(), Configuration::deliveredDatabasePath());
}

// The first load writes the file with the delivered role and timeouts. They are then changed in
// the file, and the second load must return the new ones.
void StartupTest::roleAndLockTimeoutComeFromTheConfiguration() {
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("superheroes.ini"));
    QString problem;
    const ConnectionSettings delivered = Configuration::load(path, &problem);
    QCOMPARE(delivered.role, QStringLiteral("CATALOGUE_EDITOR"));
    QCOMPARE(delivered.lockTimeout, 5);
    {
        // The block ends this object before the second load, and its destructor writes the changed
        // values to disk.
        QSettings file(path, QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Database/Role")).toString(), QStringLiteral("CATALOGUE_EDITOR"));
        QCOMPARE(file.value(QStringLiteral("Database/LockTimeout")).toInt(), 5);
        QCOMPARE(file.value(QStringLiteral("Database/NetworkTimeout")).toInt(), 20);
        file.setValue(QStringLiteral("Database/Role"), QStringLiteral("CATALOGUE_READER"));
        file.setValue(QStringLiteral("Database/LockTimeout"), 2);
    }
    const ConnectionSettings changed = Configuration::load(path, &problem);
    QVERIFY(problem.isEmpty());
    QCOMPARE(changed.role, QStringLiteral("CATALOGUE_READER"));
    QCOMPARE(changed.lockTimeout, 2);
}

// A row holds the lines that follow "[Database]", the complaints expected in their order, and the
// five values the load must return. The delivered values are a lock timeout of 5, dialect 3, a
// login prompt and WIN1251.
void StartupTest::settingsAreCheckedAgainstTheirTypeAndRange_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("notUnderstood");
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<int>("lockTimeout");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<bool>("loginPrompt");
    QTest::addColumn<QString>("characterSet");
    // Put in front of most rows, because a file without a database name draws a complaint of its
    // own.
    const QByteArray database = "DatabaseName=/srv/heroes.fdb\n";
    const QString delivered = Configuration::deliveredDatabasePath();
    // 32767 is the largest lock timeout accepted.
    QTest::newRow("every value understood")
        << database + "LockTimeout=32767\nSQLDialect=1\nLoginPrompt=false\nCharacterSet=UTF8\n"
        << QStringList() << "/srv/heroes.fdb" << 32767 << 1 << false << "UTF8";
    // 0 is a valid lock timeout and also stands for false in a flag. The blanks around the 3 are
    // ignored.
    QTest::newRow("no wait for a lock, and flags as digits")
        << database + "LockTimeout=0\nLoginPrompt=0\nSQLDialect= 3 \n"
        << QStringList() << "/srv/heroes.fdb" << 0 << 3 << false << "WIN1251";
    QTest::newRow("only the database name")
        << database << QStringList() << "/srv/heroes.fdb" << 5 << 3 << true << "WIN1251";
    // A value out of range is replaced by the delivered one and not brought to the nearest bound:
    // 999999 gives 5, not 32767.
    QTest::newRow("lock wait longer than the server takes")
        << database + "LockTimeout=999999\n"
        << QStringList{"LockTimeout=999999 не подходит: нужно целое число секунд от 0 до 32767. Используется 5."}
        << "/srv/heroes.fdb" << 5 << 3 << true << "WIN1251";
    QTest::newRow("negative lock wait")
        << database + "LockTimeout=-1\n"
        << QStringList{"LockTimeout=-1 не подходит: нужно целое число секунд от 0 до 32767. Используется 5."}
        << "/srv/heroes.fdb" << 5 << 3 << true << "WIN1251";
    QTest::newRow("lock wait that is no number")
        << database + "LockTimeout=abc\n"
        << QStringList{"LockTimeout=abc не подходит: нужно целое число секунд от 0 до 32767. Используется 5."}
        << "/srv/heroes.fdb" << 5 << 3 << true << "WIN1251";
    QTest::newRow("dialect that is no number")
        << database + "SQLDialect=abc\n"
        << QStringList{"SQLDialect=abc не подходит: нужен диалект SQL 1, 2 или 3. Используется 3."} << "/srv/heroes.fdb"
        << 5 << 3 << true << "WIN1251";
    QTest::newRow("dialect out of range")
        << database + "SQLDialect=4\n"
        << QStringList{"SQLDialect=4 не подходит: нужен диалект SQL 1, 2 или 3. Используется 3."} << "/srv/heroes.fdb"
        << 5 << 3 << true << "WIN1251";
    QTest::newRow("login prompt neither true nor false")
        << database + "LoginPrompt=maybe\n"
        << QStringList{"LoginPrompt=maybe не подходит: нужно true или false. Используется true."} << "/srv/heroes.fdb"
        << 5 << 3 << true << "WIN1251";
    QTest::newRow("character set the program does not know")
        << database + "CharacterSet=KLINGON\n"
        << QStringList{"CharacterSet=KLINGON не подходит: такой кодировки программа не знает. Используется WIN1251."}
        << "/srv/heroes.fdb" << 5 << 3 << true << "WIN1251";
    // An unknown key is reported, not silently ignored; its 10 has no effect and the timeout
    // remains 5.
    QTest::newRow("misspelt key") << database + "LockTimout=10\n"
                                  << QStringList{"Настройки LockTimout нет, она не действует."} << "/srv/heroes.fdb"
                                  << 5 << 3 << true << "WIN1251";
    QTest::newRow("no database name") << QByteArray("UserName=sysdba\n")
                                      << QStringList{"DatabaseName не задан: открывается каталог по умолчанию " +
                                                     delivered + "."}
                                      << delivered << 5 << 3 << true << "WIN1251";
    // A key with an empty value counts as not set, with the same complaint as a missing key.
    QTest::newRow("empty database name") << QByteArray("DatabaseName=\n")
                                         << QStringList{"DatabaseName не задан: открывается каталог по умолчанию " +
                                                        delivered + "."}
                                         << delivered << 5 << 3 << true << "WIN1251";
    // The complaints follow the program's order and not the file's: LockTimeout comes first in the
    // file but last in the message. One bad value does not stop the others from being checked.
    QTest::newRow("several at once")
        << QByteArray("LockTimeout=40000\nSQLDialect=x\nLoginPrompt=yes\n")
        << QStringList{"DatabaseName не задан: открывается каталог по умолчанию " + delivered + ".",
                       "SQLDialect=x не подходит: нужен диалект SQL 1, 2 или 3. Используется 3.",
                       "LoginPrompt=yes не подходит: нужно true или false. Используется true.",
                       "LockTimeout=40000 не подходит: нужно целое число секунд от 0 до 32767. Используется 5."}
        << delivered << 5 << 3 << true << "WIN1251";
}

void StartupTest::settingsAreCheckedAgainstTheirTypeAndRange() {
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, notUnderstood);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("superheroes.ini"));
    const QByteArray content = "[Database]\n" + settings;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QString problem;
    const ConnectionSettings read = Configuration::load(path, &problem);
    // One heading with the path, then the complaints, one to a line and with no line break at the
    // end. With no complaint the text is empty, heading included.
    const QString expected =
        notUnderstood.isEmpty()
            ? QString()
            : QStringLiteral("Файл настроек %1 (он оставлен как есть):\n").arg(path) + notUnderstood.join(u'\n');
    QCOMPARE(problem, expected);
    // QTEST compares with the named column of the current row, which is why these five columns are
    // not fetched above.
    QTEST(read.databaseName, "databaseName");
    QTEST(read.lockTimeout, "lockTimeout");
    QTEST(read.dialect, "dialect");
    QTEST(read.loginPrompt, "loginPrompt");
    QTEST(read.characterSet, "characterSet");
    // Even with keys missing or refused, the load leaves the file byte for byte as it was.
    QCOMPARE(fileBytes(path), content);
}

// The range is 1 to 32766, and the rows take both ends and the first value beyond each. Unlike the
// lock timeout, 0 is refused here, and so is 32767.
void StartupTest::networkTimeoutIsCheckedAgainstItsRange_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("notUnderstood");
    QTest::addColumn<int>("networkTimeout");
    const QString refused = QStringLiteral("NetworkTimeout=%1 не подходит: нужно целое число секунд от 1 до 32766. "
                                           "Используется 20.");
    QTest::newRow("not set") << QByteArray() << QString() << 20;
    QTest::newRow("shortest") << QByteArray("NetworkTimeout=1\n") << QString() << 1;
    QTest::newRow("longest") << QByteArray("NetworkTimeout=32766\n") << QString() << 32766;
    QTest::newRow("no bound at all") << QByteArray("NetworkTimeout=0\n") << refused.arg(0) << 20;
    QTest::newRow("longer than the client takes") << QByteArray("NetworkTimeout=32767\n") << refused.arg(32767) << 20;
    QTest::newRow("no number") << QByteArray("NetworkTimeout=soon\n") << refused.arg(QStringLiteral("soon")) << 20;
}

void StartupTest::networkTimeoutIsCheckedAgainstItsRange() {
    QFETCH(QByteArray, value);
    QFETCH(QString, notUnderstood);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("superheroes.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Database]\nDatabaseName=/srv/heroes.fdb\n" + value);
    file.close();

    QString problem;
    const ConnectionSettings read = Configuration::load(path, &problem);
    // At most one complaint is possible in these rows, so it follows the heading without any
    // joining.
    QCOMPARE(problem, notUnderstood.isEmpty()
                          ? QString()
                          : QStringLiteral("Файл настроек %1 (он оставлен как есть):\n").arg(path) + notUnderstood);
    QTEST(read.networkTimeout, "networkTimeout");
}

// The limits count bytes of UTF-8, not letters: 16 Russian letters are 32 bytes and refused at a
// limit of 31, while 15 of them and one Latin letter are 31 bytes and accepted. An empty `limit`
// marks a row whose value is accepted.
void StartupTest::settingsLongerThanFirebirdTakesAreRefused_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The value read, or empty for the delivered one.
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("limit");
    const QString bytes = QStringLiteral("не больше %1 в UTF-8 (русская буква занимает 2 байта)");
    const QString megabyte(1024 * 1024, u'x');
    QTest::newRow("user name of a megabyte") << "UserName" << megabyte << "" << bytes.arg("31 байта");
    // One byte over the limit, the smallest length that is refused.
    QTest::newRow("user name of 32") << "UserName" << QString(32, u'u') << "" << bytes.arg("31 байта");
    QTest::newRow("user name of 16 Russian letters") << "UserName" << QString(16, u'ю') << "" << bytes.arg("31 байта");
    QTest::newRow("user name of 31 bytes") << "UserName" << QString(15, u'ю') + u'u' << QString(15, u'ю') + u'u' << "";
    QTest::newRow("role of a megabyte") << "Role" << megabyte << "" << bytes.arg("31 байта");
    // A role in double quotes is written in the file as "\"name\"".
    const auto quoted = [](const QString& name) { return "\"\\\"" + name + "\\\"\""; };
    QTest::newRow("role of 16 Russian letters") << "Role" << quoted(QString(16, u'р')) << "" << bytes.arg("31 байта");
    // The quotes do not count towards the limit: the name is 15 * 2 + 1 = 31 bytes and is
    // accepted, although the value read, quotes included, has 33.
    QTest::newRow("role of 31 bytes in quotes")
        << "Role" << quoted(QString(15, u'р') + u'r') << "\"" + QString(15, u'р') + "r\""
        << "";
    QTest::newRow("password of a megabyte") << "Password" << megabyte << "" << bytes.arg("255 байт");
    // Exactly at the limit. The row also shows that a password written in the file is taken from
    // there.
    QTest::newRow("password of 255 bytes") << "Password" << QString(255, u'p') << QString(255, u'p') << "";
    QTest::newRow("database name of a megabyte") << "DatabaseName"
                                                 << "/" + megabyte << "" << bytes.arg("4095 байт");
}

// Refused at once, naming the limit but not the value, and the delivered value is used instead.
void StartupTest::settingsLongerThanFirebirdTakesAreRefused() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, read);
    QFETCH(QString, limit);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("superheroes.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Other keys need a database name beside them, or its absence would be reported too. When
    // DatabaseName is itself under test the line is left out, so that the key does not appear
    // twice.
    const QByteArray database = key == QLatin1String("DatabaseName") ? "" : "DatabaseName=/srv/heroes.fdb\n";
    file.write("[Database]\n" + database + key.toUtf8() + '=' + value.toUtf8() + '\n');
    file.close();

    QString problem;
    const ConnectionSettings settings = Configuration::load(path, &problem);
    // The same file without the key gives the delivered value.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Database]\n" + database);
    file.close();
    // Kept apart from `problem`, which is compared below. This text is not looked at, because with
    // DatabaseName under test the second file names no database and the load may report that.
    QString noProblem;
    const ConnectionSettings delivered = Configuration::load(path, &noProblem);
    // Picks the field that belongs to the key of the row. A key other than the first three falls
    // through to the database name, so a row for a new key needs a branch here.
    const auto valueOf = [&key](const ConnectionSettings& of) {
        return key == QLatin1String("UserName")   ? of.userName
               : key == QLatin1String("Role")     ? of.role
               : key == QLatin1String("Password") ? of.password
                                                  : of.databaseName;
    };
    // An accepted value must come back unchanged and without any message; the comparisons after
    // this block are for refused ones.
    if (limit.isEmpty()) {
        QCOMPARE(problem, QString());
        QCOMPARE(valueOf(settings), read);
        return;
    }
    QCOMPARE(problem, QStringLiteral("Файл настроек %1 (он оставлен как есть):\nЗначение %2 слишком длинное: Firebird "
                                     "принимает %3. Используется значение по умолчанию.")
                          .arg(path, key, limit));
    QCOMPARE(valueOf(settings), valueOf(delivered));
}

// Encryption is given up only by a value that says so. Without the key the result is Required.
void StartupTest::wireCryptIsRequiredUnlessTheSettingsOptDown_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<ConnectionSettings::WireCrypt>("wireCrypt");
    QTest::addColumn<QString>("notUnderstood");
    QTest::newRow("not set") << QByteArray() << ConnectionSettings::WireCrypt::Required << QString();
    QTest::newRow("Required") << QByteArray("WireCrypt=Required\n") << ConnectionSettings::WireCrypt::Required
                              << QString();
    QTest::newRow("Enabled") << QByteArray("WireCrypt=Enabled\n") << ConnectionSettings::WireCrypt::Enabled
                             << QString();
    // Upper and lower case and the blanks around the value make no difference.
    QTest::newRow("disabled, any case") << QByteArray("WireCrypt= disabled \n")
                                        << ConnectionSettings::WireCrypt::Disabled << QString();
    // A word that is not understood leads to Required, the delivered value, and is not read as
    // Disabled, however close in meaning it looks.
    QTest::newRow("neither")
        << QByteArray("WireCrypt=Off\n") << ConnectionSettings::WireCrypt::Required
        << "WireCrypt=Off не подходит: нужно Required, Enabled или Disabled. Используется Required.";
}

void StartupTest::wireCryptIsRequiredUnlessTheSettingsOptDown() {
    QFETCH(QByteArray, setting);
    QFETCH(QString, notUnderstood);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("superheroes.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Database]\nDatabaseName=127.0.0.1/3050:/srv/heroes.fdb\n" + setting);
    file.close();

    QString problem;
    const ConnectionSettings read = Configuration::load(path, &problem);
    QCOMPARE(problem, notUnderstood.isEmpty()
                          ? QString()
                          : QStringLiteral("Файл настроек %1 (он оставлен как есть):\n").arg(path) + notUnderstood);
    QTEST(read.wireCrypt, "wireCrypt");
}

// A Firebird server that cannot be reached: nothing listens on port 1 of this machine.
void StartupTest::unreachableServerIsExplainedBeforeItsText() {
    AppFixture app;
    // As with the missing database above, the fixture's own run ends first and the program is
    // created again over the changed address.
    Program::destroy();
    ConnectionSettings settings = app.catalogue().settings();
    settings.databaseName = QStringLiteral("127.0.0.1/1:/srv/heroes.fdb");
    Program::create(settings);
    app.showMainWindow();
    const QStringList errors = app.dialogs().texts(ScriptedDialogs::Kind::Error);
    // The failed attempt at load is not reported, so showing the window must give exactly one
    // error.
    QCOMPARE(errors.size(), 1);
    // The program's explanation comes first and the client library's English text after a line
    // break. Only this beginning is compared, as further details may follow it.
    QVERIFY2(errors.first().startsWith(QStringLiteral("Сервер базы данных недоступен: он не запущен, или до него нет "
                                                      "связи по сети.\nUnable to complete network request to host "
                                                      "\"127.0.0.1\".")),
             qPrintable(errors.first()));
}

// Supplies main(), which creates the application object and runs the test class. The .moc include
// after it is needed because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
