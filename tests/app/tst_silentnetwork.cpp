#include "AppFixture.h"
#include "CatalogueCreator.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Program.h"
#include "Query.h"
#include "ScriptedDialogs.h"
#include "ServerWaitProgress.h"
#include "ShutdownSignals.h"
#include "SilentRelay.h"
#include "TestSession.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

using Kind = ScriptedDialogs::Kind;

namespace {

const char* const untilSignalOption = "--silent-server-until-signal";
const QString lostLink = QStringLiteral("Соединение с базой данных потеряно. Следующее действие откроет его снова.");

// The server's port from CATALOGUE_TEST_SERVER_HOST ("127.0.0.1/3052"), 3050 when it names none.
int serverPort() {
    const QString host = qEnvironmentVariable("CATALOGUE_TEST_SERVER_HOST");
    const qsizetype slash = host.indexOf(u'/');
    return slash < 0 ? 3050 : host.mid(slash + 1).toInt();
}

// Settings for a catalogue of the test server reached through `relayPort`.
ConnectionSettings throughRelay(const QString& fileName, int relayPort, int networkTimeout) {
    ConnectionSettings settings;
    settings.databaseName = QStringLiteral("127.0.0.1/%1:%2/%3")
                                .arg(relayPort)
                                .arg(qEnvironmentVariable("CATALOGUE_TEST_SERVER_DIR"), fileName);
    settings.userName = qEnvironmentVariable("CATALOGUE_TEST_SERVER_USER");
    settings.password = qEnvironmentVariable("CATALOGUE_TEST_SERVER_PASSWORD");
    settings.loginPrompt = false;
    settings.networkTimeout = networkTimeout;
    return settings;
}

QProgressDialog* visibleWaitDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(ServerWaitProgress::dialogName) && widget->isVisible())
            return qobject_cast<QProgressDialog*>(widget);
    }
    return nullptr;
}

int visibleWaitDialogs() {
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        shown += widget->objectName() == QLatin1String(ServerWaitProgress::dialogName) && widget->isVisible();
    return shown;
}

// Reads the child's output until it says `line`; false when it ends or takes a minute first.
bool waitForLine(QProcess& child, QByteArray& output, const QByteArray& line) {
    const QDeadlineTimer deadline(60000);
    while (!output.contains(line) && child.state() == QProcess::Running && !deadline.hasExpired()) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    return output.contains(line);
}

// A home for the program itself, started as a user starts it, whose settings name `settings`'s catalogue.
QProcessEnvironment homeFor(const QTemporaryDir& home, const ConnectionSettings& settings) {
    QDir().mkpath(home.filePath(QStringLiteral("config/superheroes")));
    QFile file(home.filePath(QStringLiteral("config/superheroes/superheroes.ini")));
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(QStringLiteral("[Database]\nDatabaseName=%1\nUserName=%2\nPassword=%3\nLoginPrompt=false\n"
                                  "NetworkTimeout=%4\n")
                       .arg(settings.databaseName, settings.userName, settings.password)
                       .arg(settings.networkTimeout)
                       .toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    return environment;
}

} // namespace

// The program against the test server through a relay that stops forwarding without closing anything,
// as a pulled cable or a suspended laptop leave a link: the action ends as the link lost once the
// network timeout runs out, or at once with the wait's button; the windows keep being painted, the
// next action attaches again, and ending the program or a quit signal does not wait on the silence.
class SilentNetworkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void silentServerEndsTheActionAsTheLinkLost_data();
    void silentServerEndsTheActionAsTheLinkLost();
    void startUpOverASilentServerSaysItIsUnreachable();
    void endingTheProgramDoesNotWaitOnASilentServer();
    void quitSignalEndsTheProgramWaitingOnASilentServer();
    void quitSignalEndsTheProgramConnectingToASilentServer();
    void commandLineEndsOnALinkThatGoesSilent_data();
    void commandLineEndsOnALinkThatGoesSilent();

private:
    QString m_fileName;
    std::unique_ptr<SilentRelay> m_relay;
};

void SilentNetworkTest::initTestCase() {
    const QString host = qEnvironmentVariable("CATALOGUE_TEST_SERVER_HOST");
    if (host.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Firebird server: ") +
                         qEnvironmentVariable("CATALOGUE_TEST_SERVER_UNAVAILABLE", QStringLiteral("not started"))));
    m_fileName = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    ConnectionSettings direct = throughRelay(m_fileName, serverPort(), 20);
    try {
        CatalogueCreator::createEmpty(direct.databaseName, direct);
        TestSession administrator(direct);
        administrator.run(QStringLiteral("insert into mesto values (gen_id(n_mesto, 1), 'Готем')"));
        administrator.transaction.commit();
    } catch (const DatabaseError& error) {
        QFAIL(qPrintable(QStringLiteral("cannot create a catalogue on the server: ") + error.text()));
    }
}

void SilentNetworkTest::init() {
    m_relay = std::make_unique<SilentRelay>(serverPort());
    QVERIFY(m_relay->isListening());
}

void SilentNetworkTest::cleanup() {
    Program::destroy();
    m_relay.reset();
}

