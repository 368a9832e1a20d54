#pragma once

#include <QString>
#include <QStringList>

// Firebird's own command-line client, run as a child process to check what another client sees.
class Isql {
public:
    struct Result {
        int exitCode = -1;
        QString output; // standard output, decoded as UTF-8
        QString errors;
    };

    // The isql-fb program on the path; empty when it is not installed.
    static QString program();
    // Runs isql-fb quietly as SYSDBA with the UTF8 connection character set, feeding `input`.
    static Result run(const QStringList& arguments, const QString& input = QString());
};
