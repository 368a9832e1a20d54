#pragma once

#include "AffectedRecords.h"
#include "FieldInfo.h"

#include <QDeadlineTimer>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

class Transaction;
class RowStore;

// One statement prepared on the server, with its named parameters and its output message.
// The text's `:name` markers are turned into the client's positional markers.
class PreparedStatement {
public:
    // The longest statement text that Firebird 3 prepares, in bytes of the connection character set (its
    // "SQL statement is too long" limit, the same embedded and over the network).
    static constexpr qsizetype maxStatementBytes = 10 * 1024 * 1024;

    // Throws DatabaseError, without sending it, for a text longer than maxStatementBytes.
    PreparedStatement(Transaction* transaction, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    bool isSelect() const;
    // A definition (CREATE, ALTER, DROP ...), which later statements see only once it is committed.
    bool isDefinition() const;
    const QList<FieldInfo>& outputFields() const { return m_fields; }

    void bind(const QVariantMap& params);
    void openCursor();
    // Appends up to maxRows rows of the open cursor to the store, stopping early once the deadline has
    // passed (the clock is read every few rows); returns how many.
    int fetchInto(RowStore& store, int maxRows, const QDeadlineTimer& deadline, bool* atEnd);
    void closeCursor();
    bool hasCursor() const { return m_cursor != nullptr; }
    void execute();
    // After execute(): the statement's kind and the server's counts of the rows it inserted, updated
    // and deleted.
    AffectedRecords affectedRecords() const;

    // After execute(): the output message's values, one a field, as a fetched row's read.
    QVariantList outputValues() const;

    // The text with `:name` markers replaced by `?`, and the names in order.
    static QString translateParameters(const QString& sql, QStringList* names);

private:
    // Rows fetched between two looks at the clock when a fetch must stop at a deadline.
    static constexpr int rowsBetweenClockReads = 16;

    void readFields();
    // Packs the output message's current row into the store.
    void appendRowTo(RowStore& store) const;
    QByteArray blobBytes(const void* blobId) const;

    Transaction* m_transaction;
    QStringList m_paramNames;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    Firebird::IMessageMetadata* m_outputMeta = nullptr;
    Firebird::IMessageMetadata* m_inputMeta = nullptr;
    std::vector<unsigned char> m_input;
    std::vector<unsigned char> m_output;
    unsigned m_type = 0;

    // How a column's value goes into a packed row.
    enum class Packing : unsigned char { Fixed4, Fixed8, Fixed, Float, Varying, Text, TextBlob, Nothing };
    struct Column {
        unsigned sqlType;
        unsigned offset;
        unsigned nullOffset;
        unsigned length;
        int subType;
        // What packing a row needs of the column's field, kept here: reading it from m_fields for
        // every value of every row costs about 2 % of reading a large table.
        Packing packing = Packing::Nothing;
        unsigned storedSize = 0; // of a fixed-size value in the row
    };
    static Packing packingOf(unsigned sqlType, const FieldInfo& field);
    // Sorts the columns by how a row takes their values, with where each fixed-size one goes.
    void planPacking();
    std::vector<Column> m_columns;
    // A fixed-size value's offset in the message and in the row, and its size in the row.
    struct FixedValue {
        unsigned from;
        unsigned to;
        unsigned size;
    };
    std::vector<FixedValue> m_fixed4;
    std::vector<FixedValue> m_fixed8;
    std::vector<FixedValue> m_fixedOther;
    std::vector<FixedValue> m_floats;
    std::vector<int> m_textColumns;
    QList<FieldInfo> m_fields;
    bool m_hasTextBlobs = false;
};
