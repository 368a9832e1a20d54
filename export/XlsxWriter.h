#pragma once

#include "TableWriter.h"

#include <QTemporaryFile>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An Excel workbook through libxlsxwriter in its constant-memory mode (each row goes to disk as it
// is written): one sheet named after the table, a bold header row that stays in view, numbers as
// numbers and dates as dates, each with the grid's format. The library writes to a file of its own
// choosing, so the workbook is made in a temporary file and copied into the target through QSaveFile.
class XlsxWriter : public TableWriter {
public:
    XlsxWriter(const QString& path, const QString& sheetName);
    ~XlsxWriter() override;

    void writeHeader(const QList<FieldInfo>& fields) override;
    void writeRows(const RowStore& rows, int from, int to, const TextCodec& codec) override;
    void commit() override;

    // A name that a sheet can take: without the characters that Excel refuses, at most 31 long.
    static QString sheetNameFor(const QString& name);

private:
    void check(int error) const;
    void writeCell(const RowStore& rows, int row, int field, const TextCodec& codec);

    QString m_path;
    QTemporaryFile m_workbookFile;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_bold = nullptr;
    // Each field's number format; null where a value keeps the general format.
    std::vector<lxw_format*> m_formats;
    unsigned m_nextRow = 0;
};
