#include "CsvWriter.h"

#include "RowStore.h"

#include <QStringEncoder>

namespace {
constexpr char separator = ';';
constexpr char lineEnd[] = "\r\n";
// Lines are gathered and written a large piece at a time.
constexpr qsizetype writeSize = 1 << 20;
} // namespace

CsvWriter::CsvWriter(const QString& path) : m_path(path), m_file(path) {
    if (!m_file.open(QIODevice::WriteOnly))
        fail(path, m_file.errorString());
    m_buffer.reserve(writeSize + (writeSize >> 2));
    m_buffer.append("\xEF\xBB\xBF");
}

void CsvWriter::appendField(QByteArray& line, QStringView text) {
    const bool quoted = std::any_of(text.begin(), text.end(),
                                    [](QChar c) { return c == u';' || c == u'"' || c == u'\r' || c == u'\n'; });
    if (!quoted) {
        line.append(text.toUtf8());
        return;
    }
    line.append('"');
    line.append(text.toUtf8().replace('"', "\"\""));
    line.append('"');
}

void CsvWriter::writeHeader(const QList<FieldInfo>& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_buffer.append(separator);
        appendField(m_buffer, fields[i].name);
    }
    m_buffer.append(lineEnd);
}

void CsvWriter::writeRows(const RowStore& rows, int from, int to, const TextCodec& codec) {
    const int fieldCount = static_cast<int>(rows.fields().size());
    for (int row = from; row < to; ++row) {
        for (int field = 0; field < fieldCount; ++field) {
            if (field > 0)
                m_buffer.append(separator);
            appendField(m_buffer, displayText(rows, row, field, codec));
        }
        m_buffer.append(lineEnd);
        writeBuffered(false);
    }
}

void CsvWriter::writeBuffered(bool force) {
    if (!force && m_buffer.size() < writeSize)
        return;
    if (m_file.write(m_buffer) != m_buffer.size())
        fail(m_path, m_file.errorString());
    m_buffer.resize(0);
}

void CsvWriter::commit() {
    writeBuffered(true);
    if (!m_file.commit())
        fail(m_path, m_file.errorString());
}
