/*
 * Drives the main window's grid with clicks, keys and its named actions, then checks what leaves
 * the program: clipboard text and HTML, CSV and XLSX files, a printed PDF and the column layout in
 * a settings file. init() builds a fixture before each test and cleanup() destroys it, so the
 * tests share no window; they do share the folder m_folder. A test queues the answers to dialogs
 * first, then triggers the action, then reads back what was shown. Expected row counts and keys
 * are computed from the sample sizes plus the places a test inserts. The XLSX and PDF checks run
 * the programs unzip, pdftotext and pdfinfo.
 */
#include "AppFixture.h"
#include "DataGrid.h"
#include "Query.h"
#include "WindowPlacement.h"
#include "unit1.h"
#include "unit2.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Positions in RadioGroup1, as pick() takes them, of the two tables these tests show.
const int hero = 0, mesto = 1;
// The record counts expected of the sample catalogue. Line counts, row numbers and keys below are
// computed from them, so a change to the sample data has to be made here too.
constexpr int sampleHeroes = 22;
constexpr int samplePlaces = 13;

// Reads Form1 at each call, so it still gives the present grid after a test has replaced its
// fixture.
DataGrid* grid() {
    return Form1->ui.DBGrid1;
}

// The name is the action's object name, not its caption. It has to match exactly, since findChild
// gives null for an unknown one.
QAction* gridAction(const char* name) {
    return grid()->findChild<QAction*>(QString::fromLatin1(name));
}

// The column is the model's, so it names the same field after the user has moved columns.
// visualRect answers in viewport coordinates, which is why the click goes to the viewport and not
// to the grid itself. The cell has to be scrolled into view for the click to land on it.
void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QRect cell = grid()->visualRect(grid()->model()->index(row, column));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// Adds `count` places ("Город 0", ...) and shows the place table, its first chunk read.
void showManyPlaces(int count) {
    // The loop runs in the server as one statement instead of `count` separate inserts. Names
    // count from 0, so 2500 places end with 'Город 2499'.
    DataModule2->IBQuery6->setSql(
        QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                       "insert into mesto values(gen_id(n_mesto, 1), 'Город ' || :i); i = i + 1; end end")
            .arg(count));
    DataModule2->IBQuery6->execSql();
    // Picked after the insert, so that the query behind the grid reads the new rows.
    Form1->ui.RadioGroup1->pick(mesto);
}

// What a tool of the system prints for `arguments`; empty (and the test failed) when it cannot run.
QString toolOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    // waitForFinished is also false when the program never started or took over a minute. qFail
    // marks the test as failed without leaving it; the macro QFAIL returns without a value, which
    // a function returning QString cannot do.
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" failed")), __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Splits at every CRLF, also one inside a quoted field, so a record whose name holds a line break
// takes two entries. The result is empty when the file cannot be opened; without the mark it is
// one entry that explains a failed comparison.
QStringList csvLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {QStringLiteral("(no byte order mark)")};
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // A file that ends with CRLF leaves an empty string after the last break; without this the
    // size would be one more than the number of lines. split gives at least one entry here, so
    // constLast is valid even for a file with the mark alone.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Getting data out of the main window's grid: the clipboard, CSV and XLSX files, the printout, and
// its columns kept across tables and runs.
class GridOutputTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void selectAllThenCopyGivesEveryRecord();
    void extendedSelectionCopiesItsCellsWithTheirNames();
    void contextMenuOffersTheActions();
    void exportWritesEveryRowOfTheDataset_data();
    void exportWritesEveryRowOfTheDataset();
    void cancelledOrFailedExportLeavesNoFile();
    void queryWindowExportsItsResult();
    void printShowsTheTableWithItsCaptionAndPages();
    void longPrintIsAskedFirst();
    void columnsAreKeptPerTableAcrossRuns();

private:
    // Owns the running program. Resetting it closes the window, which
    // columnsAreKeptPerTableAcrossRuns uses as the end of a run.
    std::unique_ptr<AppFixture> m_app;
    // One folder for all the tests of this object. Qt Test runs the slots as declared, and
    // cancelledOrFailedExportLeavesNoFile expects the folder empty, so tests that write files here
    // have to stand after it.
    QTemporaryDir m_folder;
};

void GridOutputTest::init() {
    m_app = std::make_unique<AppFixture>();
    m_app->showMainWindow();
}

void GridOutputTest::cleanup() {
    // Copied out before the reset, because the dialogs go with the fixture. m_app is null here
    // when a check failed between the two runs of columnsAreKeptPerTableAcrossRuns.
    const QStringList unexpected = m_app ? m_app->dialogs().unexpected() : QStringList();
    m_app.reset();
    // Done after the window is gone, since closing it still writes to the settings file in use.
    WindowPlacement::setSettingsFile(QString());
    // The check comes last: a failing QVERIFY2 returns at once and would skip the teardown above.
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
}

