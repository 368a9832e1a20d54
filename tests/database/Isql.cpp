/*
 * Finds isql-fb on the path and runs it as a child process, blocking the caller. A program that
 * cannot start or crashes leaves an exit code of -1.
 */
#include "Isql.h"

#include <QProcess>
#include <QStandardPaths>

QString Isql::program() {
    return QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
}

Isql::Result Isql::run(const QStringList& arguments, const QString& input) {
    QProcess process;
    process.start(program(), QStringList{"-q", "-user", "SYSDBA", "-ch", "UTF8"} + arguments);
    Result result;
    if (!process.waitForStarted()) {
        result.errors = process.errorString();
        return result;
    }
    process.write(input.toUtf8());
    // Tells isql that its input has ended; otherwise it would go on waiting for more.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}
