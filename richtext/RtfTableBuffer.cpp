#include "RtfTableBuffer.h"

#include <QTextCursor>
#include <QTextTable>
#include <algorithm>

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

void RtfTableBuffer::writeTo(QTextCursor& cursor, const QTextTableFormat& format, int minimumColumns) const {
    std::size_t columns = static_cast<std::size_t>(std::max(minimumColumns, 1));
    for (const std::vector<Cell>& cells : m_rows)
        columns = std::max(columns, cells.size());
    QTextTable* table = cursor.insertTable(static_cast<int>(std::max<std::size_t>(m_rows.size(), 1)),
                                           static_cast<int>(columns), format);
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        for (std::size_t column = 0; column < m_rows[row].size(); ++column) {
            const Cell& cell = m_rows[row][column];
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
