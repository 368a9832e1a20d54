#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A start of the built program, as an installer's check makes it (--start-check) or with other arguments,
// in a home of its own: its configuration and data folders are `home`/config and `home`/data, the rest of
// the environment is the test's.
class ProgramRun {
public:
    // The settings file that the program reads in `home`.
    static QString settingsPath(const QString& home);
    // Writes `settings` as the settings file in `home`; false when that failed.
    static bool writeSettings(const QString& home, const QByteArray& settings);
    // Runs the program once; its exit code is -1 when it did not end within two minutes.
    static ProgramRun startCheck(const QString& home,
                                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    static ProgramRun withArguments(const QString& home, const QStringList& arguments,
                                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

    int exitCode = -1;
    QByteArray errorOutput;
};
