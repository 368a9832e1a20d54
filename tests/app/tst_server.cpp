#include "CatalogueCreator.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Program.h"
#include "Query.h"
#include "ScriptedDialogs.h"
#include "unit1.h"
#include "unit2.h"

#include <QTest>
#include <QUuid>

// Logins against a real Firebird server on loopback, started by the test script.
class ServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wrongPasswordShowsTheServersTextAndARightOneConnects();

private:
    ConnectionSettings m_settings;
};

void ServerTest::initTestCase() {
    const QString host = qEnvironmentVariable("CATALOGUE_TEST_SERVER_HOST");
    if (host.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Firebird server: ") +
                         qEnvironmentVariable("CATALOGUE_TEST_SERVER_UNAVAILABLE", QStringLiteral("not started"))));
    m_settings.databaseName = host + u':' + qEnvironmentVariable("CATALOGUE_TEST_SERVER_DIR") + u'/' +
                              QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    m_settings.userName = qEnvironmentVariable("CATALOGUE_TEST_SERVER_USER");
    m_settings.password = qEnvironmentVariable("CATALOGUE_TEST_SERVER_PASSWORD");
    m_settings.loginPrompt = false;
    try {
        CatalogueCreator::createEmpty(m_settings.databaseName, m_settings);
    } catch (const DatabaseError& error) {
        QFAIL(qPrintable(QStringLiteral("cannot create a catalogue on the server: ") + error.text()));
    }
}

void ServerTest::wrongPasswordShowsTheServersTextAndARightOneConnects() {
    ScriptedDialogs::Scope dialogs;
    ConnectionSettings settings = m_settings;
    settings.loginPrompt = true;
    settings.password = QStringLiteral("not the password");
    const Connection::LoginAnswer wrong{m_settings.userName, QStringLiteral("wrong")};
    dialogs->loginAnswers << wrong << wrong << Connection::LoginAnswer{m_settings.userName, m_settings.password};
    Program::create(settings);
    QVERIFY(!DataModule2->IBDatabase1->isOpen()); // refused at load, without a word
    QVERIFY(dialogs->texts(ScriptedDialogs::Kind::Error).isEmpty());

    Form1->show();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    const QStringList errors = dialogs->texts(ScriptedDialogs::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("Your user name and password are not defined")),
             qPrintable(errors.first()));

    Form1->ui.RadioGroup1->pick(1);
    QVERIFY(DataModule2->IBDatabase1->isOpen());
    QVERIFY(DataModule2->IBQuery2->isOpen());
    QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Login).size(), 3);
    Program::destroy();
}

QTEST_MAIN(ServerTest)
#include "tst_server.moc"
