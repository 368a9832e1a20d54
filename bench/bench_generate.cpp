// Generates a large catalogue for the benchmarks: bench_generate [--heroes N] <database file>

#include "BenchSetup.h"
#include "CatalogueGenerator.h"
#include "DatabaseError.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

// Returns 0 when the catalogue is made, 1 on a database error and 2 on wrong arguments; an unknown
// option already ends the program inside process().
int main(int argc, char* argv[]) {
    // The sample pictures are drawn without a screen.
    BenchSetup::useOffscreenPlatform();
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates an embedded hero catalogue of the given size for the benchmarks."));
    parser.addHelpOption();
    const QCommandLineOption heroesOption(QStringLiteral("heroes"),
                                          QStringLiteral("Number of heroes (default 100000)."), QStringLiteral("count"),
                                          QStringLiteral("100000"));
    parser.addOption(heroesOption);
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("The database file to create."));
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool valid = false;
    // Text such as "12x" leaves valid false, which tells it apart from a number.
    const int heroes = parser.value(heroesOption).toInt(&valid);
    if (parser.positionalArguments().size() != 1 || !valid || heroes < 1) {
        err << parser.helpText();
        return 2;
    }
    // Made absolute so that the file does not depend on how the engine resolves relative names.
    const QString path = QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();

    // The database name stays unset because generate() puts the path in.
    ConnectionSettings settings;
    settings.userName = QStringLiteral("SYSDBA");
    settings.loginPrompt = false;
    QElapsedTimer timer;
    timer.start();
    try {
        // Receives the running total, not the size of the batch. Capturing by reference works
        // because generate() calls it only while it runs.
        CatalogueGenerator::generate(path, settings, heroes, [&](int stored) {
            out << stored << " heroes, " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
        });
    } catch (const DatabaseError& error) {
        err << error.text() << Qt::endl;
        return 1;
    }
    // The size is divided as whole numbers and so rounded down.
    out << path << ": " << heroes << " heroes in " << timer.elapsed() / 1000.0 << " s, "
        << QFileInfo(path).size() / (1024 * 1024) << " MB" << Qt::endl;
    return 0;
}