void SilentNetworkTest::silentServerEndsTheActionAsTheLinkLost_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("givenUp");
    // The window activated while it waits, with its name lists closed: their opening would call the
    // server from within the wait.
    QTest::addColumn<bool>("activated");
    QTest::newRow("statement, the time runs out") << "statement" << false << false;
    QTest::newRow("statement, given up") << "statement" << true << false;
    QTest::newRow("table choice, the time runs out") << "table choice" << false << false;
    QTest::newRow("table choice, given up") << "table choice" << true << false;
    QTest::newRow("table choice, the window activated") << "table choice" << false << true;
}

void SilentNetworkTest::silentServerEndsTheActionAsTheLinkLost() {
    QFETCH(QString, action);
    QFETCH(bool, givenUp);
    QFETCH(bool, activated);
    const QString place = QStringLiteral("Метрополис ") + QString::fromLatin1(QTest::currentDataTag());
    const QString insert = QStringLiteral("insert into mesto values(gen_id(n_mesto,1),'%1')").arg(place);
    const QString countPlace = QStringLiteral("select count(*) from mesto where mesto = '%1'").arg(place);
    ScriptedDialogs::Scope dialogs;
    Program::create(throughRelay(m_fileName, m_relay->port(), 2));
    AppFixture::showMainWindow();
    Form1->ui.RadioGroup1->pick(1);
    QVERIFY(DataModule2->IBQuery2->isOpen());
    if (activated) {
        for (Query* list : DataModule2->nameLists())
            list->close();
    }

    // Watches the wait from the event loop's turns: that they come shows the window is painted.
    bool waitShown = false;
    int mostWaitsShown = 0;
    QElapsedTimer sinceTurn;
    qint64 longestFreeze = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        longestFreeze = std::max(longestFreeze, sinceTurn.restart());
        mostWaitsShown = std::max(mostWaitsShown, visibleWaitDialogs());
        if (QProgressDialog* wait = visibleWaitDialog()) {
            waitShown = true;
            if (givenUp)
                wait->findChild<QPushButton*>()->click();
            if (activated) {
                QEvent activation(QEvent::WindowActivate);
                QApplication::sendEvent(Form1, &activation);
            }
        }
    });
    m_relay->setForwarding(false);
    sinceTurn.start();
    watch.start(20);
    QElapsedTimer took;
    took.start();
    if (action == QStringLiteral("statement"))
        AppFixture::runStatement(insert);
    else
        Form1->ui.RadioGroup1->pick(3);
    watch.stop();
    qInfo("%s ended after %lld ms; longest freeze %lld ms", QTest::currentDataTag(), took.elapsed(), longestFreeze);

    QVERIFY(waitShown);
    QCOMPARE(mostWaitsShown, 1);
    const QStringList errors = dialogs->texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().split(u'\n').first(), lostLink);
    QVERIFY2(dialogs->texts(Kind::Message).isEmpty(), qPrintable(dialogs->texts(Kind::Message).join(u'\n')));
    QVERIFY(!DataModule2->IBDatabase1->isOpen());

    // The link back: the next action attaches again, and what was not reported as stored is not.
    m_relay->setForwarding(true);
    Form1->ui.RadioGroup1->pick(2);
    QVERIFY(DataModule2->IBDatabase1->isOpen());
    TestSession other(throughRelay(m_fileName, serverPort(), 20));
    QCOMPARE(other.readAll(countPlace), QStringList{"0"});
    other.transaction.commit();
    AppFixture::runStatement(insert);
    QCOMPARE(dialogs->texts(Kind::Error).size(), 1);
    QCOMPARE(other.readAll(countPlace), QStringList{"1"});
}

// A server port that takes the connection but never answers: the attach is given up at the network
// timeout, and the window's first action says so; the one after the link is back attaches.
void SilentNetworkTest::startUpOverASilentServerSaysItIsUnreachable() {
    ScriptedDialogs::Scope dialogs;
    m_relay->setForwarding(false);
    Program::create(throughRelay(m_fileName, m_relay->port(), 2));
    Form1->show();
    // The window's activation attaches again, and waits again.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->texts(Kind::Error).size(), 1, 20000);
    const QStringList errors = dialogs->texts(Kind::Error);
    QCOMPARE(errors.first(), QStringLiteral("Сервер базы данных недоступен: он не запущен, или до него нет связи по "
                                            "сети.\nСервер не ответил за 2 с."));
    QVERIFY(!DataModule2->IBDatabase1->isOpen());

    m_relay->setForwarding(true);
    Form1->ui.RadioGroup1->pick(1);
    QVERIFY(DataModule2->IBDatabase1->isOpen());
    QVERIFY(DataModule2->IBQuery2->isOpen());
}

