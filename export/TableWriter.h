#pragma once

#include "FieldInfo.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QFileDevice;
class RowStore;
class TextCodec;

// Writes a table to a file: a first line of field names, then its rows, a run of stored rows at a
// time. The file is written under a temporary name and takes its own only at commit(): a failure, or
// a writer let go before it, leaves no file behind (and a file that stood at the name stays as it
// was). Failures throw std::runtime_error with a text for the user that names the file.
class TableWriter {
public:
    enum class Format { Csv, Xlsx };

    // The format that a file name's extension asks for (.csv or .xlsx, in either case).
    static std::optional<Format> formatOf(const QString& path);
    // `sheetName` names what the table is called where the format has room for it (a workbook's sheet).
    static std::unique_ptr<TableWriter> create(Format format, const QString& path, const QString& sheetName);

    virtual ~TableWriter() = default;

    virtual void writeHeader(const QList<FieldInfo>& fields) = 0;
    // Rows `from` to `to` (not included) of `rows`, whose fields are those of the header.
    virtual void writeRows(const RowStore& rows, int from, int to, const TextCodec& codec) = 0;
    virtual void commit() = 0;

protected:
    // The field as the grids show it; empty for a null.
    static QString displayText(const RowStore& rows, int row, int field, const TextCodec& codec);
    // Writes all of `data`: a short write is tried on, so that a full disk fails with its own reason.
    static void writeAll(QFileDevice& file, const char* data, qint64 size, const QString& path);
    // "Не удалось записать файл …: reason", thrown.
    [[noreturn]] static void fail(const QString& path, const QString& reason);
};
