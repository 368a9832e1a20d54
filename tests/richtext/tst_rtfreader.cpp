/*
 * Feeds RTF, plain text and damaged input to RtfReader and compares the QTextDocument it fills
 * with expected text, character and block formats, tables and laid-out lines. QtTest runs a slot
 * once for each row of the matching _data slot, and the slot fetches its inputs and expectations
 * by column name. The two large samples, wordPadNotes and wordNotes, serve several tests at once,
 * so an edit to either moves expectations in the text, format, alignment, table and file tests.
 * Documents are created inside the tests, so no reading result carries over from one row to the
 * next. Reading a file that can't be used is expected to throw std::runtime_error and leave the
 * document as it was.
 */
#include "LongRunBreaker.h"
#include "RtfReader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Russian notes as WordPad saves them: one Cyrillic font, a Latin one, a colour, \par line ends.
const QByteArray wordPadNotes =
    R"rtf({\rtf1\ansi\ansicpg1251\deff0\nouicompat\deflang1049{\fonttbl{\f0\fnil\fcharset204 Calibri;}{\f1\fnil\fcharset0 Calibri;}}
{\colortbl ;\red255\green0\blue0;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\f0\fs22\lang1049\'cf\'f0\'e8\'e2\'e5\'f2, \b\'ec\'e8\'f0\b0 !\par
\cf1\f1\lang1033 Hello\cf0\f0\lang1049 , \i\'e3\'e5\'f0\'ee\'e9\i0\par
}
)rtf";

