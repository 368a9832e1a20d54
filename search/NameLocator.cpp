#include "NameLocator.h"

#include "Query.h"
#include "TextCodec.h"

#include <QCollator>
#include <algorithm>
#include <numeric>

namespace {

QCollator nameCollator() {
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

int NameLocator::nearestRow(Query& query, int field, const QString& text) {
    query.fetchAll();
    if (field < 0 || field >= query.fieldCount())
        return -1;
    const QCollator collator = nameCollator();
    const TextCodec& codec = query.codec();
    if (query.field(field).type == FieldType::Text && codec.isSingleByte()) {
        const QByteArray bytes = codec.encode(text);
        if (codec.decode(bytes.constData(), bytes.size()) == text)
            return nearestByBytes(query, field, bytes, byteOrder(query, collator));
    }
    return nearestByText(query, field, text, collator);
}

NameLocator::ByteOrder NameLocator::byteOrder(const Query& query, const QCollator& collator) {
    const TextCodec& codec = query.codec();
    std::array<QString, 256> characters;
    for (int byte = 0; byte < 256; ++byte) {
        const char stored = static_cast<char>(byte);
        characters[byte] = codec.decode(&stored, 1);
    }
    std::array<int, 256> sorted;
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](int a, int b) { return collator.compare(characters[a], characters[b]) < 0; });
    // Characters that the collator holds equal (a letter in either case) share a place.
    ByteOrder order{};
    unsigned short place = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && collator.compare(characters[sorted[i - 1]], characters[sorted[i]]) != 0)
            ++place;
        order[sorted[i]] = place;
    }
    return order;
}

int NameLocator::nearestByBytes(const Query& query, int field, const QByteArray& text, const ByteOrder& order) {
    const auto compare = [&order](std::string_view a, std::string_view b) {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < common; ++i) {
            const unsigned short left = order[static_cast<unsigned char>(a[i])];
            const unsigned short right = order[static_cast<unsigned char>(b[i])];
            if (left != right)
                return left < right ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    };
    const std::string_view wanted(text.constData(), static_cast<std::size_t>(text.size()));
    int nearest = -1;
    int last = -1;
    std::string_view nearestText;
    std::string_view lastText;
    for (int row = 0; row < query.rowCount(); ++row) {
        if (query.isNull(row, field))
            continue;
        const std::string_view stored = query.rows().raw(row, field);
        if (compare(stored, wanted) >= 0 && (nearest < 0 || compare(stored, nearestText) < 0)) {
            nearest = row;
            nearestText = stored;
        }
        if (last < 0 || compare(stored, lastText) > 0) {
            last = row;
            lastText = stored;
        }
    }
    return nearest >= 0 ? nearest : last;
}

int NameLocator::nearestByText(const Query& query, int field, const QString& text, const QCollator& collator) {
    int nearest = -1;
    int last = -1;
    QString nearestText;
    QString lastText;
    for (int row = 0; row < query.rowCount(); ++row) {
        if (query.isNull(row, field))
            continue;
        const QString stored = query.displayText(row, field);
        if (collator.compare(stored, text) >= 0 && (nearest < 0 || collator.compare(stored, nearestText) < 0)) {
            nearest = row;
            nearestText = stored;
        }
        if (last < 0 || collator.compare(stored, lastText) > 0) {
            last = row;
            lastText = stored;
        }
    }
    return nearest >= 0 ? nearest : last;
}
