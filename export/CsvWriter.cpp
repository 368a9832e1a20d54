/*
 * Turns a header and ranges of stored rows into UTF-8 lines, gathered in m_buffer and written to a
 * QSaveFile in pieces. Bytes enter the buffer through room(), and whoever takes room moves m_used
 * on afterwards. writeRows() learns the character set before its first field, since that decides
 * whether a text goes byte by byte through m_byteTexts or as a QString from FieldCodec. The target
 * file is replaced only by commit(), so a writer destroyed earlier leaves an existing one as it
 * was.
 */
#include "CsvWriter.h"

#include "FieldCodec.h"
#include "RowStore.h"
#include "TextCodec.h"

#include <QDate>
#include <charconv>
#include <cstring>

namespace {
constexpr char separator = ';';
constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view quotedCharacters = ";\"\r\n";
// Lines are gathered and written a large piece at a time.
constexpr std::size_t writeSize = 1 << 20;

// The view points into the caller's digits and lives no longer than they do. The longest 64-bit
// number, -9223372036854775808, takes 20 of the 24 characters.
std::string_view numberText(char (&digits)[24], long long number) {
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}
} // namespace

CsvWriter::CsvWriter(const QString& path) : m_path(path), m_file(path) {
    // Unbuffered: each write of ours reaches the file system at once, and a short one (a full disk)
    // is seen as it happens; a buffered file can lose the end of its last piece at commit() unseen.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, m_file.errorString());
    m_buffer.resize(writeSize);
    append("\xEF\xBB\xBF");
}

char* CsvWriter::room(std::size_t size) {
    // A piece larger than the whole buffer enlarges it once the old bytes are out, so a pointer
    // from here holds only until the next call.
    if (m_used + size > m_buffer.size()) {
        writeBuffered();
        if (size > m_buffer.size())
            m_buffer.resize(size);
    }
    return m_buffer.data() + m_used;
}

void CsvWriter::append(std::string_view bytes) {
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    m_used += bytes.size();
}

void CsvWriter::append(char byte) {
    *room(1) = byte;
    ++m_used;
}

void CsvWriter::appendField(QStringView text) {
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (bytes.find_first_of(quotedCharacters) == std::string_view::npos) {
        append(bytes);
        return;
    }
    append('"');
    for (char byte : bytes) {
        if (byte == '"')
            append('"');
        append(byte);
    }
    append('"');
}

void CsvWriter::appendStoredText(std::string_view raw) {
    // Written as it stands in one pass, which finds out whether it needs quotes; only then again, quoted.
    char* const start = room(2 * (raw.size() * sizeof(ByteText::bytes) + 1));
    char* out = start;
    bool quoted = false;
    for (char byte : raw) {
        const ByteText& text = m_byteTexts[static_cast<unsigned char>(byte)];
        // Four bytes are copied whatever the text's size, and out moves by the size alone, so the
        // next text overwrites the excess. The room taken above covers the last excess and the
        // doubled quotes: 8 bytes for each stored byte and 2 more, 26 for a text of 3.
        std::memcpy(out, text.bytes, sizeof text.bytes);
        out += text.size;
        quoted |= text.quoted;
    }
    if (quoted) {
        // m_used has not moved yet, so the quoted pass simply overwrites the first one.
        out = start;
        *out++ = '"';
        for (char byte : raw) {
            const ByteText& text = m_byteTexts[static_cast<unsigned char>(byte)];
            if (byte == '"')
                *out++ = '"';
            std::memcpy(out, text.bytes, sizeof text.bytes);
            out += text.size;
        }
        *out++ = '"';
    }
    m_used += static_cast<std::size_t>(out - start);
}

void CsvWriter::learnCharacterSet(const TextCodec& codec) {
    if (!m_characterSet.isEmpty() && m_characterSet == codec.characterSet())
        return;
    m_characterSet = codec.characterSet();
    m_singleByte = codec.isSingleByte();
    if (!m_singleByte)
        return;
    // In WIN1251, for example, the byte C0 is the Cyrillic capital A and gets the two bytes D0 90.
    for (int byte = 0; byte < 256; ++byte) {
        const char stored = static_cast<char>(byte);
        const QByteArray utf8 = codec.decode(&stored, 1).toUtf8();
        ByteText& text = m_byteTexts[static_cast<std::size_t>(byte)];
        text.size = static_cast<unsigned char>(std::min<qsizetype>(utf8.size(), sizeof text.bytes));
        std::memcpy(text.bytes, utf8.constData(), text.size);
        // The characters that call for quotes are one byte each in UTF-8, so a longer text cannot
        // be one of them.
        text.quoted = text.size == 1 && quotedCharacters.find(text.bytes[0]) != std::string_view::npos;
    }
}

void CsvWriter::appendField(const FieldInfo& field, std::string_view raw, const TextCodec& codec) {
    switch (field.type) {
    case FieldType::Text:
        if (m_singleByte) {
            appendStoredText(raw);
            return;
        }
        break;
    case FieldType::Integer: {
        char digits[24];
        append(numberText(digits, FieldCodec::integer(raw)));
        return;
    }
    case FieldType::Date: {
        // dd.MM.yyyy, as the grids show a date of four-digit years.
        int year = 0, month = 0, day = 0;
        FieldCodec::value(field, raw, codec).toDate().getDate(&year, &month, &day);
        // Other years, and the zeros that an invalid date gives, go to displayText() below.
        if (year < 1000 || year > 9999)
            break;
        // 7 May 2024 gives "07.05." here and "2024" from the digits below.
        const char text[] = {static_cast<char>('0' + day / 10),   static_cast<char>('0' + day % 10),   '.',
                             static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10), '.'};
        append(std::string_view(text, sizeof text));
        char digits[24];
        append(numberText(digits, year));
        return;
    }
    default:
        break;
    }
    appendField(FieldCodec::displayText(field, raw, codec));
}

void CsvWriter::writeHeader(const QList<FieldInfo>& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            append(separator);
        appendField(fields[i].name);
    }
    append(lineEnd);
}

void CsvWriter::writeRows(const RowStore& rows, int from, int to, const TextCodec& codec) {
    learnCharacterSet(codec);
    const QList<FieldInfo>& fields = rows.fields();
    const int fieldCount = static_cast<int>(fields.size());
    for (int row = from; row < to; ++row) {
        for (int field = 0; field < fieldCount; ++field) {
            if (field > 0)
                append(separator);
            // A null writes nothing but keeps its separator: a, null, b gives a;;b.
            if (!rows.isNull(row, field))
                appendField(fields[field], rows.raw(row, field, m_joined), codec);
        }
        append(lineEnd);
    }
}

void CsvWriter::writeBuffered() {
    writeAll(m_file, m_buffer.data(), static_cast<qint64>(m_used), m_path);
    m_used = 0;
}

// The last piece is still in the buffer and must go out before the file takes its place.
void CsvWriter::commit() {
    writeBuffered();
    if (!m_file.commit())
        fail(m_path, m_file.errorString());
}
