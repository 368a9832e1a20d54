#pragma once

#include "AffectedRecords.h"
#include "FieldInfo.h"
#include "RowStore.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>

class LongRead;
class Transaction;
class TextCodec;
class PreparedStatement;

// A buffered, read-only dataset over one SQL text. Opening fetches the first chunk of rows;
// moving to the last row and searching read on as far as they need, in slices (LongRead) that the
// user may cancel: what was read stays read. It has one current row, which every view on the same
// data source shares.
class Query : public QObject {
    Q_OBJECT
public:
    enum class FetchState { Closed, Partial, Complete };
    static constexpr int chunkSize = 1000;
    enum class LocateOption { PartialKey = 0x1, CaseInsensitive = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    explicit Query(Transaction* transaction, QObject* parent = nullptr);
    ~Query() override;

    Transaction* transaction() const { return m_transaction; }

    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    // Binds a value to the named parameter `:name` of the text; values travel as text.
    void setParam(const QString& name, const QVariant& value);

    // Opening an open query does nothing. Throws DatabaseError.
    void open();
    // The rows' memory stays for the next opening (a refresh reads into it); the query's end frees it.
    void close();
    bool isOpen() const { return m_fetchState != FetchState::Closed; }
    // Runs a statement that returns no rows; returns what it did.
    AffectedRecords execSql();

    FetchState fetchState() const { return m_fetchState; }
    // Fetches the next chunk; returns the number of rows added.
    int fetchMore();
    // Reads to the end; false when the user cancelled first.
    bool fetchAll();
    // Whether the latest read on (fetchAll, last, locate, lookup) was cancelled before its end.
    bool readCancelled() const { return m_readCancelled; }

    int fieldCount() const { return static_cast<int>(m_store.fields().size()); }
    const FieldInfo& field(int index) const { return m_store.fields().at(index); }
    QString fieldName(int index) const { return field(index).name; }
    // Case-insensitive, as field names are; -1 when there is no such field.
    int fieldIndex(const QString& name) const;
    // Throws the dataset's field-not-found error.
    int requireField(const QString& name) const;

    int rowCount() const { return m_store.rowCount(); }
    bool isEmpty() const { return m_store.rowCount() == 0; }
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    // Both throw on a closed query. last() cancelled stands on the last row read.
    void first();
    void last();

    bool isNull(int row, int field) const;
    // Null as empty text, DATE as dd.MM.yyyy.
    QString displayText(int row, int field) const;
    QVariant value(int row, int field) const;
    // The display text of a field of the current row; empty without one.
    QString currentText(int field) const;

    // Searching by the values of fields named in a ";"-separated list (RecordMatcher gives the rules).
    // locate() makes the first matching row current, reading on as far as it needs; false (no match,
    // or the read cancelled: readCancelled()) leaves the current row. lookup() moves nothing: the
    // result field's value (a QVariantList for several fields), or null (QVariant::fromValue(nullptr))
    // for a null field, no match or no result field; never an invalid QVariant. Both throw the
    // field-not-found error for a name that is not a field.
    bool locate(const QString& keyFields, const QVariantList& keyValues, LocateOptions options);
    QVariant lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields);

    // The first row that `matches`, reading on as far as needed; -1 when none does or the read was
    // cancelled (readCancelled()). `matchBeyond`, when given, is asked once the rows read hold no
    // match: false says that no row after them matches, and nothing more is read.
    int findRow(const std::function<bool(int row)>& matches, const std::function<bool()>& matchBeyond = {});

    const RowStore& rows() const { return m_store; }
    const TextCodec& codec() const;

signals:
    void opened();
    void closed();
    void rowsFetched(int firstRow, int count);
    void currentRowChanged(int row);

private:
    friend class LongRead;

    void requireOpen() const;
    // Appends up to maxRows rows, stopping early once `deadline` has passed; announces nothing.
    int fetchRows(int maxRows, const QDeadlineTimer& deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Emits rowsFetched for the rows from `firstRow` on, if there are any.
    void announceRows(int firstRow);

    Transaction* m_transaction;
    QString m_sql;
    QVariantMap m_params;
    std::unique_ptr<PreparedStatement> m_statement;
    RowStore m_store;
    FetchState m_fetchState = FetchState::Closed;
    int m_currentRow = -1;
    bool m_readCancelled = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Query::LocateOptions)
