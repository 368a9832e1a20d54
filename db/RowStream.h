#pragma once

#include "FieldInfo.h"
#include "RowStore.h"

#include <QList>
#include <QString>
#include <memory>

class PreparedStatement;
class Transaction;

// The rows of a query read forward once, a chunk at a time, holding only the chunk read last: for
// writing out a table of any size in the memory of one chunk, where a dataset would keep every row.
class RowStream {
public:
    static constexpr int chunkSize = 1000;

    // Prepares the statement and opens its cursor; throws DatabaseError.
    RowStream(Transaction* transaction, const QString& sql);
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    const QList<FieldInfo>& fields() const;
    // Reads the next chunk in place of the one before; false when no rows were left.
    bool readChunk();
    // The chunk read last.
    const RowStore& rows() const { return m_rows; }

private:
    std::unique_ptr<PreparedStatement> m_statement;
    RowStore m_rows;
    bool m_atEnd = false;
};
