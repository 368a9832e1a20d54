#include "RtfTableBuffer.h"

#include <QTextCursor>
#include <QTextTable>
#include <algorithm>
#include <utility>

void RtfTableBuffer::enterCell(int row, int column) {
    if (static_cast<std::size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<std::size_t>(row) + 1);
    std::vector<Cell>& cells = m_rows[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(column) >= cells.size())
        cells.resize(static_cast<std::size_t>(column) + 1);
    m_cell = &cells[static_cast<std::size_t>(column)];
}

void RtfTableBuffer::insertText(const QString& text, const QTextCharFormat& format) {
    m_cell->push_back({Write::Kind::Text, text, format, {}});
}

void RtfTableBuffer::insertBlock() {
    m_cell->push_back({Write::Kind::Block, {}, {}, {}});
}

void RtfTableBuffer::setBlockFormat(const QTextBlockFormat& format) {
    m_cell->push_back({Write::Kind::BlockFormat, {}, {}, format});
}

void RtfTableBuffer::writeTo(QTextCursor& cursor, QTextTableFormat format, QList<QTextLength> columnWidths) const {
    qsizetype columns = std::max<qsizetype>(columnWidths.size(), 1);
    for (const std::vector<Cell>& cells : m_rows)
        columns = std::max(columns, static_cast<qsizetype>(cells.size()));
    columnWidths.resize(columns);
    format.setColumnWidthConstraints(columnWidths);

    // Parts line up only when no column's width depends on the cells of its part.
    const bool allFixed = std::all_of(columnWidths.cbegin(), columnWidths.cend(), [](const QTextLength& width) {
        return width.type() == QTextLength::FixedLength;
    });
    if (allFixed) {
        // The row is as wide as its cells with their borders. Told so, Qt need not find that the table
        // is wider than the box and lay every cell out once more to try narrower widths.
        double width = 0;
        for (const QTextLength& column : std::as_const(columnWidths))
            width += column.rawValue();
        width += static_cast<double>(columns + 1) * (2 * format.border() + format.cellSpacing());
        format.setWidth(QTextLength(QTextLength::FixedLength, width));
    }
    const std::size_t rows = std::max<std::size_t>(m_rows.size(), 1);
    const std::size_t partRows = allFixed ? static_cast<std::size_t>(rowsPerPart) : rows;
    writeRows(cursor, format, 0, std::min(partRows, rows));
    // Each table keeps room above its first row and below its last for its own border and its cells'
    // border, where a single table has one line between two rows: the next part moves up over that room.
    QTextTableFormat continuation = format;
    continuation.setTopMargin(format.topMargin() - 4 * format.border());
    for (std::size_t first = partRows; first < rows; first += partRows)
        writeRows(cursor, continuation, first, std::min(partRows, rows - first));
}

void RtfTableBuffer::writeRows(QTextCursor& cursor, const QTextTableFormat& format, std::size_t first,
                               std::size_t count) const {
    QTextTable* table =
        cursor.insertTable(static_cast<int>(count), static_cast<int>(format.columnWidthConstraints().size()), format);
    for (std::size_t row = 0; row < count && first + row < m_rows.size(); ++row) {
        const std::vector<Cell>& cells = m_rows[first + row];
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const Cell& cell = cells[column];
            if (cell.empty())
                continue;
            QTextCursor at = table->cellAt(static_cast<int>(row), static_cast<int>(column)).firstCursorPosition();
            for (const Write& write : cell) {
                switch (write.kind) {
                case Write::Kind::Text:
                    at.insertText(write.text, write.charFormat);
                    break;
                case Write::Kind::Block:
                    at.insertBlock();
                    break;
                case Write::Kind::BlockFormat:
                    at.setBlockFormat(write.blockFormat);
                    break;
                }
            }
        }
    }
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}
