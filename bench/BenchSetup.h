#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

// The start that the benchmarks share: no screen, and the command line that names the generated
// catalogue they measure (--heroes, --folder) beside their own options.
class BenchSetup {
public:
    // Benchmarks run without a screen: Qt's offscreen platform unless another is set. Call it before
    // the application object is made.
    static void useOffscreenPlatform();

    // Processes the application's command line.
    explicit BenchSetup(const QList<QCommandLineOption>& ownOptions = {});

    QString value(const QCommandLineOption& option) const { return m_parser.value(option); }
    // The catalogue of --heroes heroes in --folder, generated first when it is missing.
    QString cataloguePath() const;

private:
    const QCommandLineOption m_heroes;
    const QCommandLineOption m_folder;
    QCommandLineParser m_parser;
};
