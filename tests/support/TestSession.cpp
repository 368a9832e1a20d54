/*
 * Runs single statements and small reads over one connection and one transaction, with a
 * short-lived Query for each call. Nothing here commits; a test does that through the public
 * transaction member.
 */
#include "TestSession.h"

#include "Query.h"

TestSession::TestSession(const ConnectionSettings& settings) : transaction(&connection) {
    connection.setSettings(settings);
}

void TestSession::run(const QString& sql) {
    Query statement(&transaction);
    statement.setSql(sql);
    statement.execSql();
}

QString TestSession::read(const QString& sql) {
    Query query(&transaction);
    query.setSql(sql);
    query.open();
    return query.currentText(0);
}

QStringList TestSession::readAll(const QString& sql) {
    Query query(&transaction);
    query.setSql(sql);
    query.open();
    // Without this, rowCount() would cover just the first chunk of a long result.
    query.fetchAll();
    QStringList rows;
    for (int row = 0; row < query.rowCount(); ++row)
        rows << query.displayText(row, 0);
    return rows;
}
