#pragma once

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextTableFormat>
#include <vector>

class QTextCursor;

// The cells of a table as an RTF stream gives them, row after row, kept aside until the table ends
// and then written into the document with all its rows at once: a QTextTable that grows a row at a
// time indexes its cells anew for every row, which takes time growing with the square of the rows.
class RtfTableBuffer {
public:
    // Further writes go to the end of this cell; rows and cells come into being as they are named.
    void enterCell(int row, int column);
    void insertText(const QString& text, const QTextCharFormat& format);
    void insertBlock();
    void setBlockFormat(const QTextBlockFormat& format);

    // Inserts the table at the cursor, at least `minimumColumns` wide, and leaves the cursor in the
    // block after it.
    void writeTo(QTextCursor& cursor, const QTextTableFormat& format, int minimumColumns) const;

private:
    struct Write {
        enum class Kind { Text, Block, BlockFormat };
        Kind kind;
        QString text;
        QTextCharFormat charFormat;
        QTextBlockFormat blockFormat;
    };
    using Cell = std::vector<Write>;

    std::vector<std::vector<Cell>> m_rows;
    Cell* m_cell = nullptr;
};
