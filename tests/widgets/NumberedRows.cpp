/*
 * Fills a large table with one statement instead of thousands of inserts, by joining a ten-row
 * digits table with itself. The digits table stays, and tests read it as a small second dataset.
 */
#include "NumberedRows.h"

#include "Query.h"

NumberedRows::NumberedRows() {
    m_connection.setSettings(m_catalogue.settings());
    run(QStringLiteral("create table digits (d integer not null)"));
    run(QStringLiteral("create table numbers (n integer not null, name varchar(30))"));
    // Firebird makes new tables usable once their creation is committed.
    m_transaction.commit();
    for (int d = 0; d < 10; ++d)
        run(QStringLiteral("insert into digits values (%1)").arg(d));
    // The four digits give 0 to 9999, for example 1, 2, 3, 4 make 1234; the filter keeps those
    // below rowCount.
    run(QStringLiteral("insert into numbers (n, name) select n, 'Герой ' || n from "
                       "(select a.d * 1000 + b.d * 100 + c.d * 10 + e.d as n "
                       "from digits a, digits b, digits c, digits e) where n < %1")
            .arg(rowCount));
    m_transaction.commit();
}

void NumberedRows::run(const QString& sql) {
    Query query(&m_transaction);
    query.setSql(sql);
    query.execSql();
}
