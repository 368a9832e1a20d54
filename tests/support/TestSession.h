#pragma once

#include "Connection.h"
#include "ConnectionSettings.h"
#include "Transaction.h"

#include <QStringList>

// A test's own connection to a catalogue with its transaction: another user beside the program.
class TestSession {
public:
    explicit TestSession(const ConnectionSettings& settings);

    void run(const QString& sql);
    // The first field of the first row, or of every row.
    QString read(const QString& sql);
    QStringList readAll(const QString& sql);

    Connection connection;
    Transaction transaction;
};
