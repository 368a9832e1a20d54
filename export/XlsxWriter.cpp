#include "XlsxWriter.h"

#include "FieldCodec.h"
#include "RowStore.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>
#include <xlsxwriter.h>

#include <algorithm>
#include <utility>

namespace {
// Excel's limits: rows of a sheet, characters of a cell's text, characters of a sheet name.
constexpr unsigned maximumRows = 1048576;
constexpr qsizetype maximumCellText = 32767;
constexpr qsizetype maximumSheetName = 31;

lxw_datetime datetimeOf(const QDate& date, const QTime& time) {
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

// A column's width in characters, from its field's display width, as the grid sizes its columns.
double columnWidth(const FieldInfo& field) {
    switch (field.type) {
    case FieldType::Integer:
        return 11;
    case FieldType::Scaled:
    case FieldType::Double:
        return 14;
    case FieldType::Date:
    case FieldType::Time:
        return 11;
    case FieldType::Timestamp:
        return 19;
    case FieldType::Text:
        return std::clamp(static_cast<double>(field.characterLength), static_cast<double>(field.name.size()), 40.0);
    case FieldType::Boolean:
    case FieldType::Blob:
        return 12;
    }
    return 12;
}
} // namespace

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName)
    : m_path(path), m_workbookFile(QDir::tempPath() + QStringLiteral("/superheroes-XXXXXX.xlsx")) {
    if (!m_workbookFile.open())
        fail(path, m_workbookFile.errorString());
    m_workbookFile.close();
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(QFile::encodeName(m_workbookFile.fileName()).constData(), &options);
    if (!m_workbook)
        fail(path, QStringLiteral("библиотека libxlsxwriter не создала книгу"));
    m_sheet = workbook_add_worksheet(m_workbook, sheetNameFor(sheetName).toUtf8().constData());
    if (!m_sheet)
        fail(path, QStringLiteral("библиотека libxlsxwriter не создала лист"));
    m_bold = workbook_add_format(m_workbook);
    format_set_bold(m_bold);
}

XlsxWriter::~XlsxWriter() {
    // Not committed: the workbook is let go unwritten, and the temporary file goes with this writer.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

QString XlsxWriter::sheetNameFor(const QString& name) {
    QString sheet = name;
    sheet.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    sheet = sheet.left(maximumSheetName).trimmed();
    while (sheet.startsWith(u'\''))
        sheet.remove(0, 1);
    while (sheet.endsWith(u'\''))
        sheet.chop(1);
    return sheet.isEmpty() ? QStringLiteral("Лист1") : sheet;
}

void XlsxWriter::check(int error) const {
    if (error != LXW_NO_ERROR)
        fail(m_path, QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error))));
}

void XlsxWriter::writeHeader(const QList<FieldInfo>& fields) {
    m_formats.assign(static_cast<std::size_t>(fields.size()), nullptr);
    for (int column = 0; column < fields.size(); ++column) {
        const FieldInfo& field = fields[column];
        const char* numberFormat = nullptr;
        QByteArray scaledFormat;
        switch (field.type) {
        case FieldType::Date:
            numberFormat = "dd.mm.yyyy";
            break;
        case FieldType::Time:
            numberFormat = "hh:mm:ss";
            break;
        case FieldType::Timestamp:
            numberFormat = "dd.mm.yyyy hh:mm:ss";
            break;
        case FieldType::Scaled:
            if (field.scale < 0) {
                scaledFormat = "0." + QByteArray(-field.scale, '0');
                numberFormat = scaledFormat.constData();
            }
            break;
        default:
            break;
        }
        if (numberFormat) {
            lxw_format* format = workbook_add_format(m_workbook);
            format_set_num_format(format, numberFormat);
            m_formats[static_cast<std::size_t>(column)] = format;
        }
        check(worksheet_set_column(m_sheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
                                   columnWidth(field), nullptr));
        check(worksheet_write_string(m_sheet, 0, static_cast<lxw_col_t>(column), field.name.toUtf8().constData(),
                                     m_bold));
    }
    worksheet_freeze_panes(m_sheet, 1, 0);
    m_nextRow = 1;
}

void XlsxWriter::writeRows(const RowStore& rows, int from, int to, const TextCodec& codec) {
    const int fieldCount = static_cast<int>(rows.fields().size());
    for (int row = from; row < to; ++row, ++m_nextRow) {
        if (m_nextRow >= maximumRows)
            fail(m_path, QStringLiteral("в таблице больше строк, чем вмещает лист Excel (%1)").arg(maximumRows - 1));
        for (int field = 0; field < fieldCount; ++field)
            writeCell(rows, row, field, codec);
    }
}

void XlsxWriter::writeCell(const RowStore& rows, int row, int field, const TextCodec& codec) {
    if (rows.isNull(row, field))
        return;
    const auto column = static_cast<lxw_col_t>(field);
    lxw_format* format = m_formats[static_cast<std::size_t>(field)];
    switch (rows.fields().at(field).type) {
    case FieldType::Integer:
    case FieldType::Scaled:
    case FieldType::Double:
        check(worksheet_write_number(m_sheet, m_nextRow, column, FieldCodec::value(rows, row, field, codec).toDouble(),
                                     format));
        return;
    case FieldType::Date: {
        lxw_datetime date = datetimeOf(FieldCodec::value(rows, row, field, codec).toDate(), QTime(0, 0));
        check(worksheet_write_datetime(m_sheet, m_nextRow, column, &date, format));
        return;
    }
    case FieldType::Time: {
        // Excel counts a time alone from its day 0.
        lxw_datetime time = datetimeOf(QDate(1899, 12, 31), FieldCodec::value(rows, row, field, codec).toTime());
        check(worksheet_write_datetime(m_sheet, m_nextRow, column, &time, format));
        return;
    }
    case FieldType::Timestamp: {
        const QDateTime stamp = FieldCodec::value(rows, row, field, codec).toDateTime();
        lxw_datetime datetime = datetimeOf(stamp.date(), stamp.time());
        check(worksheet_write_datetime(m_sheet, m_nextRow, column, &datetime, format));
        return;
    }
    case FieldType::Boolean:
        check(worksheet_write_boolean(m_sheet, m_nextRow, column, FieldCodec::value(rows, row, field, codec).toBool(),
                                      nullptr));
        return;
    case FieldType::Text:
    case FieldType::Blob:
        // A cell holds at most 32767 characters; a longer text (a blob) is cut there.
        check(worksheet_write_string(m_sheet, m_nextRow, column,
                                     displayText(rows, row, field, codec).left(maximumCellText).toUtf8().constData(),
                                     nullptr));
        return;
    }
}

void XlsxWriter::commit() {
    const lxw_error closed = workbook_close(std::exchange(m_workbook, nullptr));
    check(closed);
    QFile workbook(m_workbookFile.fileName());
    if (!workbook.open(QIODevice::ReadOnly))
        fail(m_path, workbook.errorString());
    QSaveFile target(m_path);
    // Unbuffered, as CsvWriter writes: a short write is seen as it happens.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(m_path, target.errorString());
    QByteArray piece;
    while (!(piece = workbook.read(1 << 20)).isEmpty()) {
        writeAll(target, piece.constData(), piece.size(), m_path);
    }
    if (workbook.error() != QFileDevice::NoError)
        fail(m_path, workbook.errorString());
    if (!target.commit())
        fail(m_path, target.errorString());
}
