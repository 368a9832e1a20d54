/*
 * Reads RTF token by token and writes its text, formatting, tables and links through a text
 * cursor. A stack of group states holds the formatting and destination in effect: an opening brace
 * copies the top state and a closing one drops it. Text gathers in pending buffers and is flushed
 * before a change of state, so each stretch goes out with the formatting it was read under. Every
 * insertion first passes through prepareForContent(), which opens or leaves a table and spends a
 * pending paragraph mark. Table content is collected in m_table and reaches the cursor only in
 * leaveTable().
 */
#include "RtfDocumentBuilder.h"

#include "RtfCodePage.h"
#include "RtfTokenizer.h"

#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace {

// Deeper nesting is no real document; further groups are counted and share the deepest state.
constexpr std::size_t maxGroupDepth = 512;
// Word's own limit on the columns of a table row.
constexpr int maxTableColumns = 63;
// 22 inches, the widest page that RTF writers allow.
constexpr int maxLengthTwips = 31680;
// The largest font size that Word accepts, in half-points.
constexpr int maxFontSizeHalfPoints = 3276;

// The clamp keeps absurd lengths from a damaged file out of the layout. An indent of 720 twips,
// half an inch, gives 48 pixels.
double twipsToPixels(int twips) {
    // 1440 twips to the inch, 96 pixels to the inch.
    return std::clamp(twips, -maxLengthTwips, maxLengthTwips) / 15.0;
}

// Lone surrogates (a \uN pair cut apart) and control characters cannot be shown.
QString showableText(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Both halves of a pair are taken in one step; otherwise the low half would be met alone
        // next and replaced.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result += c;
            result += text[++i];
        } else if (c.isSurrogate()) {
            result += QChar::ReplacementCharacter;
        } else if (c.unicode() >= 0x20 || c == u'\t') {
            result += c;
        }
    }
    return result;
}

} // namespace

// The stack starts with one base state that popGroup() never removes, so state() has an element to
// return even before the first brace.
RtfDocumentBuilder::RtfDocumentBuilder(const QTextCursor& cursor)
    : m_cursor(cursor), m_groups(1), m_documentCodePage(RtfCodePage::Ansi) {}

// The edit block joins all insertions into one undo step and spares the document a new layout
// after each. Reading stops at the end of the data or when the outermost group closes, so whatever
// follows the last brace is ignored.
void RtfDocumentBuilder::build(QByteArrayView rtf) {
    RtfTokenizer tokenizer(rtf);
    m_cursor.beginEditBlock();
    for (RtfToken token = tokenizer.next(); token.kind != RtfToken::Kind::End && !m_finished; token = tokenizer.next())
        handle(token);
    // A truncated file ends inside its groups: keep what was read with the formatting in effect.
    flushText();
    if (m_table)
        leaveTable();
    m_cursor.endEditBlock();
}

void RtfDocumentBuilder::handle(const RtfToken& token) {
    // A \* has meaning only right before a control word. When anything else follows, the
    // destination is unknown and the rest of the group is skipped.
    if (token.kind != RtfToken::Kind::ControlWord && state().optionalDestination) {
        state().optionalDestination = false;
        state().destination = Destination::Skip;
    }

    switch (token.kind) {
    case RtfToken::Kind::GroupStart:
        // Flushed before the stack changes, since the pending text belongs to the state on top
        // now. A brace also ends a fallback that is shorter than announced.
        flushText();
        m_fallbackToSkip = 0;
        pushGroup();
        break;
    case RtfToken::Kind::GroupEnd:
        flushText();
        m_fallbackToSkip = 0;
        popGroup();
        break;
    case RtfToken::Kind::ControlWord:
        if (!skipFallback())
            handleControlWord(token.word, token.parameter, token.hasParameter);
        break;
    case RtfToken::Kind::ControlSymbol:
        if (!skipFallback())
            handleControlSymbol(token.symbol);
        break;
    case RtfToken::Kind::HexByte:
        if (!skipFallback())
            appendBytes(QByteArrayView(&token.symbol, 1));
        break;
    case RtfToken::Kind::Text: {
        // With one fallback character due, the text "?abc" loses its question mark and "abc" goes
        // on. A fallback longer than this token carries over to the next.
        const qsizetype skipped = std::min<qsizetype>(m_fallbackToSkip, token.data.size());
        m_fallbackToSkip -= static_cast<int>(skipped);
        appendBytes(token.data.sliced(skipped));
        break;
    }
    case RtfToken::Kind::Binary:
        // Binary data belongs to pictures and objects, never to the text.
        skipFallback();
        break;
    case RtfToken::Kind::End:
        break;
    }
}

