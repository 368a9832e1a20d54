#pragma once

#include <QByteArrayList>
#include <QCollator>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Query;
class ServerSearch;
class TextCodec;

// The incremental locator: the row whose text in one field comes first, in Russian alphabetical
// order regardless of letter case, among those at or after a typed text; the last row in that
// order when every text comes before it. Over rows not all read, where some text begins with the
// typed one and the server can find those texts as the order sees them (an index on the field's upper
// case, a character set that it folds as the client does), the server gives them and the rows are
// read only up to the nearest. Otherwise it reads the whole dataset (a long read that the user may
// cancel), then keeps the rows in that order until the dataset is read anew, and answers every
// further text by halving. A single-byte character set is compared as the stored bytes through a
// table of each byte's place in that order, so that ordering a million rows decodes none of them.
class NameLocator {
public:
    NameLocator();
    ~NameLocator();
    NameLocator(const NameLocator&) = delete;
    NameLocator& operator=(const NameLocator&) = delete;

    // -1 when the dataset has no row with a text in `field`, or when the user cancelled its
    // reading (the query's readCancelled() says so).
    int nearest(Query& query, int field, const QString& text);
    // The same with a locator of its own, which orders the rows for this one text.
    static int nearestRow(Query& query, int field, const QString& text);

private:
    // A text as places in the locator's order, compared unit by unit, the shorter first.
    using Places = std::vector<unsigned short>;

    // Over rows not all read, the server gives the texts that begin with the typed one, and the rows
    // are read only up to the nearest; nullopt where it cannot decide as the locator does.
    std::optional<int> nearestByServer(Query& query, int field, const QString& text);
    using Searches = std::vector<std::unique_ptr<ServerSearch>>;
    // The typed text's forms in upper case, one for each upper case of the characters that share
    // each typed character's place; nullopt for a character outside the code page or too many forms.
    std::optional<QStringList> upperCaseForms(const TextCodec& codec, const Places& places) const;
    // The texts among which the server's searches for the typed text's forms hold the nearest.
    QByteArrayList candidates(Query& query, const Searches& searches, int field, qsizetype typedLength);
    static QByteArrayList allTexts(const Searches& searches, int field);
    // Whether each character of the code page and its upper case share a place.
    bool upperCaseKeepsPlaces(const TextCodec& codec) const;
    bool isCurrent(const Query& query, int field) const;
    void order(const Query& query, int field);
    void orderBytes(const Query& query, int field);
    void orderTexts(const Query& query, int field);
    // Each byte's character and place in the connection's code page.
    void placeBytes(const TextCodec& codec);
    Places placesOf(const QString& text) const;
    // Negative, zero or positive as the stored bytes sort before, equal to or after the places.
    int compareBytes(std::string_view stored, const Places& places) const;
    int compareBytes(std::string_view left, std::string_view right) const;
    // The row's text as stored; `joined` holds it when it is stored in parts.
    std::string_view storedText(int row, std::string& joined) const;

    QPointer<const Query> m_query;
    int m_field = -1;
    int m_rows = -1;
    bool m_stale = true;
    QMetaObject::Connection m_reopened;
    QMetaObject::Connection m_closed;

    QCollator m_collator;
    bool m_byBytes = false;
    // Each byte's character in the connection's code page, and its place: odd numbers, so that a
    // typed character outside the code page can take the even place between two of them.
    std::array<QString, 256> m_characters;
    std::array<unsigned short, 256> m_places{};
    // The bytes in the locator's order.
    std::array<unsigned char, 256> m_bytesInOrder{};
    // The rows with a text, in the locator's order; rows of equal texts in their dataset order.
    std::vector<int> m_rowsInOrder;
    // Without bytes to compare: each row's sort key, in the same order.
    std::vector<QCollatorSortKey> m_keysInOrder;
};
