#include "SearchIndexes.h"

#include "CatalogueCreator.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Query.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& computedIndex() {
    static const QRegularExpression statement(QStringLiteral(R"(^CREATE\s+INDEX\s+(\w+)\s+ON\s+\w+\s+COMPUTED\s+BY)"),
                                              QRegularExpression::CaseInsensitiveOption);
    return statement;
}

bool indexExists(Transaction& transaction, const QString& name) {
    Query index(&transaction);
    index.setSql(QStringLiteral("select 1 from rdb$indices where rdb$index_name = :name"));
    index.setParam(QStringLiteral("name"), name.toUpper());
    index.open();
    return !index.isEmpty();
}

} // namespace

QStringList SearchIndexes::statements() {
    QStringList found;
    for (const QString& statement : SqlScript::statements(CatalogueCreator::schemaScript())) {
        if (computedIndex().match(statement).hasMatch())
            found.append(statement);
    }
    return found;
}

QStringList SearchIndexes::addMissing(Transaction& transaction) {
    QStringList created;
    if (!transaction.connection()->isOpen())
        return created;
    for (const QString& statement : statements()) {
        const QString name = computedIndex().match(statement).captured(1);
        try {
            if (indexExists(transaction, name)) {
                transaction.commit();
                continue;
            }
            Query definition(&transaction);
            definition.setSql(statement);
            definition.execSql();
            transaction.commit();
            created.append(name);
        } catch (const DatabaseError&) {
            // No right to change the table (a user who does not own the catalogue), or a table that
            // is not there: the search reads the rows instead.
            try {
                transaction.rollback();
            } catch (const DatabaseError&) {
            }
        }
    }
    return created;
}