// Notes as Word saves them: style sheet, document info, revision tables, theme fonts, \u with fallbacks, a bullet
// from the Symbol font, a hyperlink field, a two-by-two table and the trailing data blocks.
const QByteArray wordNotes =
    R"rtf({\rtf1\adeflang1025\ansi\ansicpg1251\uc1\adeff0\deff0\stshfdbch0\stshfloch37\stshfhich37\stshfbi0\deflang1049\deflangfe1049\themelang1049
{\fonttbl{\f0\fbidi \froman\fcharset204\fprq2{\*\panose 02020603050405020304}Times New Roman;}{\f3\fbidi \froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;}
{\f37\fbidi \fswiss\fcharset204\fprq2{\*\panose 020f0502020204030204}Calibri;}{\f40\fbidi \froman\fcharset0\fprq2 Times New Roman;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red255\green0\blue0;}
{\*\defchp \f37\fs22\lang1049\langfe1033\langfenp1033 }{\*\defpap \ql \li0\ri0\sa200\sl276\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 }
{\stylesheet{\ql \li0\ri0\sa200\sl276\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af0\afs22\alang1025 \ltrch\fcs0 \f37\fs22\lang1049\langfe1033\cgrid\langnp1049\langfenp1033 \snext0 \sqformat \spriority0 Normal;}
{\*\cs10 \additive \ssemihidden \sunhideused \spriority1 Default Paragraph Font;}{\*\cs15 \additive \rtlch\fcs1 \af0 \ltrch\fcs0 \ul\cf2 \sbasedon10 \sunhideused Hyperlink;}}
{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc23\levelstartat1{\leveltext\leveltemplateid2\'01\u-3913 ?;}{\levelnumbers;}\f3\fi-360\li720}{\listname ;}\listid1}}
{\*\listoverridetable{\listoverride\listid1\listoverridecount0\ls1}}
{\*\rsidtbl \rsid1315021\rsid4929166}{\mmathPr\mmathFont34\mbrkBin0\mbrkBinSub0}
{\info{\title \'c7\'e0\'ec\'e5\'f2\'ea\'e8}{\author \'c0\'e2\'f2\'ee\'f0}{\creatim\yr2024\mo3\dy1\hr10\min5}{\version2}{\nofpages1}}
{\*\xmlnstbl {\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}
\paperw11906\paperh16838\margl1701\margr850\margt1134\margb1134\gutter0\ltrsect \widowctrl\ftnbj\aenddoc\viewkind1\viewscale100\rsidroot4929166
{\*\ftnsep \ltrpar \pard\plain \ltrpar\ql \li0\ri0\widctlpar\itap0 {\insrsid4929166 \chftnsep \par }}
\ltrpar \sectd \ltrsect\linex0\headery708\footery708\colsx708\endnhere\sectlinegrid360\sectdefaultcl\sftnbj
{\header \ltrpar \pard\plain \ltrpar\s17\qc \li0\ri0\widctlpar\itap0 {\insrsid4929166 \'ca\'ee\'eb\'ee\'ed\'f2\'e8\'f2\'f3\'eb\par }}
{\footer \ltrpar \pard\plain \ltrpar\s18\qr \li0\ri0\widctlpar\itap0 {\insrsid4929166 1\par }}
{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta .}}
\pard\plain \ltrpar\qc \li0\ri0\sa200\sl276\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0\pararsid4929166 \rtlch\fcs1 \af0\afs22\alang1025 \ltrch\fcs0 \f37\fs22\lang1049\langfe1033\cgrid\langnp1049\langfenp1033 {\rtlch\fcs1 \ab\af0\afs28 \ltrch\fcs0 \b\fs28\insrsid4929166 \'c6\'e5\'eb\'e5\'e7\'ed\'fb\'e9 \'f7\'e5\'eb\'ee\'e2\'e5\'ea}{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 
\par }\pard \ltrpar\ql \li0\ri0\sa200\sl276\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0\pararsid4929166 {\rtlch\fcs1 \af0 \ltrch\fcs0 \lang1033\langfe1033\langnp1033\insrsid4929166 Tony Stark \'97 Caf\u233\'3f \u8776\'3f \u-10179\'3f\u-8694\'3f \'b9}{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 1, }{\field\fldedit{\*\fldinst {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166  HYPERLINK "https://example.org/stark" }{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 {\*\datafield 00d0c9ea79f9bace118c8200aa004ba90b0200000017000000}}}{\fldrslt {\rtlch\fcs1 \af0 \ltrch\fcs0 \cs15\ul\cf2\insrsid4929166 \'f1\'e0\'e9\'f2}}}\sectd \ltrsect\linex0\endnhere\sectlinegrid360\sectdefaultcl\sftnbj {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 
\par }{\listtext\pard\plain\ltrpar \rtlch\fcs1 \af0 \ltrch\fcs0 \f3\fs22\insrsid4929166 \loch\af3\dbch\af0\hich\f3 \'b7\tab}\pard \ltrpar\ql \fi-360\li720\ri0\sa200\sl276\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\ls1\adjustright\rin0\lin720\itap0\pararsid4929166 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 \'c1\'f0\'ee\'ed\'ff
\par }\trowd \irow0\irowband0\ltrrow\ts11\trgaph108\trleft-108\trbrdrt\brdrs\brdrw10 \trftsWidth1\tblind0\tblindtype3 \clvertalt\clbrdrt\brdrs\brdrw10 \cltxlrtb\clftsWidth3\clwWidth4785\clshdrawnil \cellx4677\clvertalt\clbrdrt\brdrs\brdrw10 \cltxlrtb\clftsWidth3\clwWidth4786\clshdrawnil \cellx9463\pard\plain \ltrpar\ql \li0\ri0\widctlpar\intbl\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0 \rtlch\fcs1 \af0\afs22\alang1025 \ltrch\fcs0 \f37\fs22\lang1049\langfe1033\cgrid\langnp1049\langfenp1033 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 \'c8\'ec\'ff}{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 \cell }{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 \'d1\'e8\'eb\'e0}{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 \cell }\pard\plain \ltrpar\ql \li0\ri0\sa200\sl276\slmult1\widctlpar\intbl\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0 \rtlch\fcs1 \af0\afs22\alang1025 \ltrch\fcs0 \f37\fs22\lang1049\langfe1033\cgrid\langnp1049\langfenp1033 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 \trowd \irow0\irowband0\ltrrow\ts11\trgaph108\trleft-108 \cellx4677\cellx9463\row }\trowd \irow1\irowband1\lastrow \ltrrow\ts11\trgaph108\trleft-108 \cellx4677\cellx9463\pard\plain \ltrpar\ql \li0\ri0\widctlpar\intbl\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0 \rtlch\fcs1 \af0\afs22\alang1025 \ltrch\fcs0 \f37\fs22\lang1049\langfe1033\cgrid\langnp1049\langfenp1033 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 \'d2\'ee\'ed\'e8\cell \'c8\'ed\'f2\'e5\'eb\'eb\'e5\'ea\'f2\cell }\pard\plain \ltrpar\ql \li0\ri0\sa200\sl276\slmult1\widctlpar\intbl\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 \trowd \irow1\irowband1\lastrow \ltrrow\ts11\trgaph108\trleft-108 \cellx4677\cellx9463\row }\pard\plain \ltrpar\ql \li0\ri0\sa200\sl276\slmult1\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0\pararsid4929166 \rtlch\fcs1 \af0\afs22\alang1025 \ltrch\fcs0 \f37\fs22\lang1049\langfe1033\cgrid\langnp1049\langfenp1033 {\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid4929166 \'ca\'ee\'ed\'e5\'f6
\par }{\*\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e745f54797065735d2e786d6cac91cb4ec3301045f748fc83e52d4a}
{\*\colorschememapping 3c3f786d6c2076657273696f6e3d22312e302220656e636f64696e673d225554462d3822207374616e64616c6f6e653d22796573223f3e}
{\*\latentstyles\lsdstimax376\lsdlockeddef0\lsdsemihiddendef0{\lsdlockedexcept \lsdqformat1 \lsdpriority0 \lsdlocked0 Normal;}}
{\*\datastore 01050000020000001800000050006f00720074006f00730000000000}}
)rtf";

// Word's expected text: headers, footers, field codes and data blocks stay hidden, the table's cells one per line.
const QString wordNotesText = QStringLiteral("Железный человек\n"
                                             "Tony Stark — Café ≈ \U0001F60A №1, сайт\n"
                                             "•\tБроня\n"
                                             "Имя\nСила\nТони\nИнтеллект\n"
                                             "Конец");

// The document's paragraphs, one per line, with the characters exactly as stored (nbsp and line breaks kept).
QString paragraphs(const QTextDocument& document) {
    // Walks the blocks instead of calling toPlainText(), which would turn a no-break space into a
    // plain one and U+2028 into a newline. Table cells hold blocks of the same document, so they
    // appear here in reading order, between the paragraphs around the table.
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines.join(u'\n');
}

// The cursor returned by find() stands at the end of the match, and charFormat() describes the
// character before it, so it is the last letter of the text whose format is tested. Choose a
// fragment with one format throughout, and one that doesn't occur earlier in the document, since
// the first match is taken.
QTextCharFormat formatOf(QTextDocument& document, const QString& text) {
    const QTextCursor found = document.find(text);
    return found.isNull() ? QTextCharFormat() : found.charFormat();
}

// Looks only at direct children of the root frame, so a table inside another table's cell would
// not be found. The caller must check for nullptr.
QTextTable* firstTable(const QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            return table;
    }
    return nullptr;
}

// The tables that follow one another in the document with only empty paragraphs between them: the parts
// in which a long table is written.
QList<QTextTable*> tableParts(const QTextDocument& document) {
    // Relies on childFrames() being in document order, which makes the last part collected the one
    // just above the table being looked at.
    QList<QTextTable*> parts;
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        if (!parts.isEmpty()) {
            // The position after a table's last one starts the block below it. That block must be
            // empty and the block after it must be the first of the next table, so one empty
            // paragraph joins two parts, while text between them ends the search.
            const QTextBlock between = document.findBlock(parts.last()->lastPosition() + 1);
            if (!between.text().isEmpty() || between.next().position() != table->firstPosition())
                break;
        }
        parts.append(table);
    }
    return parts;
}

// A table's rows with the document's cell at each, whichever part holds it.
QTextTableCell cellOf(const QList<QTextTable*>& parts, int row, int column) {
    // Turns a row number of the whole table into one of a part by taking off the rows of the parts
    // passed over. With parts of 100 and 50 rows, row 130 isn't in the first, becomes 30, and is
    // read from the second.
    for (QTextTable* part : parts) {
        if (row < part->rows())
            return part->cellAt(row, column);
        row -= part->rows();
    }
    // A row beyond the last part gives an invalid cell.
    return {};
}

QImage rendered(QTextDocument& document) {
    // A fixed width makes the wrapping, and with it the height of the image, depend only on the
    // content, so two documents can be compared by their pictures.
    document.setTextWidth(400);
    QImage image(document.size().toSize(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels. Without the fill, areas that the document doesn't
    // paint would differ at random between two renderings.
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter);
    return image;
}

// The text of each line that the document is laid out in at the notes box's width, without break marks.
QStringList linesAtBoxWidth(QTextDocument& document) {
    document.setTextWidth(145);
    // Called for its effect: the document is laid out lazily, and asking for its size makes the
    // layout finish. Without it the line counts below could be zero or cover only the first
    // blocks.
    document.size();
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (int line = 0; line < block.layout()->lineCount(); ++line) {
            const QTextLine shown = block.layout()->lineAt(line);
            // textStart() and textLength() count positions in the block's stored text, marks
            // included, so the line is cut out first and the marks are removed from the piece.
            // Removing them from the block's text beforehand would shift the later lines.
            lines << block.text().mid(shown.textStart(), shown.textLength()).remove(LongRunBreaker::breakMark);
        }
    }
    return lines;
}

QByteArray repeated(const QByteArray& piece, int times) {
    QByteArray result;
    for (int time = 0; time < times; ++time)
        result += piece;
    return result;
}

// Builds a table where each row repeats the same two-column definition and holds its own number
// and a fixed word: row 7 reads "7" and "hero". The differing numbers make a lost, repeated or
// misplaced row visible when the table is compared.
QByteArray tableOfRows(int rows) {
    QByteArray rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs20 )";
    for (int row = 0; row < rows; ++row)
        rtf += "\\trowd\\trgaph108\\cellx1500\\cellx3000\\pard\\intbl " + QByteArray::number(row) +
               "\\cell hero\\cell\\row\n";
    return rtf + "}";
}

// Declares the document as Cyrillic in all cases and varies only the font's charset, so the
// decoded letter tells which of the two was used. The byte is given as its two hex digits: charset
// 161 with "e1" puts \'e1 in the text, to be read as a Greek alpha.
QByteArray withFontCharset(int charset, const char* byte) {
    return QByteArray(R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fnil\fcharset)") + QByteArray::number(charset) +
           R"( Font;}}\f0 \')" + byte + "}";
}

} // namespace