// Words that stand for characters are handled first and without a flush; all others flush the
// pending text and then act according to the destination. In running text the handlers are asked
// in turn, each returning false for a word that is not its own, and the table handler gets what is
// left.
void RtfDocumentBuilder::handleControlWord(QByteArrayView word, int parameter, bool hasParameter) {
    using enum RtfKeyword::Action;
    const RtfKeyword keyword = RtfKeyword::find(word);
    GroupState& group = state();
    if (group.optionalDestination) {
        // \* marks a destination that may be skipped when unknown; the field instruction is the one we read.
        group.optionalDestination = false;
        flushText();
        // A group inside a skipped one stays skipped, even when it holds a field instruction.
        group.destination = group.destination != Destination::Skip && keyword.action == FieldInstruction
                                ? Destination::FieldInstruction
                                : Destination::Skip;
        return;
    }
    if (group.destination == Destination::Skip)
        return;

    switch (keyword.action) {
    case Character:
        appendText(QChar(static_cast<char16_t>(keyword.value)));
        return;
    case Unicode:
        if (hasParameter)
            handleUnicode(parameter);
        return;
    case UnicodeFallbackLength:
        if (hasParameter)
            group.unicodeFallbackLength = std::max(parameter, 0);
        return;
    default:
        break;
    }

    // From here on a word may change the font, the format or the destination, so the text before
    // it goes out first.
    flushText();
    switch (group.destination) {
    case Destination::FontTable:
        defineFont(keyword.action, parameter, hasParameter);
        return;
    case Destination::ColorTable:
        defineColor(keyword.action, parameter);
        return;
    case Destination::FieldInstruction:
    case Destination::Skip:
        return;
    case Destination::Text:
        break;
    }
    if (!handleDocument(keyword, parameter, hasParameter) && !handleCharacterFormat(keyword, parameter, hasParameter) &&
        !handleParagraphFormat(keyword, parameter, hasParameter))
        handleTable(keyword.action, parameter);
}

void RtfDocumentBuilder::handleControlSymbol(char symbol) {
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // An escaped brace or backslash is an ordinary byte of the text and joins the pending
        // bytes, so it also works inside font names and field instructions.
        appendBytes(QByteArrayView(&symbol, 1));
        break;
    case '~':
        appendText(QChar(QChar::Nbsp));
        break;
    case '-':
        appendText(QChar(QChar::SoftHyphen));
        break;
    case '_':
        appendText(QChar(0x2011)); // non-breaking hyphen
        break;
    case '*':
        state().optionalDestination = true;
        break;
    default:
        break;
    }
}

// A font number opens an entry and clears what an earlier definition left there. The character set
// then applies to the entry opened last, and the name follows as text and ends in
// addFontNameBytes().
void RtfDocumentBuilder::defineFont(RtfKeyword::Action action, int parameter, bool hasParameter) {
    if (action == RtfKeyword::Action::Font && hasParameter && parameter >= 0) {
        m_fontBeingDefined = parameter;
        m_fonts[parameter] = Font();
        // The version is part of the key of the cached character format. Without this step, text
        // could go on using a format made from the old table.
        ++m_fontAndColorTablesVersion;
        m_fontNameBytes.clear();
    } else if (action == RtfKeyword::Action::FontCharset && m_fontBeingDefined >= 0) {
        m_fonts[m_fontBeingDefined].codePage = RtfCodePage::forCharset(parameter);
        ++m_fontAndColorTablesVersion;
    }
}

