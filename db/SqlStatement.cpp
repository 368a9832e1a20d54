/*
 * Runs one statement through a PreparedStatement and keeps its output values by name until the
 * next run replaces them. A new text or a lost connection drops the prepared statement, and the
 * next execute() prepares again; the parameters outlive both and are bound anew at each run.
 */
#include "SqlStatement.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "DatabaseWait.h"
#include "ErrorExplanation.h"
#include "PreparedStatement.h"
#include "Transaction.h"

SqlStatement::SqlStatement(Transaction* transaction, QObject* parent) : QObject(parent), m_transaction(transaction) {
    // A statement prepared on a dead attachment is prepared again on the next one.
    connect(transaction->connection(), &Connection::lost, this, [this] { m_statement.reset(); });
}

SqlStatement::~SqlStatement() = default;

void SqlStatement::setSql(const QString& sql) {
    m_sql = sql;
    m_statement.reset();
}

void SqlStatement::setParam(const QString& name, const QVariant& value) {
    m_params.insert(name, value);
}

void SqlStatement::execute() {
    if (m_sql.isEmpty())
        throw ErrorExplanation::emptyStatement();
    const DatabaseWait waiting;
    if (!m_statement)
        m_statement = std::make_unique<PreparedStatement>(m_transaction, m_sql);
    m_statement->bind(m_params);
    m_statement->execute();
    m_output.clear();
    const QList<FieldInfo>& fields = m_statement->outputFields();
    const QVariantList values = m_statement->outputValues();
    // Names go in as upper case because field() looks them up so; of two columns whose names
    // differ only in case, the later one stays.
    for (int i = 0; i < fields.size(); ++i)
        m_output.insert(fields[i].name.toUpper(), values[i]);
}

QVariant SqlStatement::field(const QString& name) const {
    const auto found = m_output.constFind(name.trimmed().toUpper());
    if (found == m_output.constEnd())
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return found.value();
}

// A value that is no number also reads as 0, while an unknown name throws from field().
qint64 SqlStatement::fieldAsInteger(const QString& name) const {
    return field(name).toLongLong();
}
