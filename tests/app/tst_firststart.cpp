#include "CatalogueCheck.h"
#include "CatalogueCreator.h"
#include "Configuration.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Program.h"
#include "Query.h"
#include "RunningCopy.h"
#include "ScriptedDialogs.h"
#include "ShutdownSignals.h"
#include "TestCatalogue.h"
#include "Transaction.h"
#include "unit1.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <memory>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// A user's home of its own, for the program started as a user starts it and for the program run
// inside the test: the configuration and the delivered catalogue go into it.
class Home {
public:
    QString path() const { return m_folder.path(); }
    QString dataFolder() const { return m_folder.filePath(QStringLiteral(".local/share/superheroes")); }
    QString catalogue() const { return dataFolder() + QStringLiteral("/SUPERHERO.FDB"); }
    QString configuration() const { return m_folder.filePath(QStringLiteral(".config/superheroes/superheroes.ini")); }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("HOME"), path());
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    // The configuration of a user who changed the database name and turned the login prompt off.
    bool configure(const QString& databaseName) const {
        if (!QDir().mkpath(QFileInfo(configuration()).absolutePath()))
            return false;
        {
            QSettings settings(configuration(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Database/DatabaseName"), databaseName);
            settings.setValue(QStringLiteral("Database/LoginPrompt"), false);
        }
        return QFile::setPermissions(configuration(), QFile::ReadOwner | QFile::WriteOwner);
    }

    // The names in the data folder, sorted.
    QStringList dataEntries() const {
        return QDir(dataFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

private:
    QTemporaryDir m_folder;
};

QProcess* startProgram(const Home& home, const QStringList& arguments, QObject* parent) {
    auto* process = new QProcess(parent);
    process->setProcessEnvironment(home.environment());
    process->start(QStringLiteral(SUPERHEROES_PROGRAM), arguments);
    return process;
}

// Waits for the program to end, with the event loop running meanwhile.
Run finish(QProcess& process) {
    Run run;
    const QDeadlineTimer deadline(120'000);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(10);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not end within two minutes: ");
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err += QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    return run;
}

Run startCheck(const Home& home) {
    QProcess process;
    process.setProcessEnvironment(home.environment());
    process.start(QStringLiteral(SUPERHEROES_PROGRAM), {QStringLiteral("--start-check")});
    return finish(process);
}

const QString passed =
    QStringLiteral("Проверка запуска: окно «Database Login»: OK\nПроверка запуска: главное окно «Form1» показано\n");
const QString failed = QStringLiteral("Проверка запуска: не пройдена: по пути появились окна сообщений\n");
const QString alreadyOpen = QStringLiteral("Каталог уже открыт другой копией программы.");

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

// What is wrong with the catalogue at `path` as the first start makes it: empty when it holds the 22
// sample heroes, every picture and notes file that they name is there, and its folder holds no other.
QString catalogueFault(const QString& path) {
    try {
        Connection connection;
        connection.setSettings(TestCatalogue::settingsFor(path));
        Transaction transaction(&connection);
        Query heroes(&transaction);
        heroes.setSql(QStringLiteral("select foto, prim from hero"));
        heroes.open();
        heroes.fetchAll();
        if (heroes.rowCount() != 22)
            return QStringLiteral("%1 heroes").arg(heroes.rowCount());
        int named = 0;
        for (int row = 0; row < heroes.rowCount(); ++row) {
            for (int field : {0, 1}) {
                if (heroes.isNull(row, field))
                    continue;
                ++named;
                const QFileInfo file(heroes.displayText(row, field));
                if (!file.isFile() || file.size() == 0)
                    return QStringLiteral("no file «%1»").arg(heroes.displayText(row, field));
            }
        }
        const int inFolder = QDir(CatalogueCreator::filesFolder(path)).entryList(QDir::Files | QDir::Hidden).size();
        if (named == 0 || inFolder != named)
            return QStringLiteral("%1 files named, %2 in the folder").arg(named).arg(inFolder);
        return QString();
    } catch (const DatabaseError& error) {
        return error.text();
    }
}

// A catalogue whose schema stops before the hero table, as a creation cut off there leaves it.
void makeHalfACatalogue(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString schema = CatalogueCreator::schemaScript();
    Connection connection;
    connection.setSettings(TestCatalogue::settingsFor(path));
    connection.createDatabase();
    Transaction transaction(&connection);
    CatalogueCreator::runScript(transaction, schema.left(schema.indexOf(QStringLiteral("CREATE TABLE hero"))));
    transaction.commit();
}

enum class Content { RandomBytes, EmptyFile, CutShort, HalfASchema, DevZero };

// Puts a file at `path` that is no catalogue; DevZero, the device, is there already.
void putNoCatalogue(Content content, const QString& path) {
    if (content == Content::DevZero)
        return;
    if (content == Content::HalfASchema) {
        makeHalfACatalogue(path);
        return;
    }
    QByteArray bytes;
    if (content == Content::RandomBytes) {
        bytes.resize(64 * 1024);
        QRandomGenerator(25).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    } else if (content == Content::CutShort) {
        const TestCatalogue whole(false);
        bytes = fileBytes(whole.databasePath()).left(8192);
    }
    QVERIFY(writeFile(path, bytes));
}

// The file that was no catalogue is still there: byte for byte, or, a database, which every
// attachment writes to, as the half a catalogue that it was.
void keptAsItWas(Content content, const QString& path, const QByteArray& before) {
    if (content != Content::HalfASchema) {
        QCOMPARE(fileBytes(path), before);
        return;
    }
    QCOMPARE(CatalogueCheck::problem(TestCatalogue::settingsFor(path)),
             QStringLiteral("в нём нет таблиц и процедуры каталога (hero, h_date, hr_date, audit, age)."));
}

} // namespace

// The first start creates the delivered catalogue; a start cut off, a file that is no catalogue and a
// second copy of the program are met as a user meets them, with the program itself.
class FirstStartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void firstStartKilledIsMadeWholeByTheNext_data();
    void firstStartKilledIsMadeWholeByTheNext();
    void firstStartOnAFullDiskLeavesNothing_data();
    void firstStartOnAFullDiskLeavesNothing();
    void noCatalogueIsSetAsideAfterAskingAndMadeAnew_data();
    void noCatalogueIsSetAsideAfterAskingAndMadeAnew();
    void startCheckFailsOnEveryDialog_data();
    void startCheckFailsOnEveryDialog();
    void secondCopySaysSoOnceAndEnds();
    void secondCopyCallsTheRunningOneForward();

private:
    std::unique_ptr<ShutdownSignals> m_shutdownSignals;
};

void FirstStartTest::initTestCase() {
    // The delivered catalogue of the program run inside the test lies where the program's own does.
    QCoreApplication::setApplicationName(QStringLiteral("superheroes"));
    m_shutdownSignals = std::make_unique<ShutdownSignals>([] {});
}

void FirstStartTest::firstStartKilledIsMadeWholeByTheNext_data() {
    QTest::addColumn<int>("delay");
    // A few moments of the creation: starting up, the schema, the sample rows and files, the end.
    for (int delay : {20, 150, 400, 1000})
        QTest::addRow("killed after %d ms", delay) << delay;
}

// Whenever a SIGKILL cuts the first start off, the next start finds nothing half-made under the
// catalogue's name: it makes the whole catalogue, or finds the whole one, and starts cleanly.
void FirstStartTest::firstStartKilledIsMadeWholeByTheNext() {
    QFETCH(int, delay);
    const Home home;
    std::unique_ptr<QProcess> first(startProgram(home, {}, nullptr));
    QVERIFY(first->waitForStarted());
    QThread::msleep(delay);
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    QVERIFY(first->waitForFinished(30'000));
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);
    const QStringList left = home.dataEntries();
    qInfo("left by the start killed: %s", qPrintable(left.join(QStringLiteral(", "))));
    // Under its own name, the catalogue is whole or not there.
    if (QFileInfo::exists(home.catalogue()))
        QCOMPARE(catalogueFault(home.catalogue()), QString());

    const Run next = startCheck(home);
    QVERIFY2(next.status == 0, qPrintable(next.err));
    QCOMPARE(next.out, passed);
    QCOMPARE(catalogueFault(home.catalogue()), QString());
    QCOMPARE(home.dataEntries(), (QStringList{"SUPERHERO.FDB", "SUPERHERO_files"}));
}

void FirstStartTest::firstStartOnAFullDiskLeavesNothing_data() {
    QTest::addColumn<QString>("room");
    QTest::newRow("full at the catalogue's first pages") << "1m";
    QTest::newRow("full at the sample's files") << "3m";
}

// The data folder on a small file system, mounted in a mount namespace of the run's own: the first start
// says that the catalogue could not be made and why, and what it had made is gone again, so that the
// disk is not left fuller and the next start, with room, begins afresh.
void FirstStartTest::firstStartOnAFullDiskLeavesNothing() {
    QFETCH(QString, room);
    const Home home;
    QVERIFY(QDir().mkpath(home.dataFolder()));
    const QString script = QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$1\" || exit 99; \"$2\" --start-check; "
                                          "status=$?; echo left:; ls -A \"$1\"; exit $status")
                               .arg(room);
    QProcess process;
    process.setProcessEnvironment(home.environment());
    process.start(QStringLiteral("unshare"), {"--user", "--map-root-user", "--mount", "sh", "-c", script, "sh",
                                              home.dataFolder(), QStringLiteral(SUPERHEROES_PROGRAM)});
    const Run run = finish(process);
    if (run.status == 99 || run.err.startsWith(QStringLiteral("unshare:")))
        QSKIP(qPrintable(QStringLiteral("no small file system can be mounted here: ") + run.err));
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Не удалось создать каталог")), qPrintable(run.err));
    QCOMPARE(run.out.section(QStringLiteral("left:\n"), 1), QString());
}

void FirstStartTest::noCatalogueIsSetAsideAfterAskingAndMadeAnew_data() {
    QTest::addColumn<Content>("content");
    QTest::addColumn<QString>("problem");
    QTest::newRow("random bytes") << Content::RandomBytes << "Этот файл не база данных Firebird.";
    QTest::newRow("an empty file") << Content::EmptyFile << "Файл базы данных недоступен";
    QTest::newRow("cut short") << Content::CutShort << "Файл базы данных недоступен";
    QTest::newRow("half a schema") << Content::HalfASchema
                                   << "в нём нет таблиц и процедуры каталога (hero, h_date, hr_date, audit, age).";
}

// A delivered catalogue that an older version left as no catalogue is kept under a new name when the
// user agrees, and the catalogue is made anew.
void FirstStartTest::noCatalogueIsSetAsideAfterAskingAndMadeAnew() {
    QFETCH(Content, content);
    QFETCH(QString, problem);
    const Home home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(Configuration::deliveredDatabasePath(), home.catalogue());
    putNoCatalogue(content, home.catalogue());
    const QByteArray before = fileBytes(home.catalogue());

    ScriptedDialogs::Scope dialogs;
    dialogs->confirmAnswers << true;
    dialogs->loginAnswers << Connection::LoginAnswer{QStringLiteral("sysdba"), QString()};
    // The main window closes as its exit button closes it, once its activation has run.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
        if (Form1 && Form1->isActiveWindow() && !QApplication::activeModalWidget())
            Form1->close();
    });
    closer.start(50);
    QCOMPARE(Program::run(*m_shutdownSignals), 0);

    const QStringList questions = dialogs->texts(ScriptedDialogs::Kind::Confirm);
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.front().startsWith(
                 QStringLiteral("Файл каталога %1 не открывается как каталог: ").arg(home.catalogue())),
             qPrintable(questions.front()));
    QVERIFY2(questions.front().contains(problem), qPrintable(questions.front()));
    QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Error), QStringList());
    QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Message), QStringList());
    QCOMPARE(dialogs->calls().size(), 2); // the question, then the login
    const QStringList asides = QDir(home.dataFolder()).entryList({QStringLiteral("SUPERHERO.set-aside-*.FDB")});
    QCOMPARE(asides.size(), 1);
    const QString aside = asides.front();
    QVERIFY2(
        questions.front().endsWith(QStringLiteral("Сохранить его под именем %1 и создать каталог заново?").arg(aside)),
        qPrintable(questions.front()));
    QCOMPARE(home.dataEntries(), (QStringList{"SUPERHERO.FDB", aside, "SUPERHERO_files"}));
    keptAsItWas(content, QDir(home.dataFolder()).filePath(aside), before);
    QCOMPARE(catalogueFault(home.catalogue()), QString());
}

