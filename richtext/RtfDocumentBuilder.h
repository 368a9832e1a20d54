#pragma once

#include "LongRunBreaker.h"
#include "RtfKeyword.h"
#include "RtfTableBuffer.h"
#include "RtfToken.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextLength>

#include <optional>
#include <utility>
#include <vector>

class QTextBlockFormat;

// Writes the tokens of an RTF stream into a document through a cursor, keeping the group state that RTF nests
// in braces. Whatever it does not understand it skips, so any byte sequence yields the text that could be read.
class RtfDocumentBuilder {
public:
    // Writes at the cursor.
    explicit RtfDocumentBuilder(const QTextCursor& cursor);

    void build(QByteArrayView rtf);

private:
    enum class Destination { Text, Skip, FontTable, ColorTable, FieldInstruction };

    struct CharacterState {
        bool bold = false;
        bool italic = false;
        bool strikeOut = false;
        bool hidden = false;
        QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
        QTextCharFormat::VerticalAlignment verticalAlignment = QTextCharFormat::AlignNormal;
        int fontSizeHalfPoints = 24;
        int font = -1; // -1: the document's default font
        int foreground = 0;
        int background = 0;

        bool operator==(const CharacterState&) const = default;
    };

    struct ParagraphState {
        Qt::Alignment alignment = Qt::AlignLeft;
        int leftIndent = 0; // all lengths in twips
        int rightIndent = 0;
        int firstLineIndent = 0;
        int spaceBefore = 0;
        int spaceAfter = 0;
        bool inTable = false;

        bool operator==(const ParagraphState&) const = default;
    };

    struct GroupState {
        Destination destination = Destination::Text;
        CharacterState character;
        ParagraphState paragraph;
        int unicodeFallbackLength = 1;
        bool optionalDestination = false; // the group began with \*
        bool paragraphLocked = false;     // list numbers carry paragraph words that belong to no paragraph
        QString hyperlink;
    };

    struct Font {
        QString name;
        int codePage = 0; // 0: the document's code page
    };

    void handle(const RtfToken& token);
    void handleControlWord(QByteArrayView word, int parameter, bool hasParameter);
    void handleControlSymbol(char symbol);
    void defineFont(RtfKeyword::Action action, int parameter, bool hasParameter);
    void defineColor(RtfKeyword::Action action, int parameter);
    bool handleDocument(RtfKeyword keyword, int parameter, bool hasParameter);
    bool handleCharacterFormat(RtfKeyword keyword, int parameter, bool hasParameter);
    bool handleParagraphFormat(RtfKeyword keyword, int parameter, bool hasParameter);
    void handleTable(RtfKeyword::Action action, int parameter);
    void handleUnicode(int code);

    void pushGroup();
    void popGroup();
    GroupState& state() { return m_groups.back(); }
    bool skipFallback();

    void appendBytes(QByteArrayView bytes);
    void appendText(const QString& text);
    void addFontNameBytes(QByteArrayView bytes);
    void addColorTableText(QByteArrayView bytes);
    void flushText();
    void prepareForContent();
    void endParagraph();
    void enterCell();
    void leaveTable();
    // Writing goes to the table being read while there is one, otherwise through the cursor.
    void insertText(const QString& text);
    void insertBlock();
    void setBlockFormat();

    int codePage() const;
    int effectiveFont() const;
    // The formats in effect, made anew only when what they come from changes: a table repeats them in every cell.
    const QTextCharFormat& characterFormat();
    const QTextBlockFormat& blockFormat();
    QTextCharFormat makeCharacterFormat() const;
    QTextBlockFormat makeBlockFormat() const;
    // The widths that the row definition gives its cells; a cell whose edges make no width gets a variable one.
    QList<QTextLength> columnWidths() const;
    QColor color(int index) const;
    QString hyperlinkTarget() const;

    QTextCursor m_cursor;
    std::vector<GroupState> m_groups;
    int m_ignoredDepth = 0;
    bool m_finished = false;

    int m_documentCodePage;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    int m_fontBeingDefined = -1;
    QByteArray m_fontNameBytes;

    QList<QColor> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorHasComponents = false;

    QString m_fieldInstruction;

    struct CharacterFormatMade {
        CharacterState character;
        QString hyperlink;
        int fontAndColorTablesVersion;
        QTextCharFormat format;
    };
    std::optional<CharacterFormatMade> m_characterFormatMade;
    std::optional<std::pair<ParagraphState, QTextBlockFormat>> m_blockFormatMade;
    int m_fontAndColorTablesVersion = 0; // counts changes to the font and colour tables and the default font

    QByteArray m_pendingBytes;
    QString m_pendingText;
    int m_fallbackToSkip = 0;
    bool m_paragraphPending = false;

    LongRunBreaker m_runBreaker;

    std::optional<RtfTableBuffer> m_table;
    QList<QTextLength> m_tableColumnWidths; // from the definition of the table's first row
    int m_tableRow = 0;
    int m_tableColumn = 0;
    bool m_cellEntered = false;
    // The row definition being read: where the row begins and where each of its cells ends, in twips.
    int m_rowLeftEdge = 0;
    std::vector<int> m_cellRightEdges;
};