// Sets one component of the colour being read; the semicolon after it stores the entry in
// addColorTableText(). Words that are no component return early and leave the entry marked as
// empty.
void RtfDocumentBuilder::defineColor(RtfKeyword::Action action, int parameter) {
    const int component = std::clamp(parameter, 0, 255);
    switch (action) {
    case RtfKeyword::Action::Red:
        m_red = component;
        break;
    case RtfKeyword::Action::Green:
        m_green = component;
        break;
    case RtfKeyword::Action::Blue:
        m_blue = component;
        break;
    default:
        return;
    }
    m_colorHasComponents = true;
}

bool RtfDocumentBuilder::handleDocument(RtfKeyword keyword, int parameter, bool hasParameter) {
    using enum RtfKeyword::Action;
    GroupState& group = state();
    switch (keyword.action) {
    case EndParagraph:
        endParagraph();
        break;
    case CodePage:
        m_documentCodePage = keyword.value;
        break;
    case AnsiCodePage:
        if (parameter > 0)
            m_documentCodePage = parameter;
        break;
    case DefaultFont:
        if (hasParameter)
            m_defaultFont = parameter;
        ++m_fontAndColorTablesVersion;
        break;
    case FontTable:
        group.destination = Destination::FontTable;
        // No font is open yet, so a character set or a name that comes before the first font
        // number is dropped.
        m_fontBeingDefined = -1;
        break;
    case ColorTable:
        group.destination = Destination::ColorTable;
        m_colors.clear();
        ++m_fontAndColorTablesVersion;
        m_colorHasComponents = false;
        break;
    case FieldInstruction:
        group.destination = Destination::FieldInstruction;
        break;
    case Field:
        // Starts each field with an empty instruction, so a link cannot pass from one field to the
        // next.
        m_fieldInstruction.clear();
        break;
    case FieldResult:
        // The instruction group comes before the result group, so the target is complete here. It
        // lives in the group state: nested groups inherit it, and it ends with the result's
        // closing brace.
        group.hyperlink = hyperlinkTarget();
        break;
    case ListText:
        // Only the paragraph words are held back in this group; the text of the list number is
        // still inserted.
        group.paragraphLocked = true;
        break;
    case HiddenDestination:
        group.destination = Destination::Skip;
        break;
    default:
        return false;
    }
    return true;
}

bool RtfDocumentBuilder::handleCharacterFormat(RtfKeyword keyword, int parameter, bool hasParameter) {
    using enum RtfKeyword::Action;
    CharacterState& character = state().character;
    // A switch word without a number turns the property on: \b starts bold and \b0 ends it.
    const bool on = !hasParameter || parameter != 0;
    switch (keyword.action) {
    case Plain:
        character = CharacterState();
        break;
    case Bold:
        character.bold = on;
        break;
    case Italic:
        character.italic = on;
        break;
    case StrikeOut:
        character.strikeOut = on;
        break;
    case Hidden:
        character.hidden = on;
        break;
    case Underline:
        character.underline =
            on ? static_cast<QTextCharFormat::UnderlineStyle>(keyword.value) : QTextCharFormat::NoUnderline;
        break;
    case VerticalAlignment:
        character.verticalAlignment = static_cast<QTextCharFormat::VerticalAlignment>(keyword.value);
        break;
    case FontSize:
        // Sizes come in half-points, so 24 means 12 points. A value out of range leaves the size
        // as it was.
        if (parameter >= 2 && parameter <= maxFontSizeHalfPoints)
            character.fontSizeHalfPoints = parameter;
        break;
    case Font:
        if (hasParameter && parameter >= 0)
            character.font = parameter;
        break;
    case Foreground:
        character.foreground = parameter;
        break;
    case Background:
        character.background = parameter;
        break;
    default:
        return false;
    }
    return true;
}