// QtTest calls the private slots in the order they are declared here, and treats those ending in
// _data as sources of rows and not as tests. A test declared outside this section would not run.
class RtfReaderTest : public QObject {
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
    void decodesByFontCharset_data();
    void decodesByFontCharset();
    void readsCharacterFormat_data();
    void readsCharacterFormat();
    void readsParagraphAlignment_data();
    void readsParagraphAlignment();
    void buildsTable_data();
    void buildsTable();
    void buildsTableOfManyRows();
    void writesLongTableInPartsThatLookAsOne();
    void takesColumnWidthsFromCellBoundaries_data();
    void takesColumnWidthsFromCellBoundaries();
    void leavesCursorsAndPageSizeOfTheBox();
    void keepsHiddenPartsHiddenWhenTruncated();
    void replacesPreviousContent();
    void breaksLongRunsWhereTheBoxWould_data();
    void breaksLongRunsWhereTheBoxWould();
    void readsFile();
    void reportsUnreadableFile_data();
    void reportsUnreadableFile();
};

void RtfReaderTest::readsText_data() {
    // The column names and types must agree with those in the QFETCH calls of readsText(), because
    // they are matched by string at run time and a mismatch shows only when the test runs.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // The sample ends with \par, yet two lines are expected and not three: a final \par closes the
    // last paragraph without leaving an empty one below it.
    QTest::newRow("WordPad, Russian") << wordPadNotes << QStringLiteral("Привет, мир!\nHello, герой");
    QTest::newRow("Word, Russian with a table") << wordNotes << wordNotesText;
    // Two \par in a row keep the empty paragraph between them, while \line stays inside its
    // paragraph as U+2028. The space after a control word only ends that word, so "b", "c" and "d"
    // come out without a space before them.
    QTest::newRow("paragraphs, line break, tab")
        << QByteArray(R"({\rtf1\ansi a\par\par b\line c\tab d\par})") << QStringLiteral("a\n\nb\u2028c\td");
    QTest::newRow("old-style paragraph: backslash before line end")
        << QByteArray("{\\rtf1 a\\\nb}") << QStringLiteral("a\nb");
    QTest::newRow("escaped characters") << QByteArray(R"({\rtf1\ansi \\ \{ \} a\~b co\-op x\_y})")
                                        << QStringLiteral("\\ { } a\u00A0b co\u00ADop x\u2011y");
    QTest::newRow("typographic words")
        << QByteArray(R"({\rtf1\ansi \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\emspace\enspace})")
        << QStringLiteral("—–•‘’“”\u2003\u2002");
    // Covers three forms of a one-character fallback: a plain "?", the escape \'3f, which counts
    // as one character and not four, and a "?" behind the space that ends the number. That space
    // isn't the fallback; were it counted as one, a question mark would be left in the text.
    QTest::newRow("unicode with one-byte fallback")
        << QByteArray(R"({\rtf1\ansi\uc1\u1055?\u1088\'3f\u1080 ?})") << QStringLiteral("При");
    QTest::newRow("unicode with two-byte fallback")
        << QByteArray(R"({\rtf1\ansi\uc2\u1071\'cf\'f0!})") << QStringLiteral("Я!");
    QTest::newRow("unicode without fallback")
        << QByteArray(R"({\rtf1\ansi\uc0\u1071\u1085 !})") << QStringLiteral("Ян!");
    QTest::newRow("fallback length is scoped to its group")
        << QByteArray(R"({\rtf1\ansi{\uc3\u1071 abc}\u1071 xy})") << QStringLiteral("ЯЯy");
    // Five characters are announced but the group has only two. The skipping must stop at the
    // brace, or it would swallow "cd" and lose track of the nesting.
    QTest::newRow("fallback ends at a group boundary")
        << QByteArray(R"({\rtf1 {\uc5\u1071 ab}cd})") << QStringLiteral("Яcd");
    QTest::newRow("negative unicode") << QByteArray(R"({\rtf1 \u-199?})") << QStringLiteral("\uFF39");
    QTest::newRow("surrogate pair") << QByteArray(R"({\rtf1 \u-10179?\u-8694?})") << QStringLiteral("\U0001F60A");
    // A high half followed by ordinary text can't form a character and is replaced by U+FFFD, so
    // the document never stores broken UTF-16 here; the text after it is kept.
    QTest::newRow("lone surrogate") << QByteArray(R"({\rtf1 \u-10179?x})") << QStringLiteral("\uFFFDx");
    // Some of these groups are hidden because their name is known, others because \* tells a
    // reader to skip a destination it doesn't know. The \par inside the header and the footer must
    // not leave empty paragraphs either.
    QTest::newRow("hidden destinations")
        << QByteArray(R"({\rtf1\ansi{\stylesheet{\s1 Heading;}}{\info{\title T}{\author A}}{\header H\par})"
                      R"({\footer F\par}{\*\generator G;}{\*\unknowndest U}{\footnote N}visible})")
        << QStringLiteral("visible");
    // The letters a to d stand around the groups, so the result shows both that no hex data leaks
    // out and that reading resumes at the right brace after each group.
    QTest::newRow("pictures and objects")
        << QByteArray(R"({\rtf1 a{\pict\wmetafile8\picw100 0102ff}b{\*\shppict{\pict\pngblip 89504e47}})"
                      R"({\nonshppict{\pict\wmetafile8 0203}}c{\object\objemb{\*\objdata 0105}{\result{\pict 01}}}d})")
        << QStringLiteral("abcd");
    QTest::newRow("binary data with braces and backslashes")
        << QByteArray("{\\rtf1 a{\\pict\\bin6 }\\{}{\\}b}") << QStringLiteral("ab");
    // The instruction is hidden with and without the \* mark, so hiding it can't depend on that
    // mark.
    QTest::newRow("field: result shown, instruction hidden")
        << QByteArray(R"({\rtf1 see {\field{\*\fldinst { PAGE }}{\fldrslt {7}}} and )"
                      R"({\field{\fldinst HYPERLINK "http://x"}{\fldrslt link}}})")
        << QStringLiteral("see 7 and link");
    QTest::newRow("hidden text") << QByteArray(R"({\rtf1 a{\v secret}b\v c\v0 d})") << QStringLiteral("abd");
    // \pntext carries the number or bullet as ready text and is shown, while \pn describes the
    // same bullet for newer readers and is hidden. Showing both would double it. The byte b7
    // becomes a bullet because its font has the Symbol charset.
    QTest::newRow("list numbers shown") << QByteArray(
                                               R"({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}})"
                                               R"({\pntext\f1\'b7\tab}{\*\pn\pnlvlblt\pnf1{\pntxtb\'b7}}item\par})")
                                        << QStringLiteral("•\titem");
    // Without inner braces a semicolon is what separates one font from the next. The same byte c0
    // is then written in both fonts, and gives the Cyrillic letter in \f1 and the Latin one in
    // \f0.
    QTest::newRow("font table without inner groups")
        << QByteArray(R"({\rtf1\ansi{\fonttbl\f0\fcharset0 Arial;\f1\fcharset204 Arial Cyr;}\f1\'c0\f0\'c0})")
        << QStringLiteral("АÀ");
    QTest::newRow("not RTF: UTF-8 plain text") << QByteArray("Привет\nмир") << QStringLiteral("Привет\nмир");
    // These bytes are not valid UTF-8, which is what sets this row apart from the one above: text
    // without an RTF header is read as UTF-8 if it is valid and as Windows-1251 otherwise.
    QTest::newRow("not RTF: Windows-1251 plain text")
        << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2") << QStringLiteral("Привет");
    QTest::newRow("empty input") << QByteArray() << QString();

    // Malformed files: whatever is readable is kept.
    QTest::newRow("unclosed groups") << QByteArray(R"({\rtf1\ansi{\b Hello {\i world)")
                                     << QStringLiteral("Hello world");
    // The first closing brace ends the document's own group, and what follows it is no longer part
    // of the notes.
    QTest::newRow("extra closing braces") << QByteArray(R"({\rtf1 one}}}} two)") << QStringLiteral("one");
    // The end of the data comes after one hex digit. The half escape is dropped and the two
    // complete ones before it are kept.
    QTest::newRow("truncated hex escape")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e)") << QStringLiteral("Пр");
    QTest::newRow("truncated control word") << QByteArray("{\\rtf1 text\\") << QStringLiteral("text");
    // Only the \' is dropped here; the two characters that turned out not to be digits stay in the
    // text.
    QTest::newRow("hex escape without digits") << QByteArray(R"({\rtf1 a\'zzb})") << QStringLiteral("azzb");
    // The count covers more than what is left, so the rest of the data, "after" included, is taken
    // as binary and reading ends there without going past the buffer.
    QTest::newRow("binary length beyond the file")
        << QByteArray(R"({\rtf1 before{\pict\bin99999999 ab}after})") << QStringLiteral("before");
    // A negative count skips nothing. Taken as an offset it would move the reader backwards.
    QTest::newRow("negative binary length") << QByteArray(R"({\rtf1 a\bin-5 b})") << QStringLiteral("ab");
    QTest::newRow("unknown control words and symbols")
        << QByteArray(R"({\rtf1\foo\bar123 x \zzz-5 y\|\:z})") << QStringLiteral("x yz");
    QTest::newRow("huge numbers") << QByteArray(
                                         R"({\rtf1\fs99999999999999999999\cf99999999999\li-99999999999\sa99999999999 )"
                                         R"(\ansicpg99999999999 big\u99999999999 ?{\uc99999999999\u1071 gone}!})")
                                  << QStringLiteral("bigЯ!");
    // A reader that called itself for each group could run out of stack at 100000 levels. The word
    // after the closing braces shows that the levels were also counted back correctly.
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "deep" +
                                         QByteArray(100000, '}') + " end}"
                                  << QStringLiteral("deep end");
    // The length of 11 is given because the literal holds a null byte, where a QByteArray built
    // from the bare pointer would end. The reader is expected to drop that byte and read on.
    QTest::newRow("null bytes") << QByteArray("{\\rtf1 a\0b}", 11) << QStringLiteral("ab");
    QTest::newRow("header only") << QByteArray("{\\rtf") << QString();
}

