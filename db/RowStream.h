#pragma once

#include "FieldInfo.h"
#include "RowStore.h"

#include <QList>
#include <QString>
#include <future>
#include <memory>

class PreparedStatement;
class Transaction;

// The rows of a query read forward once, a chunk at a time, holding only two chunks: the one read
// last, which the caller writes out, and the next, which a worker thread reads meanwhile. For
// writing out a table of any size in the memory of two chunks, where a dataset would keep every
// row, in about the time that reading alone takes. The worker is the only one to call the database
// while it reads, so the calls still come one at a time; nothing else may use the transaction
// while a stream is open.
class RowStream {
public:
    static constexpr int chunkSize = 1000;

    // Prepares the statement and opens its cursor; throws DatabaseError.
    RowStream(Transaction* transaction, const QString& sql);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    const QList<FieldInfo>& fields() const;
    // Hands over the next chunk in place of the one before, and starts reading the one after it;
    // false when no rows were left. Throws the read's DatabaseError.
    bool readChunk();
    // The chunk handed over last.
    const RowStore& rows() const { return m_chunks[m_shown]; }

private:
    void readAhead();

    std::unique_ptr<PreparedStatement> m_statement;
    RowStore m_chunks[2];
    int m_shown = 0;
    bool m_atEnd = false;
    // The worker's read into the chunk not shown; made last, so that it is waited for first.
    std::future<bool> m_next;
};