// The final commit and the detach give the silent server no more than Connection::endLimit, although
// the network timeout would allow more.
void SilentNetworkTest::endingTheProgramDoesNotWaitOnASilentServer() {
    ScriptedDialogs::Scope dialogs;
    Program::create(throughRelay(m_fileName, m_relay->port(), 60));
    AppFixture::showMainWindow();
    Form1->ui.RadioGroup1->pick(1);
    QVERIFY(DataModule2->IBQuery2->isOpen());

    m_relay->setForwarding(false);
    QElapsedTimer took;
    took.start();
    Program::destroy();
    qInfo("the program ended after %lld ms", took.elapsed());
    QVERIFY(took.elapsed() < 30000);
    QVERIFY(dialogs->texts(Kind::Error).isEmpty());
}

// The child waits on the silent server for a statement, with a network timeout longer than the test;
// SIGTERM ends the wait and the program, with 0.
void SilentNetworkTest::quitSignalEndsTheProgramWaitingOnASilentServer() {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(untilSignalOption), throughRelay(m_fileName, m_relay->port(), 600).databaseName});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    QVERIFY(waitForLine(child, output, "ready\n"));

    m_relay->setForwarding(false);
    child.write("run\n");
    QVERIFY(waitForLine(child, output, "waiting\n"));
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    output += child.readAllStandardOutput();
    QVERIFY2(output.contains("closed\n"), output.constData());
}

// The program itself, started as a user starts it, over a server port that takes the connection but never
// answers: SIGTERM during the connect at start-up ends it with 0, though the client library would still
// wait for the connect.
void SilentNetworkTest::quitSignalEndsTheProgramConnectingToASilentServer() {
    QTemporaryDir home;
    m_relay->setForwarding(false);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setProcessEnvironment(homeFor(home, throughRelay(m_fileName, m_relay->port(), 600)));
    program.start(QStringLiteral(SUPERHEROES_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    // Long enough for the start-up to reach the connect; a signal before it would end the run as well.
    QTest::qWait(3000);
    QCOMPARE(program.state(), QProcess::Running);

    program.terminate();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void SilentNetworkTest::commandLineEndsOnALinkThatGoesSilent_data() {
    QTest::addColumn<int>("clientBytes");
    QTest::addColumn<QString>("first");
    const QString unreachable = QStringLiteral("Сервер базы данных недоступен");
    QTest::newRow("before the connect") << 0 << unreachable;
    QTest::newRow("within the attach") << 600 << unreachable;
    QTest::newRow("after the attach") << 1200 << QStringLiteral("Соединение с базой данных потеряно.\n");
}

// An export from the command line over a link that goes silent once the program has sent so much: it
// ends soon after the network timeout with 1 and no file, though a connect given up may still wait in
// the client library, whose clean-up at exit would wait for it.
void SilentNetworkTest::commandLineEndsOnALinkThatGoesSilent() {
    QFETCH(int, clientBytes);
    QFETCH(QString, first);
    QTemporaryDir home;
    m_relay->silenceAfterClientBytes(clientBytes);
    QProcess program;
    program.setProcessEnvironment(homeFor(home, throughRelay(m_fileName, m_relay->port(), 3)));
    const QString file = home.filePath(QStringLiteral("mesto.csv"));
    QElapsedTimer took;
    took.start();
    program.start(QStringLiteral(SUPERHEROES_PROGRAM), {QStringLiteral("--export"), QStringLiteral("mesto"), file});
    QVERIFY(program.waitForStarted());
    const bool ended = program.waitForFinished(20000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    QVERIFY2(ended, "the program did not end");
    qInfo("the export ended after %lld ms", took.elapsed());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString said = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("superheroes: ") + first) &&
                 said.contains(QStringLiteral("Сервер не ответил за 3 с.")),
             qPrintable(said));
    // The run ends with its one action: no next one to attach again.
    QVERIFY2(!said.contains(QStringLiteral("Следующее действие")), qPrintable(said));
    QVERIFY(!QFile::exists(file));
}

// The other side of the signal test: the program over the given server catalogue says "ready", runs a
// statement when told to on its input, says "waiting" once the wait for the server shows, and runs
// until a signal ends it.
static int runUntilSignal(int argc, char** argv) {
    QApplication application(argc, argv);
    ScriptedDialogs::Scope dialogs;
    ShutdownSignals shutdownSignals([] {
        if (Form1)
            Form1->close();
    });
    ConnectionSettings settings = throughRelay(QString(), 0, 600);
    settings.databaseName = QCoreApplication::arguments().at(2);
    Program::create(settings);
    Form1->show();
    Form1->ui.RadioGroup1->pick(1);
    const auto say = [](const char* line) {
        std::fputs(line, stdout);
        std::fflush(stdout);
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        input.setEnabled(false);
        AppFixture::runStatement(QStringLiteral("insert into mesto values(gen_id(n_mesto,1),'Готем')"));
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&watch, say] {
        if (visibleWaitDialog()) {
            watch.stop();
            say("waiting\n");
        }
    });
    watch.start(20);
    QTimer::singleShot(0, Form1, [say] { say("ready\n"); });
    const int result = shutdownSignals.received() ? 0 : QApplication::exec();
    Program::destroy();
    say("closed\n");
    return result;
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], untilSignalOption) == 0)
        return runUntilSignal(argc, argv);
    QApplication application(argc, argv);
    SilentNetworkTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_silentnetwork.moc"
