#include "NameLocator.h"

#include "Query.h"
#include "RowStore.h"
#include "ServerSearch.h"
#include "TextCodec.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

// Places of a text's first characters packed into numbers that sort as they do: nine bits a place
// (the odd places reach 511), seven places a number, a text that ends early padded with zeros, which
// sort first. Names rarely share their first 21 characters, so ordering a million rows mostly
// compares numbers.
constexpr int placesPerKey = 7;
constexpr int bitsPerPlace = 9;
constexpr std::size_t keyNumbers = 3;

// The first of [0, size) for which `before` is false; `before` holds for a beginning of the range.
template <typename Before> std::size_t partitionPoint(std::size_t size, Before&& before) {
    std::size_t low = 0;
    std::size_t high = size;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (before(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::string_view bytesOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::string_view withoutTrailingBlanks(std::string_view bytes) {
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.remove_suffix(1);
    return bytes;
}

// Beyond so many different names beginning with the typed text, reading them all is the quicker.
constexpr int maxUpperCases = 1000;
// Beyond so many forms of the typed text in upper case, the rows are read instead.
constexpr qsizetype maxForms = 16;
constexpr Query::LocateOptions anyCaseBeginning =
    Query::LocateOption::PartialKey | Query::LocateOption::CaseInsensitive;

} // namespace

NameLocator::NameLocator() : m_collator(QLocale(QLocale::Russian, QLocale::Russia)) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

NameLocator::~NameLocator() {
    QObject::disconnect(m_reopened);
    QObject::disconnect(m_closed);
}

int NameLocator::nearestRow(Query& query, int field, const QString& text) {
    NameLocator locator;
    return locator.nearest(query, field, text);
}

int NameLocator::nearest(Query& query, int field, const QString& text) {
    if (query.fetchState() == Query::FetchState::Partial && field >= 0 && field < query.fieldCount()) {
        if (const std::optional<int> row = nearestByServer(query, field, text))
            return *row;
    }
    if (!query.fetchAll() || field < 0 || field >= query.fieldCount())
        return -1;
    if (!isCurrent(query, field))
        order(query, field);
    const std::size_t size = m_rowsInOrder.size();
    if (size == 0)
        return -1;

    std::size_t index = 0;
    if (m_byBytes) {
        const Places places = placesOf(text);
        std::string joined;
        index = partitionPoint(
            size, [&](std::size_t i) { return compareBytes(storedText(m_rowsInOrder[i], joined), places) < 0; });
        // Every text comes before the typed one: the first row of the greatest text.
        if (index == size) {
            std::string greatestJoined;
            const std::string_view greatest = storedText(m_rowsInOrder.back(), greatestJoined);
            index = partitionPoint(
                size, [&](std::size_t i) { return compareBytes(storedText(m_rowsInOrder[i], joined), greatest) < 0; });
        }
    } else {
        const QCollatorSortKey key = m_collator.sortKey(text);
        index = partitionPoint(size, [&](std::size_t i) { return m_keysInOrder[i].compare(key) < 0; });
        if (index == size) {
            const QCollatorSortKey& greatest = m_keysInOrder.back();
            index = partitionPoint(size, [&](std::size_t i) { return m_keysInOrder[i].compare(greatest) < 0; });
        }
    }
    return m_rowsInOrder[index];
}

std::optional<int> NameLocator::nearestByServer(Query& query, int field, const QString& text) {
    const TextCodec& codec = query.codec();
    if (query.field(field).type != FieldType::Text || !codec.isSingleByte() || text.isEmpty())
        return std::nullopt;
    // The locator's own order, without the rows ordered: they are not all read.
    m_stale = true;
    placeBytes(codec);
    if (!upperCaseKeepsPlaces(codec))
        return std::nullopt;
    const std::optional<QStringList> forms = upperCaseForms(codec, placesOf(text));
    if (!forms)
        return std::nullopt;
    Searches searches;
    for (const QString& form : *forms) {
        searches.push_back(
            std::make_unique<ServerSearch>(query, QList<int>{field}, QVariantList{form}, anyCaseBeginning));
        if (!searches.back()->canAnswer())
            return std::nullopt;
    }
    // Texts that begin with the typed one come at it and straight after it in the locator's order:
    // the least of them is the nearest. Without any, the nearest lies among all the rows.
    const QByteArrayList texts = candidates(query, searches, field, text.size());
    if (texts.isEmpty())
        return std::nullopt;
    const QByteArray* least = &texts.first();
    for (const QByteArray& each : texts) {
        if (compareBytes(bytesOf(each), bytesOf(*least)) < 0)
            least = &each;
    }
    const std::string_view nearestText = bytesOf(*least);
    const RowStore& rows = query.rows();
    std::string joined;
    // Rows of texts that the order holds equal: the first in the dataset's order.
    const int row = query.findRow([&](int row) {
        return !rows.isNull(row, field) && compareBytes(rows.raw(row, field, joined), nearestText) == 0;
    });
    return row;
}

std::optional<QStringList> NameLocator::upperCaseForms(const TextCodec& codec, const Places& places) const {
    // A place holds a letter in both cases, and sometimes more (the blank and the no-break space):
    // the server is asked for each upper case of each place.
    QStringList forms = {QString()};
    for (const unsigned short place : places) {
        // A character outside the code page: no text holds it.
        if (place % 2 == 0)
            return std::nullopt;
        QStringList uppers;
        for (int byte = 0; byte < 256; ++byte) {
            const QString upper = m_characters[byte].toUpper();
            if (m_places[byte] == place && codec.encode(upper).size() == 1 && !uppers.contains(upper))
                uppers.append(upper);
        }
        if (uppers.isEmpty() || forms.size() * uppers.size() > maxForms)
            return std::nullopt;
        QStringList longer;
        for (const QString& form : std::as_const(forms)) {
            for (const QString& upper : std::as_const(uppers))
                longer.append(form + upper);
        }
        forms = longer;
    }
    return forms;
}

QByteArrayList NameLocator::allTexts(const Searches& searches, int field) {
    QByteArrayList texts;
    for (const auto& search : searches)
        texts += search->distinctTexts(field);
    return texts;
}

QByteArrayList NameLocator::candidates(Query& query, const Searches& searches, int field, qsizetype typedLength) {
    // Along the index, the upper cases of the texts that begin with the typed one; the nearest text
    // begins with the least of them as the order sees it (a text that goes on from it with a
    // character before the blank may come before it with its trailing blanks). The upper cases that
    // begin so give its forms as bytes, and only the texts that begin with those are read.
    QByteArrayList upperCases;
    for (const auto& search : searches) {
        const std::optional<QByteArrayList> found = search->upperCaseTexts(field, maxUpperCases);
        if (!found)
            return allTexts(searches, field);
        upperCases += *found;
    }
    if (upperCases.isEmpty())
        return {};
    std::string_view least = withoutTrailingBlanks(bytesOf(upperCases.first()));
    for (const QByteArray& each : std::as_const(upperCases)) {
        const std::string_view upper = withoutTrailingBlanks(bytesOf(each));
        if (compareBytes(upper, least) < 0)
            least = upper;
    }
    if (least.size() < static_cast<std::size_t>(typedLength))
        return allTexts(searches, field);
    QSet<QByteArray> forms;
    for (const QByteArray& each : std::as_const(upperCases)) {
        const std::string_view beginning = bytesOf(each).substr(0, least.size());
        if (beginning.size() == least.size() && compareBytes(beginning, least) == 0)
            forms.insert(QByteArray(beginning.data(), static_cast<qsizetype>(beginning.size())));
    }
    QByteArrayList texts;
    for (const QByteArray& form : std::as_const(forms)) {
        ServerSearch narrower(query, {field}, {query.codec().decode(form.constData(), form.size())}, anyCaseBeginning);
        if (!narrower.canAnswer())
            return allTexts(searches, field);
        texts += narrower.distinctTexts(field);
    }
    return texts;
}

bool NameLocator::upperCaseKeepsPlaces(const TextCodec& codec) const {
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray upper = codec.encode(m_characters[byte].toUpper());
        if (upper.size() == 1 && codec.decode(upper.constData(), 1) == m_characters[byte].toUpper() &&
            m_places[static_cast<unsigned char>(upper.at(0))] != m_places[byte])
            return false;
    }
    return true;
}

bool NameLocator::isCurrent(const Query& query, int field) const {
    return !m_stale && m_query == &query && m_field == field && m_rows == query.rowCount();
}

void NameLocator::order(const Query& query, int field) {
    QObject::disconnect(m_reopened);
    QObject::disconnect(m_closed);
    // A dataset opened anew may hold other rows in the same number.
    m_reopened = QObject::connect(&query, &Query::opened, [this] { m_stale = true; });
    m_closed = QObject::connect(&query, &Query::closed, [this] { m_stale = true; });
    m_query = &query;
    m_field = field;
    m_rows = query.rowCount();
    m_stale = false;
    m_rowsInOrder.clear();
    m_keysInOrder.clear();
    m_byBytes = query.field(field).type == FieldType::Text && query.codec().isSingleByte();
    if (m_byBytes)
        orderBytes(query, field);
    else
        orderTexts(query, field);
}

void NameLocator::orderBytes(const Query& query, int field) {
    placeBytes(query.codec());
    struct Entry {
        std::array<std::uint64_t, keyNumbers> key;
        int row;
        // Longer than the numbers hold: equal numbers do not make equal texts.
        bool longer;
    };
    const RowStore& rows = query.rows();
    std::string joined;
    std::string otherJoined;
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(query.rowCount()));
    for (int row = 0; row < query.rowCount(); ++row) {
        if (rows.isNull(row, field))
            continue;
        const std::string_view stored = rows.raw(row, field, joined);
        Entry entry{{}, row, stored.size() > keyNumbers * placesPerKey};
        std::size_t at = 0;
        for (std::uint64_t& number : entry.key) {
            for (int i = 0; i < placesPerKey; ++i, ++at)
                number = number << bitsPerPlace |
                         (at < stored.size() ? m_places[static_cast<unsigned char>(stored[at])] : 0u);
        }
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.key != b.key)
            return a.key < b.key;
        // The same beginning: a text that ends with it comes first.
        if (a.longer != b.longer)
            return !a.longer;
        const int order =
            a.longer ? compareBytes(rows.raw(a.row, field, joined), rows.raw(b.row, field, otherJoined)) : 0;
        return order != 0 ? order < 0 : a.row < b.row;
    });
    m_rowsInOrder.reserve(entries.size());
    for (const Entry& entry : entries)
        m_rowsInOrder.push_back(entry.row);
}

