#pragma once

#include "Query.h"

#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class RowStore;
class Transaction;

// A search that the server answers for a dataset over one whole table (`select * from <table>`),
// whose order is the table's natural order, so that a search over rows not read yet need not read
// them. It matches exactly as RecordMatcher does, or not at all: where the server would compare
// otherwise (a character set that UPPER does not fold as the client does, or not for this value, a
// column of its own collation, a type it converts another way, a value it cannot take, a
// case-insensitive text without an index on its upper case), canAnswer() is false and the client
// searches. Typed values always travel as parameters.
class ServerSearch {
public:
    // `fields` are the dataset's field positions, one for each value.
    ServerSearch(Query& query, const QList<int>& fields, const QVariantList& values, Query::LocateOptions options);

    bool canAnswer() const { return m_canAnswer; }
    // Whether any record matches. Only when canAnswer().
    bool anyMatches();
    // The first matching record in the dataset's order, every field as the dataset reads it, into
    // `store`; false when none matches. Only when canAnswer().
    bool firstMatch(RowStore& store);
    // The different stored texts of `field` among the matching records, as the connection sends them.
    // Only when canAnswer().
    QByteArrayList distinctTexts(int field);
    // For a search by the beginning of one text in any case: the upper cases of `field`'s texts among the matching
    // records, as the connection sends them, read along the index on the upper case in the order of its keys, a step
    // each; the texts that begin with one found (itself with trailing blanks among them) are passed over, so that the
    // records between are not visited. A text of characters below the blank right after such a
    // beginning may be passed over too. Nothing when there are more than `limit` or `field` has no
    // such index. Only when canAnswer().
    std::optional<QByteArrayList> upperCaseTexts(int field, int limit);

    // The table of a single-table `select * from <table>`; empty for any other text.
    static QString tableOf(const QString& sql);

private:
    struct Column {
        QString characterSet;
        int characterLength = 0;
        bool defaultCollation = false;
        bool fixedLength = false;
    };
    // What the server's catalogue says of the table: its columns, and the expressions of its indexes
    // on the upper case of one, without blanks or quotes. Empty columns for a view or a procedure.
    struct Table {
        QString name;
        QMap<QString, Column> columns;
        QStringList upperIndexes;
    };

    void build(const QList<int>& fields, const QVariantList& values, Query::LocateOptions options);
    // False when the server cannot decide this key as the client does.
    bool addKey(int field, const QString& value, Query::LocateOptions options);
    bool addText(int field, const QString& value, Query::LocateOptions options);
    QString parameter(const QVariant& value);
    // The description of the dataset's table, read once while the dataset stays open.
    static std::shared_ptr<const Table> describedTable(Query& query, const QString& name);
    static std::shared_ptr<const Table> describe(Transaction* transaction, const QString& name);
    bool hasUpperIndex(const QString& column) const;
    QString statementFor(const QString& selectList, const QStringList& conditions,
                         const QString& order = QString()) const;

    Query& m_query;
    QString m_table;
    bool m_canAnswer = false;
    // A key that no record can match: the answer is known without asking.
    bool m_matchesNothing = false;
    std::shared_ptr<const Table> m_description;
    QStringList m_conditions;
    QVariantMap m_params;
    // A beginning in any case, the server's expression for it in upper case, and its field.
    QString m_upperBeginning;
    int m_upperBeginningField = -1;
};