void GridOutputTest::selectAllThenCopyGivesEveryRecord() {
    Form1->ui.RadioGroup1->pick(hero);
    Query* heroes = grid()->dataSet();
    // Leaves the record at row 3, a row that neither the first nor the last record could be
    // mistaken for, to show that selecting everything does not move it.
    clickCell(3, 2);
    QCOMPARE(heroes->currentRow(), 3);

    QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(heroes->currentRow(), 3);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    // Records are separated by line feeds and fields by tabs. The empty part after a final line
    // feed is skipped so that it does not count as a record.
    const QStringList lines = copied->text().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), sampleHeroes);
    for (const QString& line : lines)
        QCOMPARE(line.split(u'\t').size(), heroes->fieldCount());
    QVERIFY2(lines.first().startsWith(QStringLiteral("1\tУэйн Брюс\tБэтмен\t19.02.1972\t")), qPrintable(lines.first()));
    const QString html = copied->html();
    QVERIFY(html.startsWith(QStringLiteral("<table>")));
    QCOMPARE(html.count(QStringLiteral("<tr>")), sampleHeroes);
    QVERIFY(html.contains(QStringLiteral("<td>Бэтмен</td>")));
}

// Builds the selection in three ways: a click and a Shift+click mark rows 0 to 2 of columns 1 and
// 2, Shift+Down extends the block to row 3, and Ctrl+click adds the single cell (5, 1).
void GridOutputTest::extendedSelectionCopiesItsCellsWithTheirNames() {
    Form1->ui.RadioGroup1->pick(hero);
    Query* heroes = grid()->dataSet();
    clickCell(0, 1);
    clickCell(2, 2, Qt::ShiftModifier);
    // Shift+click moves the record as a click does.
    QCOMPARE(heroes->currentRow(), 2);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(heroes->currentRow(), 3);
    clickCell(5, 1, Qt::ControlModifier);
    QCOMPARE(heroes->currentRow(), 5);

    gridAction("copyWithNamesAction")->trigger();

    // Row 4 has no selected cell and is left out. Row 5 has one only in the first column, so its
    // second place is empty but keeps its tab, and every line has the same number of fields.
    const QStringList expected{
        QStringLiteral("FIO\tNIC"),
        heroes->displayText(0, 1) + u'\t' + heroes->displayText(0, 2),
        heroes->displayText(1, 1) + u'\t' + heroes->displayText(1, 2),
        heroes->displayText(2, 1) + u'\t' + heroes->displayText(2, 2),
        heroes->displayText(3, 1) + u'\t' + heroes->displayText(3, 2),
        heroes->displayText(5, 1) + u'\t',
    };
    QCOMPARE(QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts), expected);
    QVERIFY(QApplication::clipboard()->mimeData()->html().contains(QStringLiteral("<th>FIO</th><th>NIC</th>")));
}

void GridOutputTest::contextMenuOffersTheActions() {
    // With this policy Qt builds the menu from the widget's own actions in their order, so
    // comparing actions() below compares the menu.
    QCOMPARE(grid()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    for (const QAction* action : grid()->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{QStringLiteral("Копировать"), QStringLiteral("Копировать с заголовками"),
                                 QStringLiteral("Экспорт…"), QStringLiteral("Печать…")}));
}

void GridOutputTest::exportWritesEveryRowOfTheDataset_data() {
    QTest::addColumn<QString>("fileName");
    QTest::newRow("csv") << QStringLiteral("places.csv");
    // The extension in capitals shows that the format is chosen without regard to case.
    QTest::newRow("xlsx") << QStringLiteral("places.XLSX");
}