void RtfReaderTest::readsText() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument document;
    RtfReader::read(rtf, &document);
    QCOMPARE(paragraphs(document), text);
}

void RtfReaderTest::decodesByFontCharset_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("204 Cyrillic") << withFontCharset(204, "e9") << QStringLiteral("й");
    // The same byte as in the row above, which was decoded as Cyrillic: the font's charset takes
    // precedence over the document's \ansicpg.
    QTest::newRow("0 ANSI, although the document is Cyrillic") << withFontCharset(0, "e9") << QStringLiteral("é");
    QTest::newRow("161 Greek") << withFontCharset(161, "e1") << QStringLiteral("α");
    QTest::newRow("238 Eastern European") << withFontCharset(238, "b9") << QStringLiteral("ą");
    QTest::newRow("186 Baltic") << withFontCharset(186, "e0") << QStringLiteral("ą");
    QTest::newRow("162 Turkish") << withFontCharset(162, "f0") << QStringLiteral("ğ");
    QTest::newRow("177 Hebrew") << withFontCharset(177, "e0") << QStringLiteral("א");
    QTest::newRow("178 Arabic") << withFontCharset(178, "c7") << QStringLiteral("ا");
    QTest::newRow("222 Thai") << withFontCharset(222, "a1") << QStringLiteral("ก");
    QTest::newRow("163 Vietnamese") << withFontCharset(163, "d0") << QStringLiteral("Đ");
    QTest::newRow("2 Symbol") << withFontCharset(2, "61") << QStringLiteral("α");
    // Charset 1 names no code page of its own, so the byte falls back to \ansicpg1251. The next
    // row expects the same for a font number that no font table declares.
    QTest::newRow("1 default: the document's code page") << withFontCharset(1, "e9") << QStringLiteral("й");
    QTest::newRow("font without a table entry")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251\deff0 \'e9})") << QStringLiteral("й");
    QTest::newRow("no code page: ANSI") << QByteArray(R"({\rtf1\ansi \'e9})") << QStringLiteral("é");
    QTest::newRow("unknown code page: ANSI") << QByteArray(R"({\rtf1\ansi\ansicpg777 \'e9})") << QStringLiteral("é");
    // Symbol characters may be written as codes from 0xF000 up, with the font's byte in the low
    // part: -3913 + 65536 = 0xF0B7, byte b7, a bullet, and 61504 = 0xF040, byte 40, the sign ≅.
    // The escapes after them are fallbacks and add nothing.
    QTest::newRow("Symbol characters written as unicode")
        << QByteArray(R"({\rtf1\ansi{\fonttbl{\f3\fcharset2 Symbol;}}\f3 \u-3913\'b7\u61504\'40})")
        << QStringLiteral("•≅");
}

