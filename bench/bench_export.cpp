// The command line's --export of the hero table to CSV and to XLSX, run as the user runs it (the
// program in a process of its own, on a configuration naming the large catalogue), side by side with
// Firebird's client API attaching and reading all rows of the same table over the same connection
// character set; the peak resident memory of each export; and printing pages of heroes to a PDF
// through the program's table printer, for a growing number of pages.
//
//     bench_export [--heroes N] [--folder DIR] [--runs N] [--pages N,N,...]
//
// A catalogue missing from the folder is generated first (a million heroes take a few minutes).

#include "BenchClock.h"
#include "BenchSetup.h"
#include "CatalogueGenerator.h"
#include "ClientApiReference.h"
#include "Connection.h"
#include "Query.h"
#include "TablePrinter.h"
#include "Transaction.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

const QString heroTable = QStringLiteral("select * from hero ");

struct ProcessRun {
    BenchClock::Time time;
    long long peakResidentBytes = 0;
    int status = -1;
};

// Runs the program with `arguments` under `home`, and reads its peak resident memory from the kernel.
ProcessRun runProgram(const QString& home, const QStringList& arguments) {
    QList<QByteArray> owned{QByteArrayLiteral(SUPERHEROES_PROGRAM)};
    for (const QString& argument : arguments)
        owned << QFile::encodeName(argument);
    std::vector<char*> argv;
    for (QByteArray& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    qputenv("HOME", QFile::encodeName(home));
    ProcessRun run;
    rusage usage{};
    QElapsedTimer clock;
    clock.start();
    pid_t child = 0;
    if (posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    wait4(child, &status, 0, &usage);
    run.time.wall = clock.nsecsElapsed() / 1e6;
    run.time.processor =
        (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakResidentBytes = static_cast<long long>(usage.ru_maxrss) * 1024;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A home folder whose configuration names the catalogue, as the program's first start writes one.
void configure(const QTemporaryDir& home, const QString& catalogue) {
    const QString folder = home.filePath(QStringLiteral(".config/superheroes"));
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = folder + QStringLiteral("/superheroes.ini");
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Database/DatabaseName"), catalogue);
        settings.setValue(QStringLiteral("Database/UserName"), QStringLiteral("SYSDBA"));
        settings.setValue(QStringLiteral("Database/CharacterSet"), QStringLiteral("WIN1251"));
        settings.setValue(QStringLiteral("Database/LoginPrompt"), false);
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

QString megabytes(long long bytes) {
    return QString::number(bytes / 1048576.0, 'f', 1) + QStringLiteral(" MB");
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSetup::useOffscreenPlatform();
    QGuiApplication application(argc, argv);
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each export."),
                                        QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption pagesOption(QStringLiteral("pages"), QStringLiteral("Page counts printed."),
                                         QStringLiteral("N,N,..."), QStringLiteral("50,200,800"));
    const BenchSetup setup({runsOption, pagesOption});
    const int runs = std::max(1, setup.value(runsOption).toInt());
    const QString path = setup.cataloguePath();
    QTextStream out(stdout);

    QTemporaryDir home;
    configure(home, path);
    QTemporaryDir output;
    const ConnectionSettings settings = CatalogueGenerator::settingsFor(path);

    // Both sides find the database file in the system's cache.
    {
        ClientApiReference warm(settings);
        out << "hero rows: " << warm.fetch(heroTable, 1LL << 62) << Qt::endl;
    }

    BenchClock::Samples reference;
    struct Export {
        QString name;
        double limit;
        BenchClock::Samples times;
        long long peak = 0;
        qint64 size = 0;
    };
    Export exports[] = {{QStringLiteral("csv"), 1.5, {}, 0, 0}, {QStringLiteral("xlsx"), 4, {}, 0, 0}};
    for (int run = 0; run < runs; ++run) {
        // Attaching and reading, as the command line attaches and reads.
        reference.add(BenchClock::measure([&] {
            ClientApiReference client(settings);
            client.fetch(heroTable, 1LL << 62);
        }));
        for (Export& exported : exports) {
            const QString file = output.filePath(QStringLiteral("hero.") + exported.name);
            const ProcessRun result =
                runProgram(home.path(), {QStringLiteral("--export"), QStringLiteral("hero"), file});
            if (result.status != 0) {
                out << "--export to " << exported.name << " failed with status " << result.status << Qt::endl;
                return 1;
            }
            exported.times.add(result.time);
            exported.peak = std::max(exported.peak, result.peakResidentBytes);
            exported.size = QFileInfo(file).size();
            QFile::remove(file);
        }
    }
    out << "client API, attach and read all rows: " << reference.text() << Qt::endl;
    for (const Export& exported : exports) {
        out << "--export hero " << exported.name << ": " << exported.times.text() << ", peak resident "
            << megabytes(exported.peak) << ", file " << megabytes(exported.size) << Qt::endl
            << "    ratio to the client API: "
            << QString::number(exported.times.medianWall() / reference.medianWall(), 'f', 2) << " (target at most "
            << exported.limit << ")" << Qt::endl;
    }

    // Printing: the first rows of the heroes, as many as the pages take, painted into a PDF in memory.
    Connection connection;
    connection.setSettings(settings);
    Transaction transaction(&connection);
    out << "printing (pages, ms, ms a page):" << Qt::endl;
    for (const QString& count : setup.value(pagesOption).split(u',')) {
        const int wanted = count.toInt();
        Query rows(&transaction);
        // A page holds some fifty rows; the first pages tell how many exactly.
        rows.setSql(QStringLiteral("select first %1 * from hero").arg(wanted * 60));
        rows.open();
        rows.fetchAll();
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        TablePrinter printer(rows, QStringLiteral("Супер герои"));
        int pages = 0;
        const BenchClock::Time time = BenchClock::measure([&] {
            pages = printer.layOut(writer);
            printer.paint(writer);
        });
        out << "    " << pages << " pages: " << QString::number(time.wall, 'f', 0) << " ms, "
            << QString::number(time.wall / pages, 'f', 2) << " ms a page, processor "
            << QString::number(time.processor / pages, 'f', 2) << " ms a page" << Qt::endl;
    }
    return 0;
}
