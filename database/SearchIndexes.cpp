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

void SearchIndexes::addMissing(Transaction& transaction) {
    if (!transaction.connection()->isOpen())
        return;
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
        } catch (const DatabaseError&) {
            // No right to change the tables (a user who does not own the catalogue), or a table in
            // another user's hands until the wait for it ran out: the searches read the rows instead,
            // and the next start tries again, without waiting for each table in turn now.
            try {
                transaction.rollback();
            } catch (const DatabaseError&) {
            }
            break;
        }
    }
}
