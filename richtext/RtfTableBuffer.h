#pragma once

#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextLength>
#include <QTextTableFormat>
#include <vector>

class QTextCursor;

// The cells of a table as an RTF stream gives them, row after row, kept aside until the table ends
// and then written into the document with all its rows at once: a QTextTable that grows a row at a
// time indexes its cells anew for every row, which takes time growing with the square of the rows.
//
// A long table whose columns all have fixed widths is written as consecutive tables of at most
// `rowsPerPart` rows that join without a seam. Qt lays a table out as a whole, each cell several
// times over, and does so again whenever the box showing it changes width (as when its scroll bar
// appears); between tables it can stop, so a box shows the first rows at once and lays the rest
// out in the background.
class RtfTableBuffer {
public:
    static constexpr int rowsPerPart = 25;

    // Further writes go to the end of this cell; rows and cells come into being as they are named.
    void enterCell(int row, int column);
    void insertText(const QString& text, const QTextCharFormat& format);
    void insertBlock();
    void setBlockFormat(const QTextBlockFormat& format);

    // Inserts the table at the cursor, with a column for each width given (more where a row has more
    // cells: those of variable width), and leaves the cursor in the block after it. A table whose
    // columns all have fixed widths is as wide as they are with their borders.
    void writeTo(QTextCursor& cursor, QTextTableFormat format, QList<QTextLength> columnWidths) const;

private:
    struct Write {
        enum class Kind { Text, Block, BlockFormat };
        Kind kind;
        QString text;
        QTextCharFormat charFormat;
        QTextBlockFormat blockFormat;
    };
    using Cell = std::vector<Write>;

    // Writes rows [first, first + count) as one table at the cursor and leaves the cursor after it.
    void writeRows(QTextCursor& cursor, const QTextTableFormat& format, std::size_t first, std::size_t count) const;

    std::vector<std::vector<Cell>> m_rows;
    Cell* m_cell = nullptr;
};
