#pragma once

#include "Query.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <string>
#include <vector>

// Decides whether a row of a query matches typed values for some of its fields, as locate() and
// lookup() match. A text field matches when its text, trailing blanks removed, equals the value,
// trailing blanks removed; with PartialKey when its text begins with the value; CaseInsensitive
// compares both in upper case. Other fields match when their display text equals the value. A null
// field never matches, and naming no field matches every row.
//
// Text of a single-byte character set is compared as the stored bytes, through an upper-case table
// of the code page, so that a search over a million rows decodes none of them.
class RecordMatcher {
public:
    // Throws the query's field-not-found error for a name that is not one of its fields, and
    // DatabaseError when the number of values is not the number of names.
    RecordMatcher(const Query& query, const QString& keyFields, const QVariantList& keyValues,
                  Query::LocateOptions options);

    bool matches(int row) const;

    // The names of a ";"-separated field list; the empty list names none.
    static QStringList fieldNames(const QString& list);

private:
    enum class Comparison { Bytes, Text, Integer, DisplayText, Never };
    struct Key {
        int field;
        Comparison comparison;
        QByteArray bytes;   // Bytes: the encoded value, as the options prepare it
        QString text;       // Text, DisplayText: the value, as the options prepare it
        qint64 integer = 0; // Integer
    };

    Key makeKey(int field, const QString& value) const;
    bool matchesBytes(const Key& key, int row) const;
    bool matchesText(const Key& key, int row) const;
    bool matchesInteger(const Key& key, int row) const;

    const Query& m_query;
    bool m_partial;
    bool m_caseInsensitive;
    // Byte to its upper-case byte in the connection's single-byte code page.
    std::array<unsigned char, 256> m_upper{};
    // A stored text in parts, joined to be compared.
    mutable std::string m_joined;
    std::vector<Key> m_keys;
};