bool RtfDocumentBuilder::handleParagraphFormat(RtfKeyword keyword, int parameter, bool hasParameter) {
    using enum RtfKeyword::Action;
    // List numbers carry paragraph words that belong to no paragraph: those land in a scratch state.
    ParagraphState scratch;
    ParagraphState& paragraph = state().paragraphLocked ? scratch : state().paragraph;
    switch (keyword.action) {
    case ParagraphDefaults:
        paragraph = ParagraphState();
        break;
    case Alignment:
        paragraph.alignment = static_cast<Qt::Alignment>(keyword.value);
        break;
    case LeftIndent:
        paragraph.leftIndent = parameter;
        break;
    case RightIndent:
        paragraph.rightIndent = parameter;
        break;
    case FirstLineIndent:
        paragraph.firstLineIndent = parameter;
        break;
    case SpaceBefore:
        paragraph.spaceBefore = parameter;
        break;
    case SpaceAfter:
        paragraph.spaceAfter = parameter;
        break;
    case InTable:
        paragraph.inTable = true;
        break;
    case NestingLevel:
        // Some writers put \itap0 beside \intbl, so only a positive level says anything.
        if (hasParameter && parameter > 0)
            paragraph.inTable = true;
        break;
    default:
        return false;
    }
    return true;
}

// Keeps the definition of the row and the position of the next cell. The definition only fills
// m_rowLeftEdge and m_cellRightEdges; \cell and \row move the position.
void RtfDocumentBuilder::handleTable(RtfKeyword::Action action, int parameter) {
    using enum RtfKeyword::Action;
    switch (action) {
    case RowDefaults:
        m_rowLeftEdge = 0;
        m_cellRightEdges.clear();
        break;
    case RowLeftEdge:
        m_rowLeftEdge = parameter;
        break;
    case CellBoundary:
        if (m_cellRightEdges.size() < static_cast<std::size_t>(maxTableColumns))
            m_cellRightEdges.push_back(parameter);
        break;
    case Cell:
        // The cell mark ends the cell's last paragraph: no empty paragraph follows it.
        m_paragraphPending = false;
        // A cell mark makes its paragraph a table paragraph even when the file never said so.
        // prepareForContent() then enters the cell although it may hold no text, so empty cells
        // keep their place in the row.
        state().paragraph.inTable = true;
        prepareForContent();
        ++m_tableColumn;
        m_cellEntered = false;
        break;
    case Row:
        // The next row starts at column 0, but its first cell is entered only when content or a
        // cell mark comes, so a last \row adds no empty row.
        if (m_table) {
            ++m_tableRow;
            m_tableColumn = 0;
            m_cellEntered = false;
            m_paragraphPending = false;
        }
        break;
    default:
        break;
    }
}

void RtfDocumentBuilder::handleUnicode(int code) {
    if (code < 0)
        code += 65536;
    if (code >= 0 && code <= 0xFFFF) {
        const auto unit = static_cast<char16_t>(code);
        // Word writes Symbol font characters as private use code points.
        if (codePage() == RtfCodePage::Symbol && unit >= 0xF020 && unit <= 0xF0FF)
            appendText(RtfCodePage::symbolCharacter(static_cast<uchar>(unit - 0xF000)));
        else
            appendText(QChar(unit));
    }
    // Set even when the code was out of range and gave no character, because the fallback still
    // follows it in the file.
    m_fallbackToSkip = state().unicodeFallbackLength;
}

void RtfDocumentBuilder::pushGroup() {
    // Groups past the limit are only counted, and popGroup() takes them off the count first, so
    // the braces still pair up with the right states.
    if (m_groups.size() > maxGroupDepth) {
        ++m_ignoredDepth;
        return;
    }
    GroupState child = state();
    child.optionalDestination = false;
    m_groups.push_back(std::move(child));
}

void RtfDocumentBuilder::popGroup() {
    if (m_ignoredDepth > 0) {
        --m_ignoredDepth;
        return;
    }
    if (m_groups.size() > 1)
        m_groups.pop_back();
    // The document ends where its outermost group closes.
    if (m_groups.size() == 1)
        m_finished = true;
}