void GridOutputTest::exportWritesEveryRowOfTheDataset() {
    QFETCH(QString, fileName);
    // A name that CSV has to quote.
    DataModule2->IBQuery6->setSql(
        QStringLiteral("insert into mesto values(gen_id(n_mesto, 1), 'Нью; \"Йорк\"' || ascii_char(13) || "
                       "ascii_char(10) || 'Сити')"));
    DataModule2->IBQuery6->execSql();
    // Inserted after the quoted name, which therefore has key 14, right behind the 13 sample
    // places; these run from 15 to 2514.
    showManyPlaces(2500);
    const QTemporaryDir folder;
    const QString path = folder.filePath(fileName);
    m_app->dialogs().saveFileAnswers << path;

    gridAction("exportAction")->trigger();

    // The dialog is called with the table's name and .csv in both data rows, whatever name it is
    // then answered with.
    QCOMPARE(m_app->dialogs().calls().constLast().detail, QStringLiteral("mesto.csv"));
    // The rest of the rows was read as "Последняя" reads it.
    QCOMPARE(m_app->dialogs().longReads.size(), 1);
    QVERIFY(!m_app->dialogs().longReads.constFirst().cancelled);
    if (fileName.endsWith(QStringLiteral(".csv"))) {
        const QStringList lines = csvLines(path);
        // The header, 13 sample places, two lines for the name that holds a CRLF, and 2500 more:
        // 2516.
        QCOMPARE(lines.size(), 1 + samplePlaces + 2 + 2500);
        QCOMPARE(lines.first(), QStringLiteral("KEY_MESTO;MESTO"));
        // Index 0 is the header and 1 to 13 the sample places, so the quoted name is at 14. Its
        // inner quotes are doubled, and its closing quote is on the next line, after the break.
        QCOMPARE(lines.at(1 + samplePlaces), QStringLiteral("%1;\"Нью; \"\"Йорк\"\"").arg(samplePlaces + 1));
        QCOMPARE(lines.at(2 + samplePlaces), QStringLiteral("Сити\""));
        QCOMPARE(lines.last(), QStringLiteral("%1;Город 2499").arg(samplePlaces + 1 + 2500));
    } else {
        QVERIFY(toolOutput("unzip", {"-p", path, "xl/workbook.xml"}).contains(QStringLiteral("<sheet name=\"mesto\"")));
        const QString sheet = toolOutput("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
        QVERIFY(sheet.contains(QStringLiteral("<t>Город 2499</t>")));
        // Sheet rows count from 1 with the header as the first, so the last one is 1 + 13 + 1 +
        // 2500 = 2515. That is one fewer than the CSV lines, as the line break stays inside its
        // cell.
        QVERIFY(sheet.contains(QStringLiteral("<row r=\"%1\"").arg(1 + samplePlaces + 1 + 2500)));
    }
    // Hidden files are listed as well, so a temporary file left beside the result would show.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
}

void GridOutputTest::cancelledOrFailedExportLeavesNoFile() {
    showManyPlaces(2500);
    const QString path = m_folder.filePath(QStringLiteral("cancelled.csv"));
    m_app->dialogs().saveFileAnswers << path;
    // Cancels the long read after its first slice. It needs the 2500 places: a table read whole in
    // its first chunk would leave nothing to cancel.
    m_app->dialogs().cancelAfterSlices << 1;
    gridAction("exportAction")->trigger();
    QCOMPARE(m_app->dialogs().texts(ScriptedDialogs::Kind::Message),
             QStringList{QStringLiteral("Экспорт отменён: файл не записан.")});

    m_app->dialogs().saveFileAnswers << m_folder.filePath(QStringLiteral("places.ods"));
    gridAction("exportAction")->trigger();
    QCOMPARE(m_app->dialogs().texts(ScriptedDialogs::Kind::Message).constLast(),
             QStringLiteral("Файл не записан: имя файла должно оканчиваться на .csv или .xlsx."));

    const QStringList missing{QStringLiteral("missing/places.csv"), QStringLiteral("missing/places.xlsx")};
    // Both formats are tried, as each has to report a folder that does not exist and name the full
    // path.
    for (const QString& name : missing) {
        m_app->dialogs().saveFileAnswers << m_folder.filePath(name);
        gridAction("exportAction")->trigger();
        const QStringList errors = m_app->dialogs().texts(ScriptedDialogs::Kind::Error);
        QVERIFY2(
            errors.constLast().startsWith(QStringLiteral("Не удалось записать файл %1: ").arg(m_folder.filePath(name))),
            qPrintable(errors.constLast()));
    }
    // Only the two missing folders count as errors; the cancelled export and the unknown extension
    // were shown as messages.
    QCOMPARE(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).size(), 2);
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void GridOutputTest::queryWindowExportsItsResult() {
    Form1->ui.Button9->click();
    QWidget* window = m_app->dialogs().shownWindows.constLast();
    QCOMPARE(window->objectName(), QStringLiteral("Form4"));
    // Its queries open when it becomes active.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto* byNickname = window->findChild<DataGrid*>(QStringLiteral("DBGrid1"));
    const QString path = m_folder.filePath(QStringLiteral("by-nickname.csv"));
    m_app->dialogs().saveFileAnswers << path;

    byNickname->findChild<QAction*>(QStringLiteral("exportAction"))->trigger();

    // Here the proposed name is made of the window's and the grid's object names, not of a
    // table's.
    QCOMPARE(m_app->dialogs().calls().constLast().detail, QStringLiteral("Form4-DBGrid1.csv"));
    const QStringList lines = csvLines(path);
    QCOMPARE(lines.size(), 1 + sampleHeroes);
    QStringList nicknames;
    // The nickname is the third field, number 2 for section(), which counts from 0; the header
    // line is skipped.
    for (const QString& line : lines.mid(1))
        nicknames << line.section(u';', 2, 2);
    QCOMPARE(nicknames.size(), sampleHeroes);
    QCOMPARE(nicknames.first(), byNickname->dataSet()->displayText(0, 2));
    QCOMPARE(nicknames.last(), byNickname->dataSet()->displayText(sampleHeroes - 1, 2));
    window->close();
}

void GridOutputTest::printShowsTheTableWithItsCaptionAndPages() {
    Form1->ui.RadioGroup1->pick(hero);
    m_app->dialogs().printPreviewPdf = m_folder.filePath(QStringLiteral("heroes.pdf"));

    gridAction("printAction")->trigger();

    QCOMPARE(m_app->dialogs().texts(ScriptedDialogs::Kind::PrintPreview), QStringList{QStringLiteral("Супер герои")});
    // The final "-" makes pdftotext print to its standard output, which toolOutput reads.
    const QString text = toolOutput("pdftotext", {"-layout", m_app->dialogs().printPreviewPdf, "-"});
    for (const char* shown : {"Супер герои", "KEY_HERO", "Бэтмен", "Уэйн Брюс", "Страница 1 из 1"})
        QVERIFY2(text.contains(QString::fromUtf8(shown)), qPrintable(QString::fromUtf8(shown) + u'\n' + text));
    // Eleven fields need the width of a landscape page.
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+)"))
                                             .match(toolOutput("pdfinfo", {m_app->dialogs().printPreviewPdf}));
    // pdfinfo gives the width first: a size such as 842 x 595 is a landscape page.
    QVERIFY(size.hasMatch());
    QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(size.captured(0)));
}

