// Notes read by the program's RTF reader and shown in a rich-text box the size of the main window's.
//
//     bench_notes [--rows N,N,...] [--changes N,N,...] [--characters N,N,...]
//
// Notes holding a large table, side by side with Qt's own HTML reader making the same table: for
// each size the time to read the notes into a document of their own (the reader alone), then, in the
// box, the time to read them, the time until the box has painted them, and the time until the whole
// document is laid out.
//
// Notes whose one paragraph is a long run without a blank, formatted (a change of format every
// character) or plain, side by side with the same text in short paragraphs and with blanks between
// its pairs of characters: the time until the box has painted and until it has laid the whole
// document out.

#include "BenchClock.h"
#include "BenchSetup.h"
#include "RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCommandLineParser>
#include <QTextEdit>
#include <QTextStream>

namespace {

// Notes as Word writes a table: a row definition with its cell boundaries before every row.
QByteArray rtfTable(int rows) {
    QByteArray rtf = R"({\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fswiss\fcharset204 Arial;}}\f0\fs20 )"
                     "\\'d1\\'ef\\'e8\\'f1\\'ee\\'ea\\par\n"; // "Список"
    for (int row = 0; row < rows; ++row) {
        rtf += "\\trowd\\trgaph108\\cellx2000\\cellx5000\\cellx8000\\pard\\intbl ";
        rtf += QByteArray::number(row + 1);
        rtf += "\\cell \\'c3\\'e5\\'f0\\'ee\\'e9 "; // "Герой "
        rtf += QByteArray::number(row);
        rtf += "\\cell \\'d1\\'e8\\'eb\\'e0\\cell\\row\n"; // "Сила"
    }
    rtf += "\\pard \\'ca\\'ee\\'ed\\'e5\\'f6\\par}"; // "Конец"
    return rtf;
}

// The same table in HTML.
QString htmlTable(int rows) {
    QString html = QStringLiteral("<p>Список</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    for (int row = 0; row < rows; ++row)
        html += QStringLiteral("<tr><td>%1</td><td>Герой %2</td><td>Сила</td></tr>").arg(row + 1).arg(row);
    html += QStringLiteral("</table><p>Конец</p>");
    return html;
}

// A rich-text box the size of the main window's notes box, that tells when it has painted.
class NotesBox : public QTextEdit {
public:
    NotesBox() {
        resize(145, 97);
        // As the main window's box: its scroll bar is always there.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        show();
        viewport()->installEventFilter(this);
    }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport() && event->type() == QEvent::Paint)
            painted = true;
        return QTextEdit::eventFilter(watched, event);
    }
};

// Wall-clock milliseconds, and the process's processor time where the machine is shared.
struct Figures {
    double alone = 0;
    double read = 0;
    double shown = 0;
    double laidOut = 0;
    double shownProcessor = 0;
    double laidOutProcessor = 0;
};

// Fills a document of its own through `fill`, then a fresh box, and times the box until painted and
// until laid out to its end.
template <typename Fill> Figures showIn(Fill&& fill) {
    Figures figures;
    {
        QTextDocument alone;
        figures.alone = BenchClock::measure([&] { fill(&alone); }).wall;
    }
    NotesBox box;
    QCoreApplication::processEvents();
    box.painted = false;
    const BenchClock::Time shown = BenchClock::measure([&] {
        figures.read = BenchClock::measure([&] { fill(box.document()); }).wall;
        while (!box.painted)
            QCoreApplication::processEvents();
    });
    const BenchClock::Time layout = BenchClock::measure([&] { box.document()->documentLayout()->documentSize(); });
    figures.shown = shown.wall;
    figures.laidOut = shown.wall + layout.wall;
    figures.shownProcessor = shown.processor;
    figures.laidOutProcessor = shown.processor + layout.processor;
    return figures;
}

// A paragraph of `changes` characters that change format after each: "xyxy..." with every x bold, as
// one run without a blank, with a blank after each y, or in paragraphs of 64 characters.
enum class Split { None, Blanks, Paragraphs };

QByteArray rtfFormattedRun(int changes, Split split) {
    QByteArray rtf = "{\\rtf1 ";
    rtf.reserve(changes * 12);
    for (int pair = 0; pair < changes / 2; ++pair) {
        rtf += "\\b x\\b0 y";
        if (split == Split::Blanks)
            rtf += ' ';
        else if (split == Split::Paragraphs && pair % 32 == 31)
            rtf += "\\par ";
    }
    rtf += '}';
    return rtf;
}

// Plain text (no RTF) of `characters` letters, as one line, with a blank after every second letter,
// or in lines of 64.
QByteArray plainRun(int characters, Split split) {
    QByteArray text;
    text.reserve(characters * 2);
    for (int character = 0; character < characters; ++character) {
        text += character % 2 ? 'y' : 'x';
        if (split == Split::Blanks && character % 2)
            text += ' ';
        else if (split == Split::Paragraphs && character % 64 == 63)
            text += '\n';
    }
    return text;
}