// Uses up one fallback character if any is due and tells the caller to drop its token.
bool RtfDocumentBuilder::skipFallback() {
    if (m_fallbackToSkip == 0)
        return false;
    --m_fallbackToSkip;
    return true;
}

// Sends raw bytes to wherever the current group collects them. Document text stays undecoded for
// now, since one character may be spread over several tokens: in Shift_JIS, \'82\'a0 is the single
// letter U+3042.
void RtfDocumentBuilder::appendBytes(QByteArrayView bytes) {
    switch (state().destination) {
    case Destination::Text:
        if (!state().character.hidden)
            m_pendingBytes += bytes;
        break;
    case Destination::FontTable:
        addFontNameBytes(bytes);
        break;
    case Destination::ColorTable:
        addColorTableText(bytes);
        break;
    case Destination::FieldInstruction:
        m_fieldInstruction += RtfCodePage::decode(bytes, codePage());
        break;
    case Destination::Skip:
        break;
    }
}

void RtfDocumentBuilder::appendText(const QString& text) {
    switch (state().destination) {
    case Destination::Text:
        if (!state().character.hidden) {
            // The bytes waiting came before this text, so they are decoded and moved over first;
            // otherwise the order would be reversed.
            m_pendingText += RtfCodePage::decode(m_pendingBytes, codePage());
            m_pendingBytes.clear();
            m_pendingText += text;
        }
        break;
    case Destination::FieldInstruction:
        m_fieldInstruction += text;
        break;
    case Destination::FontTable:
    case Destination::ColorTable:
    case Destination::Skip:
        break;
    }
}

// A name may come in several tokens and ends only at its semicolon, so the bytes are gathered and
// decoded whole. They are read in the font's own code page, or in the document's when the
// character set names none.
void RtfDocumentBuilder::addFontNameBytes(QByteArrayView bytes) {
    for (const char byte : bytes) {
        if (byte != ';') {
            m_fontNameBytes += byte;
            continue;
        }
        if (m_fontBeingDefined >= 0) {
            Font& font = m_fonts[m_fontBeingDefined];
            const int namePage = font.codePage != 0 ? font.codePage : m_documentCodePage;
            font.name = RtfCodePage::decode(m_fontNameBytes, namePage).trimmed();
            ++m_fontAndColorTablesVersion;
        }
        m_fontNameBytes.clear();
    }
}

// Each semicolon closes one entry, and an entry's position is its number. In
// "{\colortbl;\red255\green0\blue0;}" entry 0 is the view's own colour and entry 1 is red.
void RtfDocumentBuilder::addColorTableText(QByteArrayView bytes) {
    for (const char byte : bytes) {
        if (byte != ';')
            continue;
        // An entry without components is the "auto" colour: the view's own.
        m_colors.append(m_colorHasComponents ? QColor(m_red, m_green, m_blue) : QColor());
        ++m_fontAndColorTablesVersion;
        m_red = m_green = m_blue = 0;
        m_colorHasComponents = false;
    }
}

void RtfDocumentBuilder::flushText() {
    if (m_pendingBytes.isEmpty() && m_pendingText.isEmpty())
        return;
    // Decoded text stands before the bytes that are still pending, because appendText() empties
    // the bytes whenever it adds something.
    const QString text = showableText(m_pendingText + RtfCodePage::decode(m_pendingBytes, codePage()));
    m_pendingText.clear();
    m_pendingBytes.clear();
    // Text that held nothing but control characters must not open a paragraph or enter a cell.
    if (text.isEmpty())
        return;
    prepareForContent();
    insertText(text);
}

// Has to run before anything is inserted. The table is settled first, since entering or leaving
// one may use up the pending paragraph mark; only a mark that is left starts a new block. The
// block format is set again each time, so paragraph words that come after the text but before its
// \par still count.
void RtfDocumentBuilder::prepareForContent() {
    if (state().paragraph.inTable)
        enterCell();
    else if (m_table)
        leaveTable();
    if (m_paragraphPending) {
        m_paragraphPending = false;
        insertBlock();
    }
    setBlockFormat();
}

