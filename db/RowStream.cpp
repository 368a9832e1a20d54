#include "RowStream.h"

#include "DatabaseWait.h"
#include "PreparedStatement.h"

#include <QDeadlineTimer>

RowStream::RowStream(Transaction* transaction, const QString& sql) {
    const DatabaseWait waiting;
    m_statement = std::make_unique<PreparedStatement>(transaction, sql);
    m_statement->bind({});
    m_statement->openCursor();
    readAhead();
}

RowStream::~RowStream() {
    if (m_next.valid())
        m_next.wait();
}

const QList<FieldInfo>& RowStream::fields() const {
    return m_statement->outputFields();
}

void RowStream::readAhead() {
    RowStore& chunk = m_chunks[1 - m_shown];
    // A store keeps its memory when it is emptied: every chunk reuses the pages of the first two.
    chunk.reset(m_statement->outputFields());
    if (m_atEnd)
        return;
    m_next = std::async(std::launch::async, [this, &chunk] {
        bool atEnd = false;
        const int fetched = m_statement->fetchInto(chunk, chunkSize, QDeadlineTimer(QDeadlineTimer::Forever), &atEnd);
        if (atEnd)
            m_statement->closeCursor();
        m_atEnd = atEnd;
        return fetched > 0;
    });
}

bool RowStream::readChunk() {
    bool read = false;
    if (m_next.valid()) {
        const DatabaseWait waiting;
        read = m_next.get();
    }
    // The chunk not shown is empty when nothing was read into it.
    m_shown = 1 - m_shown;
    if (read)
        readAhead();
    return read;
}
