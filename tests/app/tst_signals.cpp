#include "ApplicationDialogs.h"
#include "Connection.h"
#include "LongRead.h"
#include "Program.h"
#include "QtDialogs.h"
#include "Query.h"
#include "ScriptedDialogs.h"
#include "ShutdownSignals.h"
#include "TestCatalogue.h"
#include "Transaction.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>

namespace {

const char* const untilSignalOption = "--program-until-signal";
const char* const startUpOption = "--start-up-until-signal";
const QString statement = QStringLiteral("insert into mesto values(gen_id(n_mesto,1),'Метрополис')");

int countMetropolis(const ConnectionSettings& settings) {
    Connection connection;
    connection.setSettings(settings);
    Transaction transaction(&connection);
    Query count(&transaction);
    count.setSql(QStringLiteral("select count(*) from mesto where mesto = 'Метрополис'"));
    count.open();
    return count.currentText(0).toInt();
}

// Reads the child's output until it says `line`; false when it ends or takes a minute first.
bool waitForLine(QProcess& child, const QByteArray& line) {
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    while (!output.contains(line) && child.state() == QProcess::Running && !deadline.hasExpired()) {
        child.waitForReadyRead(1000);
        output += child.readAllStandardOutput();
    }
    return output.contains(line);
}

// Whether process `pid` holds `path` open.
bool holdsOpen(qint64 pid, const QString& path) {
    const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid));
    const QString wanted = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& descriptor :
         descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (descriptor.symLinkTarget() == wanted)
            return true;
    }
    return false;
}

// A home of its own for a child run of the program: its settings file, and an environment that
// points the child's configuration and data folders into it.
class ProgramHome {
public:
    // False when the settings file could not be written.
    bool writeSettings(const QByteArray& settings) const {
        if (!m_folder.isValid() || !QDir().mkpath(m_folder.filePath(QStringLiteral("config/superheroes"))))
            return false;
        QFile file(m_folder.filePath(QStringLiteral("config/superheroes/superheroes.ini")));
        return file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size();
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
        return environment;
    }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

} // namespace

// SIGTERM, SIGINT and SIGHUP end the program as its exit button does: the run's transaction is
// committed, the connection detached, the exit code 0; a long read under way is cancelled, not
// read to its end.
class SignalsTest : public QObject {
    Q_OBJECT

private slots:
    void signalEndsTheRunAsTheExitButtonDoes_data();
    void signalEndsTheRunAsTheExitButtonDoes();
    void theProgramItselfEndsOnSigterm();
    void signalDuringStartUpEndsItThere_data();
    void signalDuringStartUpEndsItThere();
};

void SignalsTest::signalEndsTheRunAsTheExitButtonDoes_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("shown");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "main window";
    QTest::newRow("SIGINT") << int(SIGINT) << "main window";
    QTest::newRow("SIGHUP") << int(SIGHUP) << "main window";
    QTest::newRow("SIGTERM over a modal dialog") << int(SIGTERM) << "modal dialog";
    QTest::newRow("SIGTERM during a long read") << int(SIGTERM) << "long read";
}

void SignalsTest::signalEndsTheRunAsTheExitButtonDoes() {
    QFETCH(int, signal);
    QFETCH(QString, shown);
    const TestCatalogue catalogue(false);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(untilSignalOption), catalogue.databasePath(), shown});
    QVERIFY(child.waitForStarted());
    QVERIFY(waitForLine(child, "ready\n"));

    ::kill(static_cast<pid_t>(child.processId()), signal);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(output.contains("closed\n"), "the run did not end through its shut-down order");
    if (shown == QStringLiteral("long read"))
        QVERIFY2(output.contains("read cancelled\n"), "the read was not cancelled");
    // The statement ran but was never committed by the run itself: the shut-down's commit made it permanent.
    QCOMPARE(countMetropolis(catalogue.settings()), 1);
}

void SignalsTest::theProgramItselfEndsOnSigterm() {
    const TestCatalogue catalogue(false);
    const ProgramHome home;
    QVERIFY(home.writeSettings("[Database]\nDatabaseName=" + catalogue.databasePath().toUtf8() +
                               "\nUserName=SYSDBA\nLoginPrompt=false\n"));

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SUPERHEROES_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    // Attached to its catalogue, which its start-up does after the signal handling is in place.
    const QDeadlineTimer deadline(60000);
    while (!holdsOpen(program.processId(), catalogue.databasePath()) && !deadline.hasExpired() &&
           program.state() == QProcess::Running)
        QTest::qWait(50);
    QVERIFY(holdsOpen(program.processId(), catalogue.databasePath()));

    program.terminate();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void SignalsTest::signalDuringStartUpEndsItThere_data() {
    QTest::addColumn<QByteArray>("configuration");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("message box of a file that is no settings file")
        << QByteArray("Just a note, not the program's settings.\n") << QByteArray("message shown\n");
    QTest::newRow("message box of values not understood")
        << QByteArray("[Database]\nLockTimeout=999999\nLoginPrompt=maybe\n") << QByteArray("message shown\n");
    QTest::newRow("login dialog") << QByteArray("[Database]\nDatabaseName=%1\nUserName=SYSDBA\nLoginPrompt=true\n")
                                  << QByteArray("login shown\n");
}

// A quit signal while start-up waits on a dialog ends the program with 0, and start-up goes no further:
// in particular the delivered catalogue, which the next step would create, is not created.
void SignalsTest::signalDuringStartUpEndsItThere() {
    QFETCH(QByteArray, configuration);
    QFETCH(QByteArray, shown);
    const TestCatalogue catalogue(false);
    const ProgramHome home;
    QVERIFY(home.writeSettings(configuration.replace("%1", catalogue.databasePath().toUtf8())));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(home.environment());
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(startUpOption)});
    QVERIFY(child.waitForStarted());
    QVERIFY(waitForLine(child, shown));

    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(!output.contains("shown"), output.constData()); // no dialog after the one the signal closed
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("data/superheroes/SUPERHEROES.FDB"))));
}

