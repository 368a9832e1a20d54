#pragma once

#include <QString>
#include <array>

class Query;
class QCollator;

// The incremental locator: the row whose text in one field comes first, in Russian alphabetical
// order regardless of letter case, among those at or after a typed text; the last row in that
// order when every text comes before it. It reads the whole dataset. A single-byte character set
// is compared as the stored bytes through a table of each byte's place in that order, so that a
// search over a million rows stays quick enough for every keystroke.
class NameLocator {
public:
    // -1 when the dataset has no row with a text in `field`.
    static int nearestRow(Query& query, int field, const QString& text);

private:
    using ByteOrder = std::array<unsigned short, 256>;
    static ByteOrder byteOrder(const Query& query, const QCollator& collator);
    static int nearestByBytes(const Query& query, int field, const QByteArray& text, const ByteOrder& order);
    static int nearestByText(const Query& query, int field, const QString& text, const QCollator& collator);
};