void GridOutputTest::longPrintIsAskedFirst() {
    showManyPlaces(6000);
    // The refusal is queued beforehand; with it the question has to be the last thing shown, so no
    // preview may follow.
    m_app->dialogs().confirmAnswers << false;

    gridAction("printAction")->trigger();

    const QStringList asked = m_app->dialogs().texts(ScriptedDialogs::Kind::Confirm);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(QStringLiteral("Таблица займёт ")) &&
                 asked.first().endsWith(QStringLiteral(" стр. Печатать её?")),
             qPrintable(asked.first()));
    // The words are counted from 0, so section 2 is the number of pages after "Таблица займёт".
    QVERIFY(asked.first().section(u' ', 2, 2).toInt() > 100);
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::PrintPreview).isEmpty());
}

void GridOutputTest::columnsAreKeptPerTableAcrossRuns() {
    // The configuration, which holds the password: readable by its owner only.
    const QString settings = m_folder.filePath(QStringLiteral("superheroes.ini"));
    // The file exists with these rights before the program first writes to it, so the check after
    // the run shows that saving kept them.
    const QFileDevice::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setPermissions(ownerOnly));
    }
    WindowPlacement::setSettingsFile(settings);
    QHeaderView* header = grid()->horizontalHeader();
    Form1->ui.RadioGroup1->pick(hero);
    header->resizeSection(1, 321);
    // moveSection works with shown positions, so the place of field 2 is looked up first.
    header->moveSection(header->visualIndex(2), 0);
    Form1->ui.RadioGroup1->pick(mesto);
    // The place table must not take over the widths and order just given to the hero table.
    QVERIFY(header->sectionSize(1) != 321);
    QCOMPARE(header->logicalIndex(0), 0);

    Form1->ui.RadioGroup1->pick(hero);
    QCOMPARE(header->sectionSize(1), 321);
    QCOMPARE(header->logicalIndex(0), 2);

    // Ends the first run; only after it is the settings file read and a second window made.
    m_app.reset();
    QVERIFY(QSettings(settings, QSettings::IniFormat).childGroups().contains(QStringLiteral("Windows")));
    // Qt reports the current user's rights beside the owner's, so those two bits are masked out
    // before comparing.
    QCOMPARE(QFile::permissions(settings) & ~(QFile::ReadUser | QFile::WriteUser), ownerOnly);
    m_app = std::make_unique<AppFixture>();
    m_app->showMainWindow();
    // The earlier header went with the first window, so it has to be fetched again.
    header = grid()->horizontalHeader();
    Form1->ui.RadioGroup1->pick(hero);
    QCOMPARE(header->sectionSize(1), 321);
    QCOMPARE(header->logicalIndex(0), 2);
    // The panel still reads the fields at their own places.
    QCOMPARE(grid()->dataSet()->fieldName(2), QStringLiteral("NIC"));
}

QTEST_MAIN(GridOutputTest)
#include "tst_gridoutput.moc"