void FirstStartTest::startCheckFailsOnEveryDialog_data() {
    QTest::addColumn<Content>("content");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<QString>("shown");
    const QString question = QStringLiteral("окно «Информация»: Файл каталога ");
    QTest::newRow("random bytes, delivered") << Content::RandomBytes << true << question;
    QTest::newRow("half a schema, delivered") << Content::HalfASchema << true << question;
    QTest::newRow("random bytes, configured")
        << Content::RandomBytes << false << QStringLiteral("окно «Каталог супергероев»: Этот файл не база данных");
    QTest::newRow("/dev/zero, configured")
        << Content::DevZero << false << QStringLiteral("окно «Каталог супергероев»: Файл базы данных недоступен");
}

// Any dialog but the login fails the check, an error report that the main window's activation shows
// after the login asked again included; a question is answered No, so nothing is set aside.
void FirstStartTest::startCheckFailsOnEveryDialog() {
    QFETCH(Content, content);
    QFETCH(bool, delivered);
    QFETCH(QString, shown);
    const Home home;
    const QString path = delivered                     ? home.catalogue()
                         : content == Content::DevZero ? QStringLiteral("/dev/zero")
                                                       : QDir(home.path()).filePath(QStringLiteral("other.fdb"));
    putNoCatalogue(content, path);
    if (!delivered)
        QVERIFY(home.configure(path));
    const QByteArray before = content == Content::DevZero ? QByteArray() : fileBytes(path);

    const Run run = startCheck(home);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Проверка запуска: ") + shown), qPrintable(run.err));
    QVERIFY2(run.err.endsWith(failed), qPrintable(run.err));
    if (content != Content::DevZero)
        keptAsItWas(content, path, before);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".lock")));
    if (delivered)
        QCOMPARE(home.dataEntries(), QStringList{"SUPERHERO.FDB"});
}