// For "A\par\par B" the first \par only leaves a mark, the second turns that mark into an empty
// block and leaves another, and B opens the third block.
void RtfDocumentBuilder::endParagraph() {
    prepareForContent();
    // The next paragraph opens only when something follows, so the final \par adds no empty line.
    m_paragraphPending = true;
}

void RtfDocumentBuilder::enterCell() {
    if (!m_table) {
        // The table follows the paragraph before it; a pending paragraph mark is spent on that.
        m_paragraphPending = false;
        m_table.emplace();
        // Taken once, from the row definition in effect when the table begins; the boundaries of
        // later rows do not change the widths.
        m_tableColumnWidths = columnWidths();
        m_tableRow = 0;
        m_tableColumn = 0;
    } else if (m_cellEntered) {
        return;
    }
    // Columns count from 0, so the 64th cell, number 63, goes into column 62 behind a tab.
    const int column = std::min(m_tableColumn, maxTableColumns - 1);
    m_table->enterCell(m_tableRow, column);
    m_runBreaker.endRun();
    if (column < m_tableColumn)
        insertText(QStringLiteral("\t")); // cells past the limit share the last one
    m_cellEntered = true;
}

// Writes the collected table at the cursor and resets the position for the next one. Call it only
// while m_table is set, as it is used here without a check.
void RtfDocumentBuilder::leaveTable() {
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    m_table->writeTo(m_cursor, format, m_tableColumnWidths);
    m_table.reset();
    m_runBreaker.endRun();
    m_tableRow = 0;
    m_tableColumn = 0;
    m_cellEntered = false;
    m_paragraphPending = false;
}

// The run breaker remembers the text it is given, so each stretch must pass through it exactly
// once and in document order.
void RtfDocumentBuilder::insertText(const QString& text) {
    if (m_table)
        m_table->insertText(m_runBreaker.broken(text), characterFormat());
    else
        m_cursor.insertText(m_runBreaker.broken(text), characterFormat());
}

void RtfDocumentBuilder::insertBlock() {
    m_runBreaker.endRun();
    if (m_table)
        m_table->insertBlock();
    else
        m_cursor.insertBlock();
}

void RtfDocumentBuilder::setBlockFormat() {
    if (m_table)
        m_table->setBlockFormat(blockFormat());
    else
        m_cursor.setBlockFormat(blockFormat());
}

// Gives the page for the bytes read now: that of the current font when its character set names
// one, else the document's.
int RtfDocumentBuilder::codePage() const {
    const auto font = m_fonts.constFind(effectiveFont());
    return font != m_fonts.cend() && font->codePage != 0 ? font->codePage : m_documentCodePage;
}

// A negative number means that the text has chosen no font, and the document's default applies.
int RtfDocumentBuilder::effectiveFont() const {
    const int font = m_groups.back().character.font;
    return font >= 0 ? font : m_defaultFont;
}

// Makes the format anew only when something it depends on has changed. The group state does not
// show a change in the font or colour tables, hence the version in the key. The reference points
// into the cache and holds only until the format is next remade.
const QTextCharFormat& RtfDocumentBuilder::characterFormat() {
    const GroupState& group = m_groups.back();
    if (!m_characterFormatMade || m_characterFormatMade->character != group.character ||
        m_characterFormatMade->hyperlink != group.hyperlink ||
        m_characterFormatMade->fontAndColorTablesVersion != m_fontAndColorTablesVersion)
        m_characterFormatMade =
            CharacterFormatMade{group.character, group.hyperlink, m_fontAndColorTablesVersion, makeCharacterFormat()};
    return m_characterFormatMade->format;
}

