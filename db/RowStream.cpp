#include "RowStream.h"

#include "DatabaseWait.h"
#include "PreparedStatement.h"

#include <QDeadlineTimer>

RowStream::RowStream(Transaction* transaction, const QString& sql) {
    const DatabaseWait waiting;
    m_statement = std::make_unique<PreparedStatement>(transaction, sql);
    m_statement->bind({});
    m_statement->openCursor();
}

RowStream::~RowStream() = default;

const QList<FieldInfo>& RowStream::fields() const {
    return m_statement->outputFields();
}

bool RowStream::readChunk() {
    // The store keeps its memory when it is emptied: every chunk reuses the pages of the first.
    m_rows.reset(m_statement->outputFields());
    if (m_atEnd)
        return false;
    const DatabaseWait waiting;
    const int fetched = m_statement->fetchInto(m_rows, chunkSize, QDeadlineTimer(QDeadlineTimer::Forever), &m_atEnd);
    if (m_atEnd)
        m_statement->closeCursor();
    return fetched > 0;
}