// Two copies of the program on one embedded catalogue: the second says so once and ends with 1; the
// first goes on and ends as usual.
void FirstStartTest::secondCopySaysSoOnceAndEnds() {
    const Home home;
    std::unique_ptr<QProcess> first(startProgram(home, {}, nullptr));
    QVERIFY(first->waitForStarted());
    // The first copy holds the catalogue once it has made it and is in its main window.
    const QDeadlineTimer deadline(60'000);
    while (!(QFileInfo::exists(home.catalogue()) && QFileInfo::exists(home.catalogue() + QStringLiteral(".lock"))) &&
           !deadline.hasExpired())
        QTest::qWait(20);
    QVERIFY(QFileInfo::exists(home.catalogue()));

    const Run second = startCheck(home);
    QCOMPARE(second.status, 1);
    QCOMPARE(second.out, QString());
    QCOMPARE(second.err.count(alreadyOpen), 1);
    QVERIFY2(second.err.contains(QStringLiteral("Проверка запуска: окно «Каталог супергероев»: ") + alreadyOpen),
             qPrintable(second.err));
    QVERIFY2(second.err.endsWith(failed), qPrintable(second.err));
    // So does an export from the command line, which leaves no file.
    QProcess exporting;
    exporting.setProcessEnvironment(home.environment());
    const QString file = home.path() + QStringLiteral("/hero.csv");
    exporting.start(QStringLiteral(SUPERHEROES_PROGRAM), {QStringLiteral("--export"), QStringLiteral("hero"), file});
    const Run exported = finish(exporting);
    QCOMPARE(exported.status, 1);
    QVERIFY2(exported.err.contains(QStringLiteral("superheroes: ") + alreadyOpen), qPrintable(exported.err));
    QVERIFY(!QFileInfo::exists(file));

    QCOMPARE(first->state(), QProcess::Running);
    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    QVERIFY(first->waitForFinished(30'000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
    // With the first copy gone the catalogue is free again.
    const Run third = startCheck(home);
    QVERIFY2(third.status == 0, qPrintable(third.err));
    QCOMPARE(third.out, passed);
}

// The copy that holds the catalogue is asked to bring its window forward by the one that finds it held.
void FirstStartTest::secondCopyCallsTheRunningOneForward() {
    const Home home;
    const TestCatalogue catalogue(false);
    QVERIFY(home.configure(catalogue.databasePath()));
    int calledForward = 0;
    RunningCopy holder(catalogue.databasePath(), [&calledForward] { ++calledForward; });
    QVERIFY(holder.take());

    const Run second = startCheck(home);
    QCOMPARE(second.status, 1);
    QVERIFY2(second.err.contains(alreadyOpen), qPrintable(second.err));
    QTRY_COMPARE(calledForward, 1);
}

QTEST_MAIN(FirstStartTest)
#include "tst_firststart.moc"
