#pragma once

#include "TableWriter.h"

#include <QByteArray>
#include <QSaveFile>

// CSV as a Russian spreadsheet opens it as it stands: UTF-8 with a byte order mark, ';' between
// fields, CRLF after every line. A field holding ';', '"', CR or LF is quoted, its quotes doubled;
// otherwise RFC 4180.
class CsvWriter : public TableWriter {
public:
    explicit CsvWriter(const QString& path);

    void writeHeader(const QList<FieldInfo>& fields) override;
    void writeRows(const RowStore& rows, int from, int to, const TextCodec& codec) override;
    void commit() override;

    // One field as a line holds it.
    static void appendField(QByteArray& line, QStringView text);

private:
    void writeBuffered(bool force);

    QString m_path;
    QSaveFile m_file;
    QByteArray m_buffer;
};
