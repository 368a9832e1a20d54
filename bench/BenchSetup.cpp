/*
 * Parses the benchmarks' command line in the constructor, which needs the application object to
 * exist, and later turns the parsed count and folder into a catalogue path.
 */
#include "BenchSetup.h"

#include "CatalogueGenerator.h"

#include <QCoreApplication>
#include <QDir>

void BenchSetup::useOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

BenchSetup::BenchSetup(const QList<QCommandLineOption>& ownOptions)
    : m_heroes(QStringLiteral("heroes"), QStringLiteral("Heroes in the catalogue."), QStringLiteral("count"),
               QStringLiteral("1000000")),
      m_folder(QStringLiteral("folder"), QStringLiteral("Where the catalogue lies."), QStringLiteral("dir"),
               QDir::tempPath()) {
    m_parser.addHelpOption();
    m_parser.addOptions({m_heroes, m_folder});
    m_parser.addOptions(ownOptions);
    // Ends the program itself after --help or on an unknown option, so the options must be added
    // before it.
    m_parser.process(*QCoreApplication::instance());
}

QString BenchSetup::cataloguePath() const {
    return CatalogueGenerator::catalogueIn(m_parser.value(m_folder), m_parser.value(m_heroes).toInt());
}
