/*
 * Runs the built program in a child process and checks its exit status, standard output and
 * standard error against the expected texts. Each test builds an environment with withoutDisplay()
 * or headless(), passes it to runProgram() and compares the Run that comes back. Both environments
 * put HOME in a temporary folder, so the tests can look there for the files that a run left. The
 * tests share no folder but m_home, which only the version and help tests use.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// status stays -1 when the program crashed, never started or ran out of time, which no test
// accepts as a result.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The environment of a user without a display whose home folder is `home`.
QProcessEnvironment withoutDisplay(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the XDG variables the program falls back to .config and .local/share under HOME,
    // where the tests look. A QT_QPA_PLATFORM set for the test run itself would otherwise reach
    // the child and stand in for the missing display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
}

QProcessEnvironment headless(const QString& home) {
    QProcessEnvironment environment = withoutDisplay(home);
    // The offscreen platform lets windows open with no display server; it goes in after
    // withoutDisplay() has removed the variable.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

Run runProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SUPERHEROES_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(180'000)) {
        process.kill();
        process.waitForFinished();
        // The error output so far follows the reason, so the failing test shows how far the
        // program got.
        run.err =
            QStringLiteral("did not end within three minutes: ") + QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    return run;
}

// A passing start check prints these two lines in this order, and the test compares the whole
// output with their sum, so an extra or missing line fails.
const QString loginAnswered = QStringLiteral("Проверка запуска: окно «Database Login»: OK\n");
const QString mainWindowShown = QStringLiteral("Проверка запуска: главное окно «Form1» показано\n");

} // namespace

// The program started as a user starts it from a shell.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void versionNeedsNoDisplay();
    void helpNeedsNoDisplayAndIsRussian();
    void argumentsNotUnderstoodEndTheRun_data();
    void argumentsNotUnderstoodEndTheRun();
    void startCheckOnAFreshHomeCreatesTheCatalogueAndShowsTheMainWindow();
    void startCheckReportsADialogAndFails();

private:
    QTemporaryDir m_home;
};

void CommandLineTest::versionNeedsNoDisplay() {
    const Run run = runProgram({QStringLiteral("--version")}, withoutDisplay(m_home.path()));
    // Standard error is compared before the status, so that a failure shows what the program said.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("superheroes " SUPERHEROES_VERSION "\n"));
}

void CommandLineTest::helpNeedsNoDisplayAndIsRussian() {
    const Run run = runProgram({QStringLiteral("--help")}, withoutDisplay(m_home.path()));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // Fragments instead of the whole text leave the rest of the layout free; only the last one
    // also fixes the gap between the argument's name and its description. The usage line holds the
    // path that the program was started with.
    const QStringList expected{
        QStringLiteral("Использование: %1 [параметры]").arg(QStringLiteral(SUPERHEROES_PROGRAM)),
        QStringLiteral("Каталог супергероев комиксов в базе данных Firebird."),
        QStringLiteral("Параметры:"),
        QStringLiteral("-h, --help"),
        QStringLiteral("Вывод справки по параметрам командной строки."),
        QStringLiteral("-v, --version"),
        QStringLiteral("Показать сведения о версии."),
        QStringLiteral("--start-check"),
        QStringLiteral("Проверка запуска"),
        QStringLiteral("--export <ТАБЛИЦА>"),
        QStringLiteral("--print <ТАБЛИЦА>"),
        QStringLiteral("ФАЙЛ                Файл для --export и --print."),
    };
    for (const QString& text : expected)
        QVERIFY2(run.out.contains(text), qPrintable(QStringLiteral("«%1» is missing from:\n%2").arg(text, run.out)));
}

void CommandLineTest::argumentsNotUnderstoodEndTheRun_data() {
    QTest::addColumn<QStringList>("arguments");
    // Rows that differ only in this flag expect the same message: a wrong argument is reported the
    // same way whether or not a window could open.
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("message");
    const QString unknownOption = QStringLiteral("superheroes: Неизвестный параметр «no-such-option».\n");
    const QString unexpectedArgument = QStringLiteral("superheroes: Неожиданный аргумент «SUPERHERO.FDB».\n");
    QTest::newRow("unknown option") << QStringList{"--no-such-option"} << true << unknownOption;
    QTest::newRow("unknown option, no display") << QStringList{"--no-such-option"} << false << unknownOption;
    QTest::newRow("an argument") << QStringList{"SUPERHERO.FDB"} << true << unexpectedArgument;
    QTest::newRow("an argument, no display") << QStringList{"SUPERHERO.FDB"} << false << unexpectedArgument;
    // Qt's own options and their values are no arguments of the program's.
    QTest::newRow("an argument after Qt's options")
        << QStringList{"-platform", "offscreen", "-style=Fusion", "-reverse", "SUPERHERO.FDB"} << false
        << unexpectedArgument;
    // Behind a single dash the word is still read as one long name: the message names
    // no-such-option, not the letter n.
    QTest::newRow("single-dash unknown option, no display") << QStringList{"-no-such-option"} << false << unknownOption;
}

void CommandLineTest::argumentsNotUnderstoodEndTheRun() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(QString, message);
    // A home of this row's own, because the last check needs a folder that nothing but this run
    // could have written to.
    QTemporaryDir home;
    const Run run = runProgram(arguments, display ? headless(home.path()) : withoutDisplay(home.path()));
    QVERIFY2(run.err.endsWith(message), qPrintable(run.err));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    // Nothing was started: no configuration written.
    QVERIFY(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void CommandLineTest::startCheckOnAFreshHomeCreatesTheCatalogueAndShowsTheMainWindow() {
    QTemporaryDir home;
    const Run run = runProgram({QStringLiteral("--start-check")}, headless(home.path()));
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The delivered configuration asks for the login first.
    QCOMPARE(run.out, loginAnswered + mainWindowShown);
    QVERIFY(QFile::exists(home.filePath(QStringLiteral(".config/superheroes/superheroes.ini"))));
    QVERIFY(QFile::exists(home.filePath(QStringLiteral(".local/share/superheroes/SUPERHERO.FDB"))));
    // isEmpty() is also true for a folder that does not exist, so this covers both cases.
    QVERIFY(!QDir(home.filePath(QStringLiteral(".local/share/superheroes/SUPERHERO_files"))).isEmpty());

    // The second start finds both and starts the same way.
    const Run again = runProgram({QStringLiteral("--start-check")}, headless(home.path()));
    QVERIFY2(again.status == 0, qPrintable(again.err));
    QCOMPARE(again.out, loginAnswered + mainWindowShown);
}

void CommandLineTest::startCheckReportsADialogAndFails() {
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral(".config/superheroes"));
    QVERIFY(QDir().mkpath(folder));
    {
        // The block ends the life of the QSettings object, which writes the file at the latest in
        // its destructor; setPermissions() and the program both need it on disk.
        QSettings configuration(folder + QStringLiteral("/superheroes.ini"), QSettings::IniFormat);
        configuration.setValue(QStringLiteral("Database/DatabaseName"), home.filePath(QStringLiteral("missing.fdb")));
        // With the prompt off no login line is printed, so standard output stays empty below.
        configuration.setValue(QStringLiteral("Database/LoginPrompt"), false);
    }
    QFile::setPermissions(folder + QStringLiteral("/superheroes.ini"), QFile::ReadOwner | QFile::WriteOwner);

    const Run run = runProgram({QStringLiteral("--start-check")}, headless(home.path()));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    // The main window's activation could not open the catalogue: the error report, then the verdict.
    QVERIFY2(run.err.contains(QStringLiteral("Проверка запуска: окно «Каталог супергероев»: Файл базы данных "
                                             "недоступен: его нет, или его нельзя открыть, прочитать или записать.\n"
                                             "I/O error during \"open\" operation for file \"%1\"")
                                  .arg(home.filePath(QStringLiteral("missing.fdb")))),
             qPrintable(run.err));
    QVERIFY2(run.err.endsWith(QStringLiteral("Проверка запуска: не пройдена: по пути появились окна сообщений\n")),
             qPrintable(run.err));
}

// Only the child opens windows, so the test itself needs just a QCoreApplication and runs without
// a display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