// The other side of the signal test: the program over the given catalogue, started as main() starts
// it, runs the statement without committing it and says "ready" from its main loop (or from the loop
// of a modal dialog over the main window, or from a long read's turns), then runs until a signal ends it.
static int runProgramUntilSignal(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    ScriptedDialogs::Scope dialogs;
    ShutdownSignals shutdownSignals([] {
        if (Form1)
            Form1->close();
    });
    Program::create(TestCatalogue::settingsFor(arguments.at(2)));
    Form1->show();
    DataModule2->IBQuery6->setSql(statement);
    DataModule2->IBQuery6->execSql();

    const auto sayReady = [] {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    };
    // Rows that the server sends 10 ms apart after the first chunk: read to its end, the read would
    // last ten seconds.
    auto slowRows = std::make_unique<Query>(DataModule2->IBTransaction1);
    QTimer readingWatch;
    if (arguments.at(3) == QStringLiteral("long read")) {
        LongRead::installRunner([](LongRead& read) { return QtDialogs().longRead(read); });
        slowRows->setSql(QStringLiteral("execute block returns (n integer) as declare started timestamp; begin "
                                        "n = 0; while (n < %1) do begin if (n >= %2) then begin "
                                        "started = cast('NOW' as timestamp); while (datediff(millisecond from "
                                        "started to cast('NOW' as timestamp)) < 10) do started = started; end "
                                        "suspend; n = n + 1; end end")
                             .arg(Query::chunkSize + 1000)
                             .arg(Query::chunkSize));
        slowRows->open();
        // Ready once the read has run for a while, from the event loop's turns between its slices.
        QObject::connect(&readingWatch, &QTimer::timeout, [rows = slowRows.get(), &readingWatch, sayReady] {
            if (rows->rowCount() > Query::chunkSize) {
                readingWatch.stop();
                sayReady();
            }
        });
        QTimer::singleShot(0, Form1, [rows = slowRows.get(), &readingWatch] {
            readingWatch.start(20);
            rows->last();
            std::fputs(rows->readCancelled() ? "read cancelled\n" : "read to its end\n", stdout);
            std::fflush(stdout);
        });
    } else if (arguments.at(3) == QStringLiteral("modal dialog")) {
        QTimer::singleShot(0, Form1, [sayReady] {
            QDialog dialog(Form1);
            QTimer::singleShot(0, &dialog, sayReady);
            dialog.exec();
        });
    } else {
        QTimer::singleShot(0, Form1, sayReady);
    }
    const int result = shutdownSignals.received() ? 0 : QApplication::exec();
    slowRows.reset();
    Program::destroy();
    std::fputs("closed\n", stdout);
    std::fflush(stdout);
    return result;
}

// The real dialogs, saying on the output when a start-up dialog runs.
class AnnouncingDialogs : public ApplicationDialogs {
public:
    void message(const QString& text) override {
        announce("message shown\n");
        ApplicationDialogs::message(text);
    }
    std::optional<Connection::LoginAnswer> login(const QString& databaseName, const QString& userName,
                                                 PasswordMemory memory) override {
        announce("login shown\n");
        return ApplicationDialogs::login(databaseName, userName, memory);
    }

private:
    // From the dialog's own event loop, once it runs.
    static void announce(const char* line) {
        QTimer::singleShot(0, [line] {
            std::fputs(line, stdout);
            std::fflush(stdout);
        });
    }
};

// The other side of the start-up test: the program's start-up as main() runs it, with the configuration
// and data folders that the test gives it.
static int runStartUpUntilSignal(int argc, char** argv) {
    QApplication::setApplicationName(QStringLiteral("superheroes"));
    QApplication application(argc, argv);
    ShutdownSignals shutdownSignals([] {
        if (Form1)
            Form1->close();
    });
    Dialogs::install(std::make_unique<AnnouncingDialogs>());
    return Program::run(shutdownSignals);
}

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], untilSignalOption) == 0)
        return runProgramUntilSignal(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], startUpOption) == 0)
        return runStartUpUntilSignal(argc, argv);
    QApplication application(argc, argv);
    SignalsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signals.moc"
