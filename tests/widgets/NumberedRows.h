#pragma once

#include "Connection.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QString>

// An embedded catalogue with one more table of numbered rows, enough for several fetch chunks:
// NUMBERS (N, NAME) holding N = 0 .. rowCount-1 and NAME "Герой N".
class NumberedRows {
public:
    static constexpr int rowCount = 2500;

    NumberedRows();

    Transaction* transaction() { return &m_transaction; }
    static QString nameOf(int n) { return QStringLiteral("Герой %1").arg(n); }

private:
    void run(const QString& sql);

    TestCatalogue m_catalogue{false};
    Connection m_connection;
    Transaction m_transaction{&m_connection};
};
