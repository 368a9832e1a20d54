/*
 * Starts the built program as a child process in a home folder that the caller names and hands
 * back its exit code and error output. The environment set in withArguments() points at the same
 * config folder that settingsPath() builds, so what writeSettings() stores is what the child
 * finds.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>

QString ProgramRun::settingsPath(const QString& home) {
    return home + QStringLiteral("/config/superheroes/superheroes.ini");
}

bool ProgramRun::writeSettings(const QString& home, const QByteArray& settings) {
    if (!QDir().mkpath(home + QStringLiteral("/config/superheroes")))
        return false;
    QFile file(settingsPath(home));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(settings) == settings.size();
}

ProgramRun ProgramRun::startCheck(const QString& home, const QProcessEnvironment& environment) {
    return withArguments(home, {QStringLiteral("--start-check")}, environment);
}

ProgramRun ProgramRun::withArguments(const QString& home, const QStringList& arguments,
                                     const QProcessEnvironment& environment) {
    QProcessEnvironment own = environment;
    // Inserted after the copy, these three replace whatever the caller's environment holds under
    // the same names.
    own.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    own.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    own.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(own);
    program.start(QStringLiteral(SUPERHEROES_PROGRAM), arguments);
    ProgramRun run;
    // A crash, a failed start and a timeout all leave exitCode at -1.
    if (program.waitForFinished(120000) && program.exitStatus() == QProcess::NormalExit)
        run.exitCode = program.exitCode();
    else {
        program.kill();
        program.waitForFinished();
    }
    run.errorOutput = program.readAllStandardError();
    return run;
}