void NameLocator::orderTexts(const Query& query, int field) {
    std::vector<std::pair<QCollatorSortKey, int>> entries;
    for (int row = 0; row < query.rowCount(); ++row) {
        if (!query.isNull(row, field))
            entries.emplace_back(m_collator.sortKey(query.displayText(row, field)), row);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    for (auto& [key, row] : entries) {
        m_keysInOrder.push_back(std::move(key));
        m_rowsInOrder.push_back(row);
    }
}

void NameLocator::placeBytes(const TextCodec& codec) {
    for (int byte = 0; byte < 256; ++byte) {
        const char stored = static_cast<char>(byte);
        m_characters[byte] = codec.decode(&stored, 1);
    }
    std::iota(m_bytesInOrder.begin(), m_bytesInOrder.end(), 0);
    std::stable_sort(m_bytesInOrder.begin(), m_bytesInOrder.end(),
                     [&](int a, int b) { return m_collator.compare(m_characters[a], m_characters[b]) < 0; });
    // Characters that the collator holds equal (a letter in either case) share a place.
    unsigned short place = 1;
    for (std::size_t i = 0; i < m_bytesInOrder.size(); ++i) {
        if (i > 0 && m_collator.compare(m_characters[m_bytesInOrder[i - 1]], m_characters[m_bytesInOrder[i]]) != 0)
            place += 2;
        m_places[m_bytesInOrder[i]] = place;
    }
}

NameLocator::Places NameLocator::placesOf(const QString& text) const {
    Places places;
    places.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar character : text) {
        // The first byte whose character does not sort before the typed one.
        const std::size_t at = partitionPoint(m_bytesInOrder.size(), [&](std::size_t i) {
            return m_collator.compare(m_characters[m_bytesInOrder[i]], QString(character)) < 0;
        });
        if (at == m_bytesInOrder.size()) {
            places.push_back(static_cast<unsigned short>(m_places[m_bytesInOrder.back()] + 1));
            continue;
        }
        const unsigned short place = m_places[m_bytesInOrder[at]];
        // A character of the code page, or one that sorts as it does, takes its place; any other
        // character the place just before it.
        const bool same = m_collator.compare(m_characters[m_bytesInOrder[at]], QString(character)) == 0;
        places.push_back(same ? place : static_cast<unsigned short>(place - 1));
    }
    return places;
}

int NameLocator::compareBytes(std::string_view stored, const Places& places) const {
    const std::size_t common = std::min(stored.size(), places.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned short place = m_places[static_cast<unsigned char>(stored[i])];
        if (place != places[i])
            return place < places[i] ? -1 : 1;
    }
    return stored.size() == places.size() ? 0 : (stored.size() < places.size() ? -1 : 1);
}

int NameLocator::compareBytes(std::string_view left, std::string_view right) const {
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned short leftPlace = m_places[static_cast<unsigned char>(left[i])];
        const unsigned short rightPlace = m_places[static_cast<unsigned char>(right[i])];
        if (leftPlace != rightPlace)
            return leftPlace < rightPlace ? -1 : 1;
    }
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

std::string_view NameLocator::storedText(int row, std::string& joined) const {
    return m_query->rows().raw(row, m_field, joined);
}
