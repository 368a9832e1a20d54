#include "CatalogueCreator.h"
#include "ConnectionSettings.h"
#include "DatabaseError.h"
#include "PasswordStore.h"
#include "ProgramRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <sys/stat.h>

// The built program with the desktop's keyring running (the test runs in a session of its own): the
// password leaves the settings file for the keyring and is found there by the next start, and no file
// under the home folder holds it in the clear.
class ServerLoginTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void passwordMovesFromTheFileToTheKeyringAndServesTheNextStart();
    void firstStartKeepsTheDeliveredPasswordInTheKeyringOnly();
    void exportFromTheCommandLineLogsInWithTheKeptPassword();

private:
    // No file under the home folder (the runs' own homes, the keyring's files) holds a password in the clear.
    void checkNoFileHoldsAPassword() const;

    ConnectionSettings m_server;
};

namespace {

// The files under `folder` whose bytes contain `secret`.
QStringList filesHolding(const QString& folder, const QByteArray& secret) {
    QStringList holding;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
            holding << file.fileName();
    }
    return holding;
}

// The permission bits of the file at `path`, -1 when there is none.
int modeOf(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 0777) : -1;
}

QByteArray fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void ServerLoginTest::initTestCase() {
    const QString host = qEnvironmentVariable("CATALOGUE_TEST_SERVER_HOST");
    if (host.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Firebird server: ") +
                         qEnvironmentVariable("CATALOGUE_TEST_SERVER_UNAVAILABLE", QStringLiteral("not started"))));
    QVERIFY2(PasswordStore::read(QStringLiteral("probe"), QStringLiteral("probe")).outcome ==
                 PasswordStore::Outcome::NotFound,
             "no unlocked keyring in this session");
    m_server.databaseName = host + u':' + qEnvironmentVariable("CATALOGUE_TEST_SERVER_DIR") + u'/' +
                            QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    m_server.userName = qEnvironmentVariable("CATALOGUE_TEST_SERVER_USER");
    m_server.password = qEnvironmentVariable("CATALOGUE_TEST_SERVER_PASSWORD");
    m_server.loginPrompt = false;
    try {
        CatalogueCreator::createEmpty(m_server.databaseName, m_server);
    } catch (const DatabaseError& error) {
        QFAIL(qPrintable(QStringLiteral("cannot create a catalogue on the server: ") + error.text()));
    }
}

void ServerLoginTest::passwordMovesFromTheFileToTheKeyringAndServesTheNextStart() {
    const QTemporaryDir home(QDir::home().filePath(QStringLiteral("run-XXXXXX")));
    const QByteArray withoutPassword = "[Database]\nDatabaseName=" + m_server.databaseName.toUtf8() +
                                       "\nUserName=" + m_server.userName.toUtf8() + "\nLoginPrompt=false\nRole=\n";
    QVERIFY(ProgramRun::writeSettings(home.path(), withoutPassword + "Password=" + m_server.password.toUtf8() + '\n'));

    const ProgramRun moving = ProgramRun::startCheck(home.path());
    QVERIFY2(moving.exitCode == 0, moving.errorOutput.constData());
    const QByteArray settings = fileText(ProgramRun::settingsPath(home.path()));
    QVERIFY2(!settings.contains("Password"), settings.constData());
    const PasswordStore::Reading stored = PasswordStore::read(m_server.databaseName, m_server.userName);
    QCOMPARE(stored.outcome, PasswordStore::Outcome::Done);
    QCOMPARE(stored.password, m_server.password);

    // The next start has the keyring only, and no login dialog to type a password into.
    const ProgramRun next = ProgramRun::startCheck(home.path());
    QVERIFY2(next.exitCode == 0, next.errorOutput.constData());
    QVERIFY(!fileText(ProgramRun::settingsPath(home.path())).contains("Password"));
    checkNoFileHoldsAPassword();
}

void ServerLoginTest::firstStartKeepsTheDeliveredPasswordInTheKeyringOnly() {
    const QTemporaryDir home(QDir::home().filePath(QStringLiteral("run-XXXXXX")));
    const ProgramRun first = ProgramRun::startCheck(home.path());
    QVERIFY2(first.exitCode == 0, first.errorOutput.constData());

    const QString settingsPath = ProgramRun::settingsPath(home.path());
    QVERIFY(QFileInfo::exists(settingsPath));
    QVERIFY(!fileText(settingsPath).contains("Password"));
    const QString catalogue = home.filePath(QStringLiteral("data/superheroes/SUPERHERO.FDB"));
    const PasswordStore::Reading stored = PasswordStore::read(catalogue, QStringLiteral("sysdba"));
    QCOMPARE(stored.outcome, PasswordStore::Outcome::Done);
    QCOMPARE(stored.password, QStringLiteral("masterkey"));
    // The data folder and the catalogue are the user's alone.
    QCOMPARE(modeOf(QFileInfo(catalogue).absolutePath()), 0700);
    QCOMPARE(modeOf(catalogue), 0600);

    // Wider ones, as older starts left them, are narrowed by the next start.
    QCOMPARE(::chmod(QFile::encodeName(QFileInfo(catalogue).absolutePath()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(catalogue).constData(), 0660), 0);
    const ProgramRun next = ProgramRun::startCheck(home.path());
    QVERIFY2(next.exitCode == 0, next.errorOutput.constData());
    QCOMPARE(modeOf(QFileInfo(catalogue).absolutePath()), 0700);
    QCOMPARE(modeOf(catalogue), 0600);
    checkNoFileHoldsAPassword();
}

void ServerLoginTest::exportFromTheCommandLineLogsInWithTheKeptPassword() {
    const QTemporaryDir home(QDir::home().filePath(QStringLiteral("run-XXXXXX")));
    QVERIFY(ProgramRun::writeSettings(home.path(), "[Database]\nDatabaseName=" + m_server.databaseName.toUtf8() +
                                                       "\nUserName=" + m_server.userName.toUtf8() + "\nRole=\n"));
    QCOMPARE(PasswordStore::write(m_server.databaseName, m_server.userName, m_server.password),
             PasswordStore::Outcome::Done);
    const QString exported = home.filePath(QStringLiteral("places.csv"));

    const ProgramRun run =
        ProgramRun::withArguments(home.path(), {QStringLiteral("--export"), QStringLiteral("mesto"), exported});

    QVERIFY2(run.exitCode == 0, run.errorOutput.constData());
    QVERIFY(QFileInfo(exported).size() > 0);
    checkNoFileHoldsAPassword();
}

void ServerLoginTest::checkNoFileHoldsAPassword() const {
    QVERIFY(!m_server.password.isEmpty());
    // The search reaches the keyring's own file, in a hidden folder.
    QVERIFY(!filesHolding(QDir::homePath(), QByteArray()).filter(QStringLiteral("/keyrings/")).isEmpty());
    QCOMPARE(filesHolding(QDir::homePath(), m_server.password.toUtf8()), QStringList());
    QCOMPARE(filesHolding(QDir::homePath(), "masterkey"), QStringList());
}

QTEST_MAIN(ServerLoginTest)
#include "tst_serverlogin.moc"