QList<int> sizes(const QCommandLineParser& parser, const QCommandLineOption& option) {
    QList<int> result;
    for (const QString& size : parser.value(option).split(u',', Qt::SkipEmptyParts))
        result << size.toInt();
    return result;
}

// Shows the three forms of the same text and prints their figures side by side.
template <typename Make> void compareRuns(QTextStream& out, const char* shape, int size, Make&& make) {
    Figures figures[3];
    const Split splits[3] = {Split::None, Split::Paragraphs, Split::Blanks};
    for (int form = 0; form < 3; ++form) {
        const QByteArray notes = make(size, splits[form]);
        figures[form] = showIn([&](QTextDocument* document) { RtfReader::read(notes, document); });
    }
    out << QStringLiteral("%1 %2 |       %3  %4 |        %5  %6 |    %7  %8 | %9 | %10\n")
               .arg(QString::fromLatin1(shape), -15)
               .arg(size, 9)
               .arg(figures[0].shownProcessor, 7, 'f', 0)
               .arg(figures[0].laidOutProcessor, 8, 'f', 0)
               .arg(figures[1].shownProcessor, 7, 'f', 0)
               .arg(figures[1].laidOutProcessor, 8, 'f', 0)
               .arg(figures[2].shownProcessor, 7, 'f', 0)
               .arg(figures[2].laidOutProcessor, 8, 'f', 0)
               .arg(figures[0].laidOutProcessor / figures[1].laidOutProcessor, 5, 'f', 2)
               .arg(figures[0].shown, 7, 'f', 0);
    out.flush();
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSetup::useOffscreenPlatform();
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("Table sizes, comma-separated."),
                                        QStringLiteral("list"), QStringLiteral("2500,10000,20000"));
    parser.addOption(rowsOption);
    const QCommandLineOption changesOption(QStringLiteral("changes"),
                                           QStringLiteral("Changes of format in the one paragraph, comma-separated."),
                                           QStringLiteral("list"), QStringLiteral("10000,20000,40000,100000"));
    parser.addOption(changesOption);
    const QCommandLineOption charactersOption(QStringLiteral("characters"),
                                              QStringLiteral("Characters of the one plain line, comma-separated."),
                                              QStringLiteral("list"), QStringLiteral("100000,1000000"));
    parser.addOption(charactersOption);
    parser.process(application);
    QTextStream out(stdout);

    out << "notes whose one paragraph is a run without a blank, in a 145 x 97 rich-text box, beside the same text\n"
        << "in paragraphs of 64 characters and with a blank after every second character (processor milliseconds;\n"
        << "the last column: the run shown, wall-clock)\n"
        << "shape                size | one run: shown laid out | paragraphs: shown laid out | "
           "blanks: shown laid out | run/paragraphs | wall\n";
    for (const int changes : sizes(parser, changesOption))
        compareRuns(out, "formatted run", changes, rtfFormattedRun);
    for (const int characters : sizes(parser, charactersOption))
        compareRuns(out, "plain line", characters, plainRun);
    out << "target: a run at most 3 times its text in paragraphs; 100,000 changes shown within about 1 s\n\n";

    out << "notes holding a table of three columns (milliseconds): read alone, then in a 145 x 97 rich-text box\n"
        << "     rows | RTF: alone   read  shown  laid out | HTML (Qt): alone   read  shown  laid out | ratios: alone, "
           "shown\n";
    for (const QString& size : parser.value(rowsOption).split(u',')) {
        const int rows = size.toInt();
        const QByteArray rtf = rtfTable(rows);
        const QString html = htmlTable(rows);
        const Figures program = showIn([&](QTextDocument* document) { RtfReader::read(rtf, document); });
        const Figures reference = showIn([&](QTextDocument* document) { document->setHtml(html); });
        out << QStringLiteral("%1 |      %2 %3 %4 %5 |            %6 %7 %8 %9 | %10, %11\n")
                   .arg(rows, 9)
                   .arg(program.alone, 6, 'f', 0)
                   .arg(program.read, 6, 'f', 0)
                   .arg(program.shown, 6, 'f', 0)
                   .arg(program.laidOut, 9, 'f', 0)
                   .arg(reference.alone, 6, 'f', 0)
                   .arg(reference.read, 6, 'f', 0)
                   .arg(reference.shown, 6, 'f', 0)
                   .arg(reference.laidOut, 9, 'f', 0)
                   .arg(program.alone / reference.alone, 0, 'f', 2)
                   .arg(program.shown / reference.shown, 0, 'f', 2);
        out.flush();
    }
    out << "target: a 20,000-row table shown within 1 s\n";
    return 0;
}
