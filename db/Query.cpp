/*
 * Buffers the rows of one SQL statement and keeps a current row over them. open() prepares, binds
 * and runs the text and reads a first chunk; fetchMore() adds a chunk, while fetchAll() and
 * findRow() leave longer reading to LongRead. The fetch state goes from Closed to Partial to
 * Complete, and close() takes it back to Closed.
 */
#include "Query.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "DatabaseWait.h"
#include "ErrorExplanation.h"
#include "FieldCodec.h"
#include "LongRead.h"
#include "PreparedStatement.h"
#include "Transaction.h"

Query::Query(Transaction* transaction, QObject* parent) : QObject(parent), m_transaction(transaction) {
    // The cursor of a dead attachment cannot be read on, nor its rows refreshed: the dataset closes.
    connect(transaction->connection(), &Connection::lost, this, &Query::close);
}

// Defined here because the header only forward-declares PreparedStatement, and unique_ptr needs
// the complete type to delete it.
Query::~Query() = default;

const TextCodec& Query::codec() const {
    return m_transaction->connection()->codec();
}

void Query::setSql(const QString& sql) {
    m_sql = sql;
    m_statement.reset();
}

// The value waits in m_params until the next open() or execSql() binds it, so rows already read
// don't change. Setting a name again replaces its value, and setSql() keeps them all.
void Query::setParam(const QString& name, const QVariant& value) {
    m_params.insert(name, value);
}

void Query::open() {
    if (isOpen())
        return;
    if (m_sql.isEmpty())
        throw ErrorExplanation::emptyStatement();
    const DatabaseWait waiting;
    m_readCancelled = false;
    m_statement = std::make_unique<PreparedStatement>(m_transaction, m_sql);
    // A statement that is not a select but has output fields passes.
    if (!m_statement->isSelect() && m_statement->outputFields().isEmpty())
        throw DatabaseError(QStringLiteral("The statement returns no rows: use ExecSQL for it"));
    m_statement->bind(m_params);
    m_statement->openCursor();
    m_store.reset(m_statement->outputFields());
    // Set only once the cursor is open: if preparing, binding or opening throws, the query still
    // counts as closed and open() can be tried again.
    m_fetchState = FetchState::Partial;
    fetchRows(chunkSize);
    announceRows(0);
    // Assigned directly, so currentRowChanged is not emitted; listeners learn of the first row
    // from opened().
    m_currentRow = isEmpty() ? -1 : 0;
    emit opened();
}

void Query::close() {
    if (!isOpen())
        return;
    m_statement.reset();
    m_store.clear();
    m_fetchState = FetchState::Closed;
    m_currentRow = -1;
    m_readCancelled = false;
    emit closed();
}

AffectedRecords Query::execSql() {
    if (m_sql.isEmpty())
        throw ErrorExplanation::emptyStatement();
    const DatabaseWait waiting;
    // A statement local to this call: m_statement, its cursor and the buffered rows stay as they
    // are.
    PreparedStatement statement(m_transaction, m_sql);
    if (statement.isSelect())
        throw DatabaseError(QStringLiteral("use Open for a Select Statement"));
    statement.bind(m_params);
    statement.execute();
    return statement.affectedRecords();
}

int Query::fetchRows(int maxRows, const QDeadlineTimer& deadline) {
    if (m_fetchState != FetchState::Partial)
        return 0;
    bool atEnd = false;
    const int fetched = m_statement->fetchInto(m_store, maxRows, deadline, &atEnd);
    // Fewer rows than maxRows may only mean that the deadline passed, so atEnd alone decides
    // completion.
    if (atEnd) {
        m_statement->closeCursor();
        m_fetchState = FetchState::Complete;
        // Memory kept from rows read before the dataset was opened anew, and not taken again.
        m_store.trim();
    }
    return fetched;
}

void Query::announceRows(int firstRow) {
    if (rowCount() > firstRow)
        emit rowsFetched(firstRow, rowCount() - firstRow);
}

int Query::fetchMore() {
    if (m_fetchState != FetchState::Partial)
        return 0;
    const DatabaseWait waiting;
    const int firstRow = rowCount();
    fetchRows(chunkSize);
    announceRows(firstRow);
    return rowCount() - firstRow;
}

bool Query::fetchAll() {
    // Cleared before the early return, so that readCancelled() doesn't report an earlier read.
    m_readCancelled = false;
    if (m_fetchState != FetchState::Partial)
        return true;
    m_readCancelled = !LongRead(*this).run();
    return !m_readCancelled;
}

int Query::findRow(const std::function<bool(int row)>& matches, const std::function<bool()>& matchBeyond) {
    m_readCancelled = false;
    for (int row = 0; row < rowCount(); ++row) {
        if (matches(row))
            return row;
    }
    // matchBeyond is asked only while rows remain unread; a complete buffer has already given the
    // answer.
    if (m_fetchState != FetchState::Partial || (matchBeyond && !matchBeyond()))
        return -1;
    int found = -1;
    LongRead read(*this, [&](int firstRow) {
        for (int row = firstRow; row < rowCount(); ++row) {
            if (matches(row)) {
                found = row;
                return true;
            }
        }
        return false;
    });
    m_readCancelled = !read.run();
    return m_readCancelled ? -1 : found;
}

int Query::fieldIndex(const QString& name) const {
    const QString wanted = name.trimmed();
    // Of fields with the same name, the first wins.
    for (int i = 0; i < fieldCount(); ++i) {
        if (fieldName(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Query::requireField(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

void Query::requireOpen() const {
    if (!isOpen())
        throw ErrorExplanation::closedDataset();
}

void Query::setCurrentRow(int row) {
    // Also covers an empty dataset: first() asks for row 0 and last() for row -1, and both are
    // ignored.
    if (!isOpen() || row < 0 || row >= rowCount() || row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
}

void Query::first() {
    requireOpen();
    setCurrentRow(0);
}

void Query::last() {
    requireOpen();
    fetchAll();
    // Counted after the read: with 2500 rows this is row 2499, or row 1799 if cancelled after
    // 1800.
    setCurrentRow(rowCount() - 1);
}

bool Query::isNull(int row, int field) const {
    return m_store.isNull(row, field);
}

QString Query::displayText(int row, int field) const {
    if (m_store.isNull(row, field))
        return QString();
    // Holds a value that the store keeps in parts, so it must outlive the formatting below.
    std::string joined;
    return FieldCodec::displayText(this->field(field), m_store.raw(row, field, joined), codec());
}

QVariant Query::value(int row, int field) const {
    return FieldCodec::value(m_store, row, field, codec());
}

QString Query::currentText(int field) const {
    // Accepts the -1 that fieldIndex() gives for an unknown name; displayText() itself checks no
    // range.
    if (m_currentRow < 0 || field < 0 || field >= fieldCount())
        return QString();
    return displayText(m_currentRow, field);
}