void RtfReaderTest::decodesByFontCharset() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument document;
    RtfReader::read(rtf, &document);
    QCOMPARE(paragraphs(document), text);
}

void RtfReaderTest::readsCharacterFormat_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("underline");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QString>("href");

    // The table opens with a bare semicolon, so entry 0 is the automatic colour and \cf1 is red.
    // The outer group is left open on purpose: each row appends its text and the closing brace.
    const QByteArray colours =
        R"({\rtf1\ansi{\colortbl ;\red255\green0\blue0;\red0\green128\blue0;\red255\green255\blue0;})";
    const int none = QTextCharFormat::NoUnderline;
    const int single = QTextCharFormat::SingleUnderline;
    // An invalid QColor stands for "no colour set in the document", which differs from an explicit
    // black.
    const QColor automatic;

    // With no \fs given, RTF text is 12 points, since its default is 24 half-points. The rows
    // below that set no size expect the same number.
    QTest::newRow("plain text: 12 points") << QByteArray(R"({\rtf1 plain})") << "plain" << false << false << none
                                           << false << 12.0 << automatic << automatic << QString();
    QTest::newRow("bold") << QByteArray(R"({\rtf1 a\b bold\b0 b})") << "bold" << true << false << none << false << 12.0
                          << automatic << automatic << QString();
    QTest::newRow("bold off") << QByteArray(R"({\rtf1 \b a\b0 after})") << "after" << false << false << none << false
                              << 12.0 << automatic << automatic << QString();
    QTest::newRow("italic in a group") << QByteArray(R"({\rtf1 {\i it}})") << "it" << false << true << none << false
                                       << 12.0 << automatic << automatic << QString();
    QTest::newRow("group end restores") << QByteArray(R"({\rtf1 {\b\i\ul\fs40 x}rest})") << "rest" << false << false
                                        << none << false << 12.0 << automatic << automatic << QString();
    QTest::newRow("underline") << QByteArray(R"({\rtf1 \ul under\ulnone  over})") << "under" << false << false << single
                               << false << 12.0 << automatic << automatic << QString();
    QTest::newRow("underline off") << QByteArray(R"({\rtf1 \ul under\ulnone  over})") << "over" << false << false
                                   << none << false << 12.0 << automatic << automatic << QString();
    QTest::newRow("underline zero") << QByteArray(R"({\rtf1 \ul a\ul0 off})") << "off" << false << false << none
                                    << false << 12.0 << automatic << automatic << QString();
    QTest::newRow("wave underline") << QByteArray(R"({\rtf1 \ulwave wave})") << "wave" << false << false
                                    << int(QTextCharFormat::WaveUnderline) << false << 12.0 << automatic << automatic
                                    << QString();
    QTest::newRow("strike-out") << QByteArray(R"({\rtf1 \strike gone})") << "gone" << false << false << none << true
                                << 12.0 << automatic << automatic << QString();
    QTest::newRow("size in half-points") << QByteArray(R"({\rtf1 \fs28 big})") << "big" << false << false << none
                                         << false << 14.0 << automatic << automatic << QString();
    // 21 half-points are 10.5 points, which is why the size column is a double: rounding to whole
    // points would lose the half.
    QTest::newRow("odd half-points") << QByteArray(R"({\rtf1 \fs21 odd})") << "odd" << false << false << none << false
                                     << 10.5 << automatic << automatic << QString();
    QTest::newRow("plain resets") << QByteArray(R"({\rtf1 \b\i\ul\fs40\strike a\plain reset})") << "reset" << false
                                  << false << none << false << 12.0 << automatic << automatic << QString();
    QTest::newRow("colour") << colours + R"(\cf1 red})"
                            << "red" << false << false << none << false << 12.0 << QColor(255, 0, 0) << automatic
                            << QString();
    QTest::newRow("auto colour") << colours + R"(\cf1 a\cf0 auto})"
                                 << "auto" << false << false << none << false << 12.0 << automatic << automatic
                                 << QString();
    // The table has entries 0 to 3, so index 9 must be treated as automatic and not read past the
    // end of the list.
    QTest::newRow("colour beyond the table")
        << colours + R"(\cf9 none})"
        << "none" << false << false << none << false << 12.0 << automatic << automatic << QString();
    QTest::newRow("highlight") << colours + R"(\highlight3 marked})"
                               << "marked" << false << false << none << false << 12.0 << automatic
                               << QColor(255, 255, 0) << QString();
    QTest::newRow("background") << colours + R"(\cb2 shaded})"
                                << "shaded" << false << false << none << false << 12.0 << automatic << QColor(0, 128, 0)
                                << QString();
    QTest::newRow("WordPad: bold Russian")
        << wordPadNotes << "мир" << true << false << none << false << 11.0 << automatic << automatic << QString();
    QTest::newRow("WordPad: red Latin") << wordPadNotes << "Hello" << false << false << none << false << 11.0
                                        << QColor(255, 0, 0) << automatic << QString();
    QTest::newRow("WordPad: italic Russian")
        << wordPadNotes << "герой" << false << true << none << false << 11.0 << automatic << automatic << QString();
    QTest::newRow("Word: heading") << wordNotes << "Железный человек" << true << false << none << false << 14.0
                                   << automatic << automatic << QString();
    QTest::newRow("Word: hyperlink") << wordNotes << "сайт" << false << false << single << false << 11.0
                                     << QColor(0, 0, 255) << automatic << "https://example.org/stark";
    QTest::newRow("Word: table cell") << wordNotes << "Интеллект" << false << false << none << false << 11.0
                                      << automatic << automatic << QString();
}

void RtfReaderTest::readsCharacterFormat() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, fragment);

    QTextDocument document;
    RtfReader::read(rtf, &document);
    // From here the format is compared with the row's columns one by one. QTEST fetches the
    // expected value by the column name in its second argument.
    const QTextCharFormat format = formatOf(document, fragment);
    QVERIFY2(format.isValid(), qPrintable(paragraphs(document)));

    QTEST(format.fontWeight() == QFont::Bold, "bold");
    QTEST(format.fontItalic(), "italic");
    QTEST(int(format.underlineStyle()), "underline");
    QTEST(format.fontStrikeOut(), "strikeOut");
    QTEST(format.fontPointSize(), "pointSize");
    QFETCH(QColor, foreground);
    // A format without a foreground still returns a default brush whose colour is black. Asking
    // for the property first keeps automatic text apart from text that was coloured black; the
    // background below is treated the same way.
    QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor(), foreground);
    QFETCH(QColor, background);
    QCOMPARE(format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : QColor(), background);
    QTEST(format.anchorHref(), "href");
}

