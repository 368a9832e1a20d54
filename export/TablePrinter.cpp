#include "TablePrinter.h"

#include "Query.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Rows measured for the columns' widths; the rest of a long table takes the widths they give.
constexpr int measuredRows = 500;
constexpr double bodyPointSize = 9;
constexpr double titlePointSize = 13;
// The most that one column takes, in average characters: a long text is cut at the edge of its cell.
constexpr int widestColumnChars = 48;

bool rightAligned(FieldType type) {
    return type == FieldType::Integer || type == FieldType::Scaled || type == FieldType::Double;
}

QFont bold(QFont font) {
    font.setBold(true);
    return font;
}
} // namespace

TablePrinter::TablePrinter(const Query& rows, const QString& title, QList<int> columns)
    : m_rows(rows), m_title(title), m_columns(std::move(columns)), m_font(QGuiApplication::font()) {
    if (m_columns.isEmpty()) {
        for (int field = 0; field < rows.fieldCount(); ++field)
            m_columns.append(field);
    }
    m_font.setPointSizeF(bodyPointSize);
}

void TablePrinter::measureColumns(QPagedPaintDevice& device) {
    // Measured on the device, in its pixels, where the painting happens.
    const QFontMetricsF metrics(m_font, &device);
    const QFontMetricsF headerMetrics(bold(m_font), &device);
    const double padding = metrics.averageCharWidth();
    const double widest = metrics.averageCharWidth() * widestColumnChars;
    m_widths.clear();
    for (int field : std::as_const(m_columns)) {
        double width = headerMetrics.horizontalAdvance(m_rows.fieldName(field));
        for (int row = 0; row < std::min(m_rows.rowCount(), measuredRows); ++row)
            width = std::max(width, metrics.horizontalAdvance(m_rows.displayText(row, field)));
        m_widths.append(std::min(width, widest) + 2 * padding);
    }
}

int TablePrinter::layOut(QPagedPaintDevice& device) {
    measureColumns(device);
    device.setPageOrientation(QPageLayout::Portrait);
    if (columnsWidth() > device.pageLayout().paintRectPixels(device.logicalDpiX()).width())
        device.setPageOrientation(QPageLayout::Landscape);
    paginate(device);
    return m_pages;
}

void TablePrinter::paginate(QPagedPaintDevice& device) {
    measureColumns(device);
    const double width = columnsWidth();
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    m_scale = width > page.width() ? page.width() / width : 1.0;
    m_pageWidth = page.width() / m_scale;
    m_pageHeight = page.height() / m_scale;

    const QFontMetricsF metrics(m_font, &device);
    QFont titleFont = bold(m_font);
    titleFont.setPointSizeF(titlePointSize);
    const double titleHeight = QFontMetricsF(titleFont, &device).height() * 1.8;
    m_rowHeight = metrics.height() * 1.35;
    const double footerHeight = metrics.height() * 2;
    const double body = m_pageHeight - m_rowHeight - footerHeight;
    m_firstPageRows = std::max(1, static_cast<int>((body - titleHeight) / m_rowHeight));
    m_pageRows = std::max(1, static_cast<int>(body / m_rowHeight));
    const int rest = std::max(0, m_rows.rowCount() - m_firstPageRows);
    m_pages = 1 + (rest + m_pageRows - 1) / m_pageRows;
}

double TablePrinter::columnsWidth() const {
    double width = 0;
    for (double column : m_widths)
        width += column;
    return width;
}

void TablePrinter::paint(QPagedPaintDevice& device) {
    paginate(device);
    QPainter painter(&device);
    for (int page = 0; page < m_pages; ++page) {
        if (page > 0)
            device.newPage();
        painter.save();
        painter.scale(m_scale, m_scale);
        paintPage(painter, page);
        painter.restore();
    }
}

void TablePrinter::paintPage(QPainter& painter, int page) const {
    const QFontMetricsF metrics(m_font, painter.device());
    const double padding = metrics.averageCharWidth();
    double y = 0;
    if (page == 0) {
        QFont titleFont = bold(m_font);
        titleFont.setPointSizeF(titlePointSize);
        painter.setFont(titleFont);
        const double titleHeight = QFontMetricsF(titleFont, painter.device()).height() * 1.8;
        painter.drawText(QRectF(0, 0, m_pageWidth, titleHeight), Qt::AlignLeft | Qt::AlignTop, m_title);
        y = titleHeight;
    }
    const double tableWidth = std::min(columnsWidth(), m_pageWidth);
    QPen line(Qt::black);
    line.setWidthF(0);

    // The field names, on every page.
    painter.setFont(bold(m_font));
    painter.fillRect(QRectF(0, y, tableWidth, m_rowHeight), QColor(0xE8, 0xE8, 0xE8));
    double x = 0;
    for (qsizetype column = 0; column < m_columns.size(); ++column) {
        const QRectF cell(x + padding, y, m_widths[column] - 2 * padding, m_rowHeight);
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, m_rows.fieldName(m_columns[column]));
        x += m_widths[column];
    }
    y += m_rowHeight;
    painter.setPen(line);
    painter.drawLine(QPointF(0, y), QPointF(tableWidth, y));

    painter.setFont(m_font);
    const int first = page == 0 ? 0 : m_firstPageRows + (page - 1) * m_pageRows;
    const int last = std::min(m_rows.rowCount(), page == 0 ? m_firstPageRows : first + m_pageRows);
    for (int row = first; row < last; ++row) {
        x = 0;
        for (qsizetype column = 0; column < m_columns.size(); ++column) {
            const int field = m_columns[column];
            const double textWidth = m_widths[column] - 2 * padding;
            const QString text =
                metrics.elidedText(m_rows.displayText(row, field).simplified(), Qt::ElideRight, textWidth);
            const Qt::Alignment alignment = rightAligned(m_rows.field(field).type) ? Qt::AlignRight : Qt::AlignLeft;
            painter.drawText(QRectF(x + padding, y, textWidth, m_rowHeight), alignment | Qt::AlignVCenter, text);
            x += m_widths[column];
        }
        y += m_rowHeight;
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        painter.drawLine(QPointF(0, y), QPointF(tableWidth, y));
        painter.setPen(line);
    }

    painter.drawText(QRectF(0, m_pageHeight - metrics.height() * 1.5, m_pageWidth, metrics.height() * 1.5),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("Страница %1 из %2").arg(page + 1).arg(m_pages));
}
