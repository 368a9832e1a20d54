#include "CatalogueCreator.h"
#include "ConnectionSettings.h"
#include "DatabaseError.h"
#include "ProgramRun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// A server whose link is not encrypted (WireCrypt = Disabled in its firebird.conf), started by the test
// on a root of its own beside the usual test server: the program refuses it and says why, unless the
// settings let an unencrypted link through. The usual server, which requires encryption, refuses a
// program set not to encrypt, and the program says why too.
class WireCryptTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void serverWithoutEncryptionIsRefusedUnlessTheSettingsAllowIt_data();
    void serverWithoutEncryptionIsRefusedUnlessTheSettingsAllowIt();
    void serverThatRequiresEncryptionRefusesASettingWithout_data();
    void serverThatRequiresEncryptionRefusesASettingWithout();

private:
    // Runs one of the test-server scripts on this test's root; its standard output, or nothing when it failed.
    QByteArray runScript(const QString& name, const QByteArray& wireCrypt = {});

    QTemporaryDir m_folder;
    QString m_root;
    ConnectionSettings m_server;
    // The usual test server, which requires encryption as Firebird's servers do by default.
    ConnectionSettings m_requiring;
};

namespace {

// Runs the program over `server` with `setting` added to its settings: it exits with `exitCode`, and a
// refusal names the encryption and the setting.
void checkStart(const ConnectionSettings& server, const QByteArray& setting, int exitCode) {
    const QTemporaryDir home;
    QVERIFY(ProgramRun::writeSettings(home.path(), "[Database]\nDatabaseName=" + server.databaseName.toUtf8() +
                                                       "\nUserName=" + server.userName.toUtf8() +
                                                       "\nPassword=" + server.password.toUtf8() +
                                                       "\nLoginPrompt=false\nRole=\n" + setting));

    const ProgramRun run = ProgramRun::startCheck(home.path());
    QVERIFY2(run.exitCode == exitCode, run.errorOutput.constData());
    if (exitCode != 0) {
        const QString said = QString::fromUtf8(run.errorOutput);
        QVERIFY2(said.contains(QStringLiteral("шифровании соединения")) &&
                     said.contains(QStringLiteral("WireCrypt=Enabled")),
                 run.errorOutput.constData());
    }
}

} // namespace

QByteArray WireCryptTest::runScript(const QString& name, const QByteArray& wireCrypt) {
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CATALOGUE_TEST_SERVER_ROOT"), m_root);
    environment.remove(QStringLiteral("CATALOGUE_TEST_SERVER_PORT"));
    if (!wireCrypt.isEmpty())
        environment.insert(QStringLiteral("CATALOGUE_TEST_SERVER_WIRE_CRYPT"), QString::fromLatin1(wireCrypt));
    script.setProcessEnvironment(environment);
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral("bash"), {QStringLiteral(CATALOGUE_SOURCE_DIR "/scripts/") + name});
    if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        return {};
    return script.readAllStandardOutput();
}

void WireCryptTest::initTestCase() {
    // Where the usual test server cannot run, this one cannot either.
    if (qEnvironmentVariable("CATALOGUE_TEST_SERVER_HOST").isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Firebird server: ") +
                         qEnvironmentVariable("CATALOGUE_TEST_SERVER_UNAVAILABLE", QStringLiteral("not started"))));
    // The server runs as user firebird, which must reach its root.
    QVERIFY(m_folder.isValid());
    QVERIFY(QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                       QFile::ExeOther));
    m_root = m_folder.filePath(QStringLiteral("server"));
    const QByteArray exports = runScript(QStringLiteral("start-test-server.sh"), "Disabled");
    QVERIFY2(!exports.isEmpty(), "cannot start a server without wire encryption");
    QString host;
    QString folder;
    for (const QByteArray& line : exports.split('\n')) {
        const QList<QByteArray> assignment = line.mid(qstrlen("export ")).split('=');
        if (assignment.size() != 2)
            continue;
        const QString value = QString::fromUtf8(assignment[1]);
        if (assignment[0] == "CATALOGUE_TEST_SERVER_HOST")
            host = value;
        else if (assignment[0] == "CATALOGUE_TEST_SERVER_DIR")
            folder = value;
        else if (assignment[0] == "CATALOGUE_TEST_SERVER_USER")
            m_server.userName = value;
        else if (assignment[0] == "CATALOGUE_TEST_SERVER_PASSWORD")
            m_server.password = value;
    }
    QVERIFY2(!host.isEmpty() && !m_server.password.isEmpty(), exports.constData());
    m_server.databaseName = host + u':' + folder + QStringLiteral("/catalogue.fdb");
    m_server.loginPrompt = false;
    m_server.wireCrypt = ConnectionSettings::WireCrypt::Disabled;
    m_requiring.databaseName = qEnvironmentVariable("CATALOGUE_TEST_SERVER_HOST") + u':' +
                               qEnvironmentVariable("CATALOGUE_TEST_SERVER_DIR") + u'/' +
                               QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    m_requiring.userName = qEnvironmentVariable("CATALOGUE_TEST_SERVER_USER");
    m_requiring.password = qEnvironmentVariable("CATALOGUE_TEST_SERVER_PASSWORD");
    m_requiring.loginPrompt = false;
    try {
        CatalogueCreator::createEmpty(m_server.databaseName, m_server);
        CatalogueCreator::createEmpty(m_requiring.databaseName, m_requiring);
    } catch (const DatabaseError& error) {
        QFAIL(qPrintable(QStringLiteral("cannot create a catalogue on the server: ") + error.text()));
    }
}

void WireCryptTest::cleanupTestCase() {
    if (!m_root.isEmpty())
        runScript(QStringLiteral("stop-test-server.sh"));
}

void WireCryptTest::serverWithoutEncryptionIsRefusedUnlessTheSettingsAllowIt_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no setting: required") << QByteArray() << 1;
    QTest::newRow("Required") << QByteArray("WireCrypt=Required\n") << 1;
    QTest::newRow("Enabled") << QByteArray("WireCrypt=Enabled\n") << 0;
    QTest::newRow("Disabled") << QByteArray("WireCrypt=disabled\n") << 0;
}

void WireCryptTest::serverWithoutEncryptionIsRefusedUnlessTheSettingsAllowIt() {
    QFETCH(QByteArray, setting);
    QFETCH(int, exitCode);
    checkStart(m_server, setting, exitCode);
}

void WireCryptTest::serverThatRequiresEncryptionRefusesASettingWithout_data() {
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("Disabled") << QByteArray("WireCrypt=Disabled\n") << 1;
    QTest::newRow("Enabled") << QByteArray("WireCrypt=Enabled\n") << 0;
}

void WireCryptTest::serverThatRequiresEncryptionRefusesASettingWithout() {
    QFETCH(QByteArray, setting);
    QFETCH(int, exitCode);
    checkStart(m_requiring, setting, exitCode);
}

QTEST_MAIN(WireCryptTest)
#include "tst_wirecrypt.moc"