void RtfReaderTest::readsParagraphAlignment_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("alignment");

    // An alignment holds until another one replaces it or \pard resets it. The first three
    // paragraphs each replace the one before, and the last relies on \pard alone to get back to
    // the left.
    const QByteArray paragraphs = R"({\rtf1\pard\qc centre\par\qr right\par\qj justified\par\pard left\par})";
    QTest::newRow("centred") << paragraphs << "centre" << int(Qt::AlignHCenter);
    QTest::newRow("right") << paragraphs << "right" << int(Qt::AlignRight);
    QTest::newRow("justified") << paragraphs << "justified" << int(Qt::AlignJustify);
    QTest::newRow("pard resets") << paragraphs << "left" << int(Qt::AlignLeft);
    QTest::newRow("Word: centred heading") << wordNotes << "Железный" << int(Qt::AlignHCenter);
}

void RtfReaderTest::readsParagraphAlignment() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, fragment);
    QFETCH(int, alignment);

    QTextDocument document;
    RtfReader::read(rtf, &document);
    const QTextCursor found = document.find(fragment);
    QVERIFY(!found.isNull());
    // The mask leaves out vertical alignment bits, so only the horizontal choice is compared.
    QCOMPARE(int(found.blockFormat().alignment() & Qt::AlignHorizontal_Mask), alignment);
}

void RtfReaderTest::buildsTable_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QList<QStringList>>("cells");
    QTest::addColumn<QString>("after");

    QTest::newRow("Word") << wordNotes << QList<QStringList>{{"Имя", "Сила"}, {"Тони", "Интеллект"}}
                          << QStringLiteral("Конец");
    // Two \cell in a row make an empty cell, which must keep its column, and \par within a cell
    // starts a second paragraph there instead of ending the row. The second row also begins with
    // an empty cell, just after its definition.
    QTest::newRow("empty cells and paragraphs in a cell")
        << QByteArray(R"({\rtf1 before\par\trowd\cellx1000\cellx2000\cellx3000\intbl a\cell\cell p1\par p2\cell\row)"
                      R"(\trowd\cellx1000\cellx2000\cellx3000\intbl\cell b\cell c\cell\row\pard after\par})")
        << QList<QStringList>{{"a", "", "p1\np2"}, {"", "b", "c"}} << QStringLiteral("after");
    // One boundary is defined but two cells are written, so the table grows to two columns. The
    // second row then has only one cell and is filled up with an empty one to keep the table
    // rectangular.
    QTest::newRow("rows longer than the definition grow the table")
        << QByteArray(R"({\rtf1\trowd\cellx1000\intbl a\cell b\cell\row\intbl c\cell\row})")
        << QList<QStringList>{{"a", "b"}, {"c", ""}} << QString();
    // Cells of the inner table end up in the outer cell's text with a tab after each, hence the
    // tab at the end too. The inner row's properties are hidden, and so is \nonesttables, whose
    // \par is meant for readers that don't know nested tables and would add an empty paragraph.
    QTest::newRow("nested table flattened")
        << QByteArray(R"({\rtf1\trowd\cellx5000\pard\intbl\itap2 n1\nestcell n2\nestcell)"
                      R"({\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow}{\nonesttables\par})"
                      R"(\pard\intbl\itap1\cell\row\pard after})")
        << QList<QStringList>{{"n1\tn2\t"}} << QStringLiteral("after");
}

void RtfReaderTest::buildsTable() {
    QFETCH(QByteArray, rtf);
    QFETCH(QList<QStringList>, cells);
    QFETCH(QString, after);

    QTextDocument document;
    RtfReader::read(rtf, &document);
    const QTextTable* table = firstTable(document);
    QVERIFY2(table, qPrintable(paragraphs(document)));
    // The sizes are checked before the loop because it indexes the expected cells by the table's
    // own row and column numbers.
    QCOMPARE(table->rows(), cells.size());
    QCOMPARE(table->columns(), cells.first().size());
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            QTextCursor cursor = cell.firstCursorPosition();
            // Selects the cell's whole content, which may be several paragraphs. selectedText()
            // separates those with U+2029, so the comparison turns it into the newline used in the
            // expected strings.
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            QCOMPARE(cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n'), cells[row][column]);
        }
    }
    // A document can't end with a table: a paragraph follows it. It holds the text after the
    // table, or is empty when the notes end with the last row.
    QCOMPARE(document.lastBlock().text(), after);
}

void RtfReaderTest::buildsTableOfManyRows() {
    constexpr int rows = 3000;
    QByteArray rtf = R"({\rtf1 before\par)";
    // Each row carries its number, a bold paragraph and a plain one, so the checks below can tell
    // a shifted row, a lost format and a lost paragraph apart.
    for (int row = 0; row < rows; ++row)
        rtf += "\\trowd\\cellx1000\\cellx2000\\intbl r" + QByteArray::number(row) + "\\cell {\\b b}\\par c\\cell\\row";
    rtf += R"(\pard after})";

    QTextDocument document;
    RtfReader::read(rtf, &document);
    const QList<QTextTable*> parts = tableParts(document);
    QVERIFY(!parts.isEmpty());
    int partRows = 0;
    for (const QTextTable* part : parts) {
        QCOMPARE(part->columns(), 2);
        partRows += part->rows();
    }
    QCOMPARE(partRows, rows);
    // The parts must be the only frames at the top level. A stray extra table, separated from the
    // others by text, would not be among the parts and would show up here.
    QCOMPARE(document.rootFrame()->childFrames().size(), parts.size());
    // Samples the first two rows, the middle and the last one. These lie in different parts when
    // the table is split, so the numbering is checked across the joins without reading all 3000
    // rows.
    for (const int row : {0, 1, rows / 2, rows - 1}) {
        QCOMPARE(cellOf(parts, row, 0).firstCursorPosition().block().text(), QStringLiteral("r%1").arg(row));
        const QTextBlock bold = cellOf(parts, row, 1).firstCursorPosition().block();
        QCOMPARE(bold.text(), QStringLiteral("b"));
        QVERIFY(bold.begin().fragment().charFormat().fontWeight() == QFont::Bold);
        QCOMPARE(bold.next().text(), QStringLiteral("c"));
    }
    QCOMPARE(document.firstBlock().text(), QStringLiteral("before"));
    QCOMPARE(document.lastBlock().text(), QStringLiteral("after"));
}

