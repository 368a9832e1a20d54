// Notes whose RTF holds a large table, read by the program's RTF reader and shown in a rich-text
// box the size of the main window's, side by side with Qt's own HTML reader making the same table.
//
//     bench_notes [--rows N,N,...]
//
// For each size it prints the time to read the notes into a document of their own (the reader alone),
// then, in the box, the time to read them, the time until the box has painted them, and the time
// until the whole document is laid out.

#include "BenchSetup.h"
#include "RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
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

struct Figures {
    double alone = 0;
    double read = 0;
    double shown = 0;
    double laidOut = 0;
};

// Fills a document of its own through `fill`, then a fresh box, and times the box until painted and
// until laid out to its end.
template <typename Fill> Figures showIn(Fill&& fill) {
    Figures figures;
    {
        QTextDocument alone;
        QElapsedTimer clock;
        clock.start();
        fill(&alone);
        figures.alone = clock.nsecsElapsed() / 1e6;
    }
    NotesBox box;
    QCoreApplication::processEvents();
    box.painted = false;
    QElapsedTimer clock;
    clock.start();
    fill(box.document());
    figures.read = clock.nsecsElapsed() / 1e6;
    while (!box.painted)
        QCoreApplication::processEvents();
    figures.shown = clock.nsecsElapsed() / 1e6;
    box.document()->documentLayout()->documentSize();
    figures.laidOut = clock.nsecsElapsed() / 1e6;
    return figures;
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
    parser.process(application);
    QTextStream out(stdout);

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
