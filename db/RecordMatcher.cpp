/*
 * Compares rows with a set of key values, doing the costly work once. The constructor resolves the
 * field names, builds an upper-case table and turns each value into a key, whose comparison
 * follows from the field's type and the character set. matches() then tests a row key by key and
 * stops at the first that fails. Stored text is joined in a buffer that successive rows share, so
 * one matcher must not run in two threads at once.
 */
#include "RecordMatcher.h"

#include "DatabaseError.h"
#include "FieldCodec.h"
#include "TextCodec.h"

#include <cstring>

namespace {

QString withoutTrailingBlanks(QString text) {
    qsizetype size = text.size();
    while (size > 0 && text.at(size - 1) == u' ')
        --size;
    text.truncate(size);
    return text;
}

// Returns a view of the same bytes, so nothing is copied for a row.
std::string_view withoutTrailingBlanks(std::string_view bytes) {
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.remove_suffix(1);
    return bytes;
}

} // namespace

QStringList RecordMatcher::fieldNames(const QString& list) {
    // Splitting an empty list would give one empty name, which is no field.
    return list.isEmpty() ? QStringList() : list.split(u';');
}

RecordMatcher::RecordMatcher(const Query& query, const QString& keyFields, const QVariantList& keyValues,
                             Query::LocateOptions options)
    : m_query(query), m_partial(options.testFlag(Query::LocateOption::PartialKey)),
      m_caseInsensitive(options.testFlag(Query::LocateOption::CaseInsensitive)) {
    const QStringList names = fieldNames(keyFields);
    QList<int> fields;
    for (const QString& name : names)
        fields.append(query.requireField(name));
    if (keyValues.size() != fields.size())
        throw DatabaseError(
            QStringLiteral("%1 key fields are named but %2 values are given").arg(fields.size()).arg(keyValues.size()));

    const TextCodec& codec = query.codec();
    for (int byte = 0; byte < 256; ++byte) {
        m_upper[byte] = static_cast<unsigned char>(byte);
        if (!m_caseInsensitive || !codec.isSingleByte())
            continue;
        const char stored = static_cast<char>(byte);
        const QString character = codec.decode(&stored, 1);
        const QString upper = character.toUpper();
        // Encoding and decoding again shows whether the code page has the upper case: 'a' becomes
        // 'A', but 'ß' gives the two letters SS and keeps its byte.
        const QByteArray encoded = codec.encode(upper);
        // Keep the byte where the upper case is no single character of the code page.
        if (upper != character && encoded.size() == 1 && codec.decode(encoded.constData(), 1) == upper)
            m_upper[byte] = static_cast<unsigned char>(encoded.at(0));
    }

    // Needs the finished table, as makeKey() folds the key's bytes with it.
    for (qsizetype i = 0; i < fields.size(); ++i)
        m_keys.push_back(makeKey(fields.at(i), keyValues.at(i).toString()));
}

RecordMatcher::Key RecordMatcher::makeKey(int field, const QString& value) const {
    Key key{field, Comparison::DisplayText, {}, value};
    switch (m_query.field(field).type) {
    case FieldType::Text: {
        // A partial value keeps its trailing blanks: "AB " finds "AB C" but not "ABC".
        key.text = m_partial ? value : withoutTrailingBlanks(value);
        if (m_caseInsensitive)
            key.text = key.text.toUpper();
        key.comparison = Comparison::Text;
        const TextCodec& codec = m_query.codec();
        if (!codec.isSingleByte())
            break;
        QByteArray bytes = codec.encode(key.text);
        // A value that the code page cannot hold is compared as text, where it matches nothing.
        if (codec.decode(bytes.constData(), bytes.size()) != key.text)
            break;
        if (m_caseInsensitive) {
            for (char& byte : bytes)
                byte = static_cast<char>(m_upper[static_cast<unsigned char>(byte)]);
        }
        key.bytes = bytes;
        key.comparison = Comparison::Bytes;
        break;
    }
    case FieldType::Integer: {
        // An integer's display text is its canonical decimal form, so only such a value can match.
        bool ok = false;
        key.integer = value.toLongLong(&ok);
        // "42" is compared as a number; "042", "+42", an empty text and a number beyond 64 bits
        // match no row.
        key.comparison = ok && QString::number(key.integer) == value ? Comparison::Integer : Comparison::Never;
        break;
    }
    // Other types keep the exact display text; the options do not apply to them.
    default:
        break;
    }
    return key;
}

bool RecordMatcher::matches(int row) const {
    for (const Key& key : m_keys) {
        // A null field shows as empty text, which an empty value would otherwise match.
        if (m_query.isNull(row, key.field))
            return false;
        bool match = false;
        switch (key.comparison) {
        case Comparison::Bytes:
            match = matchesBytes(key, row);
            break;
        case Comparison::Text:
            match = matchesText(key, row);
            break;
        case Comparison::Integer:
            match = matchesInteger(key, row);
            break;
        case Comparison::DisplayText:
            match = m_query.displayText(row, key.field) == key.text;
            break;
        case Comparison::Never:
            break;
        }
        if (!match)
            return false;
    }
    return true;
}

bool RecordMatcher::matchesBytes(const Key& key, int row) const {
    std::string_view stored = m_query.rows().raw(row, key.field, m_joined);
    // One byte is one character here, so the lengths can be compared before the bytes.
    const auto wanted = static_cast<std::size_t>(key.bytes.size());
    if (m_partial) {
        if (stored.size() < wanted)
            return false;
        stored = stored.substr(0, wanted);
    } else {
        stored = withoutTrailingBlanks(stored);
        if (stored.size() != wanted)
            return false;
    }
    if (!m_caseInsensitive)
        return std::memcmp(stored.data(), key.bytes.constData(), wanted) == 0;
    // Only the stored bytes are folded here; makeKey() has already folded the key's.
    const char* value = key.bytes.constData();
    for (std::size_t i = 0; i < wanted; ++i) {
        if (m_upper[static_cast<unsigned char>(stored[i])] != static_cast<unsigned char>(value[i]))
            return false;
    }
    return true;
}

bool RecordMatcher::matchesText(const Key& key, int row) const {
    QString text = m_query.displayText(row, key.field);
    // The same steps in the same order as makeKey() took for the value.
    if (!m_partial)
        text = withoutTrailingBlanks(text);
    if (m_caseInsensitive)
        text = text.toUpper();
    return m_partial ? text.startsWith(key.text) : text == key.text;
}

bool RecordMatcher::matchesInteger(const Key& key, int row) const {
    // Equal numbers mean equal display text, because makeKey() let only canonical values through,
    // so no text is built.
    return FieldCodec::integer(m_query.rows().raw(row, key.field, m_joined)) == key.integer;
}