void RtfReaderTest::writesLongTableInPartsThatLookAsOne() {
    constexpr int rows = 250;
    QTextDocument document;
    RtfReader::read(tableOfRows(rows), &document);
    const QList<QTextTable*> parts = tableParts(document);
    // Guards the rest of the test: with a single part the comparison below would set one table
    // against its own copy and prove nothing about the joins.
    QVERIFY2(parts.size() > 1, "a table this long is written in parts");

    // The same cells with the same formats in a single table.
    QTextDocument single;
    // Widths, borders and spacing are taken from the first part, so any difference in the pictures
    // has to come from the splitting.
    QTextTableFormat format = parts.first()->format();
    QTextTable* table = QTextCursor(&single).insertTable(rows, 2, format);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 2; ++column) {
            const QTextCursor read = cellOf(parts, row, column).firstCursorPosition();
            QTextCursor at = table->cellAt(row, column).firstCursorPosition();
            // Copying one block and its first fragment is enough because tableOfRows() writes one
            // paragraph in one format per cell. Cells with more in them would need a fuller copy.
            at.setBlockFormat(read.blockFormat());
            at.insertText(read.block().text(), read.block().begin().fragment().charFormat());
        }
    }
    // Paragraphs with no font of their own, such as the empty ones around a table, take their
    // height from the default font, so it must be equal in both documents.
    single.setDefaultFont(document.defaultFont());

    const QImage image = rendered(document);
    // The sizes are compared first, so that a gap between the parts is reported as two different
    // heights before the pixels are looked at.
    QCOMPARE(image.size(), rendered(single).size());
    QVERIFY(image == rendered(single));
}

void RtfReaderTest::takesColumnWidthsFromCellBoundaries_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QList<QTextLength>>("widths");
    QTest::addColumn<double>("tableWidth"); // 0: variable

    // 15 twips to the pixel.
    const auto fixed = [](double twips) { return QTextLength(QTextLength::FixedLength, twips / 15); };
    // Boundaries are distances from the margin and not widths: the second column is (4500 - 1500)
    // / 15 = 200 pixels after a first one of 100. With the 6 pixels of borders the table is 306
    // wide.
    QTest::newRow("boundaries from the left margin")
        << QByteArray(R"({\rtf1\trowd\cellx1500\cellx4500\intbl a\cell b\cell\row})")
        << QList<QTextLength>{fixed(1500), fixed(3000)} << 306.0; // the cells and three times two borders
    // The row starts at -108, so the first column runs from there to 4677 and is 4785 twips wide,
    // and the second is 9463 - 4677 = 4786. Measuring from zero would make the first column 108
    // twips too narrow.
    QTest::newRow("row moved left as Word writes it")
        << QByteArray(R"({\rtf1\trowd\trgaph108\trleft-108\cellx4677\cellx9463\intbl a\cell b\cell\row})")
        << QList<QTextLength>{fixed(4785), fixed(4786)} << (4785 + 4786) / 15.0 + 6;
    // The second row defines 3000 but the column stays at 1500 / 15 = 100 pixels. Two borders of 2
    // pixels bring the table to 104.
    QTest::newRow("the first row's definition holds for the table")
        << QByteArray(R"({\rtf1\trowd\cellx1500\intbl a\cell\row\trowd\cellx3000\intbl b\cell\row})")
        << QList<QTextLength>{fixed(1500)} << 104.0;
    // One column without a known width leaves the width of the whole table open as well, hence the
    // 0.
    QTest::newRow("cells beyond the definition are of variable width")
        << QByteArray(R"({\rtf1\trowd\cellx1500\intbl a\cell b\cell\row})")
        << QList<QTextLength>{fixed(1500), QTextLength()} << 0.0;
    // The second width would be 1500 - 3000, which is negative. The column is left variable
    // instead.
    QTest::newRow("a boundary left of the one before makes no width")
        << QByteArray(R"({\rtf1\trowd\cellx3000\cellx1500\intbl a\cell b\cell\row})")
        << QList<QTextLength>{fixed(3000), QTextLength()} << 0.0;
    QTest::newRow("no definition") << QByteArray(R"({\rtf1\intbl a\cell b\cell\row})")
                                   << QList<QTextLength>{QTextLength(), QTextLength()} << 0.0;
}

void RtfReaderTest::takesColumnWidthsFromCellBoundaries() {
    QFETCH(QByteArray, rtf);
    QFETCH(QList<QTextLength>, widths);
    QFETCH(double, tableWidth);

    QTextDocument document;
    RtfReader::read(rtf, &document);
    const QTextTable* table = firstTable(document);
    QVERIFY(table);
    QCOMPARE(table->format().columnWidthConstraints(), widths);
    const QTextLength width = table->format().width();
    // Zero is only the marker set in the data rows and is never compared as a width; such a table
    // must have the variable type.
    if (tableWidth == 0) {
        QCOMPARE(width.type(), QTextLength::VariableLength);
    } else {
        QCOMPARE(width.type(), QTextLength::FixedLength);
        QCOMPARE(width.rawValue(), tableWidth);
    }
}

void RtfReaderTest::leavesCursorsAndPageSizeOfTheBox() {
    // A box showing the document keeps its cursor, and lays out no more than it shows, from the start.
    QTextDocument document;
    document.setPlainText(QStringLiteral("RichEdit1"));
    // A height of -1 means that the document isn't divided into pages. Only the width limits the
    // layout, and reading must leave both as they are.
    document.setPageSize(QSizeF(145, -1));
    QTextCursor boxCursor(&document);
    // The cursor starts at the end of the old text, so the zero expected below shows that it was
    // neither left beyond the new content nor carried along to its end, as a cursor at the point
    // of insertion normally is.
    boxCursor.movePosition(QTextCursor::End);

    RtfReader::read(wordNotes, &document);
    QCOMPARE(boxCursor.position(), 0);
    QCOMPARE(document.pageSize(), QSizeF(145, -1));
    QCOMPARE(paragraphs(document), wordNotesText);
    QCOMPARE(document.rootFrame()->childFrames().size(), 1);
}

void RtfReaderTest::keepsHiddenPartsHiddenWhenTruncated() {
    // Cut anywhere, even inside a escape or a destination, the file still reads without showing what is hidden.
    for (qsizetype length = 0; length <= wordNotes.size(); ++length) {
        // Each length gets a document of its own, from no bytes at all to the full sample. The
        // whole sample is read again for each byte in it, so lengthening wordNotes makes this test
        // slower by the square of its size.
        QTextDocument document;
        RtfReader::read(wordNotes.first(length), &document);
        const QString text = document.toPlainText();
        // One witness for each kind of hidden content: the page header, the field instruction, the
        // style sheet, the theme data and the font table. None of them occurs in the visible text,
        // so finding one means that a cut exposed it.
        for (const QString& hidden : {QStringLiteral("Колонтитул"), QStringLiteral("HYPERLINK"),
                                      QStringLiteral("Normal"), QStringLiteral("504b03"), QStringLiteral("Symbol")}) {
            if (text.contains(hidden))
                QFAIL(qPrintable(QStringLiteral("%1 shown when cut at %2").arg(hidden).arg(length)));
        }
    }
}

void RtfReaderTest::replacesPreviousContent() {
    QTextDocument document;
    document.setPlainText(QStringLiteral("RichEdit1"));
    RtfReader::read(wordPadNotes, &document);
    QCOMPARE(paragraphs(document), QStringLiteral("Привет, мир!\nHello, герой"));
    // Replacing the text must leave no undo step, or a user could undo the loading and get the
    // previous content back.
    QVERIFY(!document.isUndoAvailable());
}

