#pragma once

#include <QFont>
#include <QList>
#include <QString>

class Query;
class QPainter;
class QPagedPaintDevice;

// A table as printed: its caption as the title of the first page, the field names at the top of
// every page, "Страница N из M" at the foot of each. Columns take the width their names and their
// first rows need; the page turns to landscape when they do not fit upright, and the whole table is
// drawn smaller when they fit neither way. Pages are painted one at a time, straight from the
// dataset's rows, so a long table never becomes one large document in memory.
class TablePrinter {
public:
    // The rows of `rows` as they are read; `columns` are field positions in the order shown (all
    // fields in their order when empty).
    TablePrinter(const Query& rows, const QString& title, QList<int> columns = {});

    // Turns the pages of `device` (a printer, a PDF writer) to the orientation that the columns need
    // and returns the number of pages.
    int layOut(QPagedPaintDevice& device);
    // Paints every page, on pages as `device` has them now (a print preview lets the user turn them).
    void paint(QPagedPaintDevice& device);

private:
    void measureColumns(QPagedPaintDevice& device);
    // Lays the rows out on the pages of `device` as they are.
    void paginate(QPagedPaintDevice& device);
    // The total width of the columns, in points of a 72 dpi page.
    double columnsWidth() const;
    void paintPage(QPainter& painter, int page) const;

    const Query& m_rows;
    QString m_title;
    QList<int> m_columns;
    QFont m_font;
    // In points: each column's width, a row's height, the space above the header rows on the first
    // page and on the others.
    QList<double> m_widths;
    double m_rowHeight = 0;
    double m_scale = 1;
    int m_firstPageRows = 0;
    int m_pageRows = 0;
    int m_pages = 0;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
};
