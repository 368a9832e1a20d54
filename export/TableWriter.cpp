#include "TableWriter.h"

#include "CsvWriter.h"
#include "FieldCodec.h"
#include "RowStore.h"
#include "XlsxWriter.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <stdexcept>
#include <string>

std::optional<TableWriter::Format> TableWriter::formatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv")
        return Format::Csv;
    if (suffix == u"xlsx")
        return Format::Xlsx;
    return std::nullopt;
}

std::unique_ptr<TableWriter> TableWriter::create(Format format, const QString& path, const QString& sheetName) {
    if (format == Format::Csv)
        return std::make_unique<CsvWriter>(path);
    return std::make_unique<XlsxWriter>(path, sheetName);
}

QString TableWriter::displayText(const RowStore& rows, int row, int field, const TextCodec& codec) {
    if (rows.isNull(row, field))
        return {};
    std::string joined;
    return FieldCodec::displayText(rows.fields().at(field), rows.raw(row, field, joined), codec);
}

void TableWriter::writeAll(QFileDevice& file, const char* data, qint64 size, const QString& path) {
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            fail(path, file.errorString());
        data += written;
        size -= written;
    }
}

void TableWriter::fail(const QString& path, const QString& reason) {
    throw std::runtime_error(
        QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(path), reason).toStdString());
}