void RtfReaderTest::breaksLongRunsWhereTheBoxWould_data() {
    QTest::addColumn<QByteArray>("notes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marked");

    // 1200 letters with no space or hyphen, so there is no natural place to break the line.
    const QString letters = QStringLiteral("xy").repeated(600);
    QTest::newRow("plain text, one line") << letters.toUtf8() << letters << true;
    // The run is the same, but each letter is a fragment with its own format. Its length therefore
    // has to be judged across fragments, as each alone is one letter long.
    QTest::newRow("format changing every letter") << "{\\rtf1 " + repeated("\\b x\\b0 y", 600) + "}" << letters << true;
    // The word and the space before the run must stay as they are. The newlines around the text
    // come from the empty paragraph before the table and the one after it.
    QTest::newRow("after a word, in a table cell")
        << "{\\rtf1 \\trowd\\cellx3000\\pard\\intbl Hello " + repeated("\\i x\\i0 y", 600) + "\\cell\\row}"
        << QStringLiteral("\nHello ") + letters + u'\n' << true;
    // Each letter is two code units, the base and its accent, so a mark put in after a fixed
    // number of units could fall between them.
    const QString accented = QStringLiteral("е\u0301").repeated(300);
    QTest::newRow("letters with combining accents") << accented.toUtf8() << accented << true;
    const QString emoji = QStringLiteral("\U0001F600\U0001F469\u200D\U0001F52C").repeated(100);
    QTest::newRow("emoji, which break between them") << emoji.toUtf8() << emoji << false;
    // The stretches between hyphens are at most five letters long, and a line can break after a
    // hyphen, so the total length of 1000 characters doesn't call for marks.
    const QString hyphenated = QStringLiteral("Жар-птица-").repeated(100);
    QTest::newRow("a run that breaks at its hyphens") << hyphenated.toUtf8() << hyphenated << false;
    // Pins the limit from below: a run of exactly shortRun characters gets no mark. The space
    // makes two such runs and shows that they aren't added together.
    const QString longestShortRun = QString(LongRunBreaker::shortRun, u'ж');
    QTest::newRow("the longest run left as it is")
        << (longestShortRun + u' ' + longestShortRun).toUtf8() << longestShortRun + u' ' + longestShortRun << false;
}

void RtfReaderTest::breaksLongRunsWhereTheBoxWould() {
    // A run too long for any line gets invisible break marks, so that the box lays it out at once;
    // the text and its lines stay those of the same notes without them.
    QFETCH(QByteArray, notes);
    QFETCH(QString, text);
    QFETCH(bool, marked);

    QTextDocument document;
    RtfReader::read(notes, &document);
    const QString shown = document.toPlainText();
    // Checks that marks are present where they are needed and absent where they are not, since the
    // comparison after it removes them and would pass either way.
    QCOMPARE(shown.contains(LongRunBreaker::breakMark), marked);
    QCOMPARE(QString(shown).remove(LongRunBreaker::breakMark), text);
    // Looks at the character after each mark. A combining accent, the second half of a surrogate
    // pair or a zero-width joiner there would mean that the mark cut a visible character in two.
    // The bound keeps at + 1 inside the string.
    for (qsizetype at = 0; at + 1 < shown.size(); ++at) {
        if (shown[at] == LongRunBreaker::breakMark)
            QVERIFY2(!shown[at + 1].isMark() && !shown[at + 1].isLowSurrogate() && shown[at + 1] != QChar(0x200D),
                     qPrintable(QStringLiteral("a mark parts the character at %1").arg(at)));
    }

    // Works on a clone so that the marked document stays intact for the comparison. The clone has
    // no parent, so the unique_ptr is its only owner.
    std::unique_ptr<QTextDocument> unmarked(document.clone());
    // The search goes on from the cursor, which stands where the last mark was removed, so the
    // text already cleared isn't searched again.
    for (QTextCursor mark = unmarked->find(QString(LongRunBreaker::breakMark)); !mark.isNull();
         mark = unmarked->find(QString(LongRunBreaker::breakMark), mark))
        mark.removeSelectedText();
    // Both documents are laid out at the same width and must wrap at the same characters, which
    // shows that the marks offer only those breaks that the layout would have chosen itself.
    QCOMPARE(linesAtBoxWidth(document), linesAtBoxWidth(*unmarked));
}

void RtfReaderTest::readsFile() {
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    // The Cyrillic name also checks that the path reaches the file system in the right encoding.
    const QString path = directory.filePath(QStringLiteral("заметки.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(wordNotes), wordNotes.size());
    // Closing writes out what QFile still buffers. Without it the reader could open a file that is
    // empty or cut short.
    file.close();

    QTextDocument document;
    RtfReader::readFile(path, &document);
    QCOMPARE(paragraphs(document), wordNotesText);
}

void RtfReaderTest::reportsUnreadableFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << QStringLiteral("missing") << QStringLiteral("No such file or directory");
    QTest::newRow("directory") << QStringLiteral("directory") << QStringLiteral("это папка, а не файл");
    // Opening these for reading would wait for a writer or read without end.
    QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("это именованный канал (FIFO), а не файл");
    QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("это устройство, а не файл");
    QTest::newRow("picture named as notes")
        << QStringLiteral("binary") << QStringLiteral("это не документ RTF и не текст");
}

void RtfReaderTest::reportsUnreadableFile() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("заметки.rtf"));
    // Puts the wanted kind of object at the path. "missing" matches none of the branches, so
    // nothing is created and the path stays free.
    if (kind == QStringLiteral("directory"))
        QVERIFY(QDir().mkdir(path));
    else if (kind == QStringLiteral("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QStringLiteral("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QStringLiteral("binary")) {
        QFile picture(path);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // The lengths are given because the data is mostly null bytes, at the first of which a
        // plain C string would end.
        picture.write(QByteArray("BM\x36\x10\0\0\0\0\0\0\x36\0\0\0", 14) + QByteArray(4096, '\0'));
    }
    QTextDocument document;
    // Gives the document content that a failed reading must not touch; the last check compares it.
    document.setPlainText(QStringLiteral("kept"));
    try {
        RtfReader::readFile(path, &document);
        // Reached only if nothing was thrown. QFAIL returns from the test at once, so the check
        // after the catch doesn't run in that case.
        QFAIL("no error reported");
    } catch (const std::runtime_error& error) {
        // what() returns bytes, and the message is Russian with a Cyrillic path in it, so it has
        // to be decoded as UTF-8 before it is compared.
        const QString message = QString::fromUtf8(error.what());
        QCOMPARE(message, QStringLiteral("Не удалось открыть файл %1: %2").arg(path, reason));
    }
    QCOMPARE(document.toPlainText(), QStringLiteral("kept"));
}

// Supplies main() and the application object that fonts and text layout depend on. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(RtfReaderTest)
#include "tst_rtfreader.moc"