const QTextBlockFormat& RtfDocumentBuilder::blockFormat() {
    const ParagraphState& paragraph = m_groups.back().paragraph;
    // The paragraph state alone is key enough, since makeBlockFormat() reads nothing from the
    // tables.
    if (!m_blockFormatMade || m_blockFormatMade->first != paragraph)
        m_blockFormatMade.emplace(paragraph, makeBlockFormat());
    return m_blockFormatMade->second;
}

QTextCharFormat RtfDocumentBuilder::makeCharacterFormat() const {
    const GroupState& group = m_groups.back();
    const CharacterState& character = group.character;
    QTextCharFormat format;
    format.setFontWeight(character.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(character.italic);
    format.setUnderlineStyle(character.underline);
    format.setFontStrikeOut(character.strikeOut);
    format.setVerticalAlignment(character.verticalAlignment);
    format.setFontPointSize(character.fontSizeHalfPoints / 2.0);

    // Symbol characters are already turned into Unicode, which the Symbol font itself may not draw.
    const auto font = m_fonts.constFind(effectiveFont());
    if (font != m_fonts.cend() && !font->name.isEmpty() && font->codePage != RtfCodePage::Symbol)
        format.setFontFamilies({font->name});

    // An invalid colour is left unset, so the text keeps the colours of the view.
    if (const QColor foreground = color(character.foreground); foreground.isValid())
        format.setForeground(foreground);
    if (const QColor background = color(character.background); background.isValid())
        format.setBackground(background);
    if (!group.hyperlink.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(group.hyperlink);
    }
    return format;
}

QTextBlockFormat RtfDocumentBuilder::makeBlockFormat() const {
    const ParagraphState& paragraph = m_groups.back().paragraph;
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    // Margins and spacing are cut off at zero, but the first line's indent may be negative, as
    // hanging indents need. A left indent of 720 with a first line of -360 gives a margin of 48
    // pixels and an indent of -24.
    format.setLeftMargin(std::max(twipsToPixels(paragraph.leftIndent), 0.0));
    format.setRightMargin(std::max(twipsToPixels(paragraph.rightIndent), 0.0));
    format.setTextIndent(twipsToPixels(paragraph.firstLineIndent));
    format.setTopMargin(std::max(twipsToPixels(paragraph.spaceBefore), 0.0));
    format.setBottomMargin(std::max(twipsToPixels(paragraph.spaceAfter), 0.0));
    return format;
}

QList<QTextLength> RtfDocumentBuilder::columnWidths() const {
    // A cell spans from the previous cell's right edge (the row's left edge for the first) to its own.
    QList<QTextLength> widths;
    int left = m_rowLeftEdge;
    for (const int right : m_cellRightEdges) {
        // Boundaries at 1440 and 4320 with a left edge of 0 give columns of 96 and 192 pixels. A
        // boundary that does not lie right of the one before gives a column of variable width in
        // place of a zero or negative one.
        widths.append(right > left ? QTextLength(QTextLength::FixedLength, twipsToPixels(right - left))
                                   : QTextLength());
        left = right;
    }
    return widths;
}

// An index outside the table, negative ones included, gives an invalid colour, which the caller
// treats as none.
QColor RtfDocumentBuilder::color(int index) const {
    return index >= 0 && index < m_colors.size() ? m_colors[index] : QColor();
}

// Reads the link from the gathered field instruction; a field of another kind gives an empty
// string and so no link. The target may be quoted or a single bare word, and a \l before it marks
// a place within the document: HYPERLINK "page.html" gives page.html, and HYPERLINK \l "top" gives
// #top.
QString RtfDocumentBuilder::hyperlinkTarget() const {
    static const QRegularExpression hyperlink(QStringLiteral(R"re(^\s*HYPERLINK\s+(\\l\s+)?(?:"([^"]*)"|(\S+)))re"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = hyperlink.match(m_fieldInstruction);
    if (!match.hasMatch())
        return {};
    QString target = match.hasCaptured(2) ? match.captured(2) : match.captured(3);
    if (match.hasCaptured(1))
        target.prepend(u'#');
    return target;
}
