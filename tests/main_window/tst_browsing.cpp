/*
 * Tests browsing through the real main window: each test builds an AppFixture, shows the window,
 * drives its controls and then compares the grid with the query behind it. Choosing an entry in
 * RadioGroup1 puts a table in DBGrid1, and Button1 and Button4 move to its first and last row.
 * Tests share no fixture, but they reach the application through globals such as Form1,
 * DataModule2 and CurrentTable, so showMainWindow has to come before any of these are used.
 * Dialogs and long reads go through app.dialogs(), which records them and lets a test cancel a
 * read.
 */
#include "AppFixture.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Query.h"
#include "unit1.h"
#include "unit2.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"
#include "unit7.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

// Reads the titles from the grid's model rather than from the query, so a comparison covers what
// the grid is given to display. The grid must already have a model. A column without a title
// yields an empty string, so the list still has one entry per column.
QStringList gridTitles() {
    QStringList titles;
    QAbstractItemModel* model = Form1->ui.DBGrid1->model();
    for (int column = 0; column < model->columnCount(); ++column)
        titles.append(model->headerData(column, Qt::Horizontal).toString());
    return titles;
}

// Number of places in the table before a test adds its own. Added place n therefore stands on row
// n + 13: "Город 0" is on row 13 and "Город 1500" on row 1513.
constexpr int samplePlaces = 13;

// Adds `count` places ("Город 0", ...) and shows the place table, its first chunk read.
Query* showManyPlaces(int count) {
    // The names run from 0 to count - 1, so 2500 places end with "Город 2499". The rows go in
    // before the table is chosen, so that the read started by the choice already meets them.
    DataModule2->IBQuery6->setSql(
        QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                       "insert into mesto values(gen_id(n_mesto, 1), 'Город ' || :i); i = i + 1; end end")
            .arg(count));
    DataModule2->IBQuery6->execSql();
    Form1->ui.RadioGroup1->pick(1);
    return DataModule2->IBQuery2;
}

} // namespace

// Qt Test runs the private slots as tests, except that the slot ending in _data only supplies rows
// to the test with the same name. A failing QCOMPARE or QVERIFY returns from the method at once,
// so later lines may rely on the earlier checks.
class BrowsingTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithNothingChosen();
    void tableChoiceShowsTheTableAndResetsThePanel_data();
    void tableChoiceShowsTheTableAndResetsThePanel();
    void firstAndLastDoNothingWithoutATable();
    void firstAndLastMoveTheGrid();
    void switchingTablesKeepsEachPosition();
    void largeTableShowsOneChunkUntilLast();
    void movingBeyondTheFetchedRowsReadsOnlyAsFarAsNeeded();
    void lastReadsInSlicesTheGridLearningOfEach();
    void lastCancelledStandsOnTheLastRowRead();
    void launchersShowTheirWindowsAndListsStayOpen();
};

void BrowsingTest::startsWithNothingChosen() {
    AppFixture app;
    app.showMainWindow();
    Ui::TForm1& ui = Form1->ui;
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Form1"));
    // An index of -1 means that no entry is chosen; 0 would already be the hero table.
    QCOMPARE(ui.RadioGroup1->itemIndex(), -1);
    QCOMPARE(ui.RadioGroup2->itemIndex(), -1);
    QCOMPARE(ui.RadioGroup1->title(), QStringLiteral("Таблицы"));
    QCOMPARE(ui.RadioGroup2->items(), (QStringList{QStringLiteral("Добавить"), QStringLiteral("Изменить"),
                                                   QStringLiteral("Удалить"), QStringLiteral("Поиск")}));
    QCOMPARE(ui.Label13->text(), QStringLiteral("Данные"));
    QCOMPARE(ui.Button5->text(), QStringLiteral("Вы&xод"));
    QVERIFY(ui.Edit1->text().isEmpty());
    QVERIFY(ui.Image1->isVisible());
    // The list type is spelled out because the widgets have different classes and need a common
    // pointer type. The object name in the message tells which one failed.
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui.Label2, ui.Edit2, ui.Edit3, ui.MaskEdit1, ui.RichEdit1,
                                                           ui.DBEdit1, ui.Button8, ui.DBLookupComboBox1, ui.Edit13})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    QCOMPARE(ui.DBGrid1->geometry(), QRect(15, 24, 746, 121));
    QCOMPARE(ui.Panel1->geometry(), QRect(352, 160, 254, 337));
    // These globals outlive a single widget, so they are checked apart from the form.
    QVERIFY(CurrentTable.isEmpty());
    QVERIFY(StatementText.isEmpty());
}

void BrowsingTest::tableChoiceShowsTheTableAndResetsThePanel_data() {
    // Column names and types must match the QFETCH lines of the test, and each row streams its
    // values in this order.
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keyLabel");
    QTest::addColumn<QString>("nameLabel");
    QTest::addColumn<QStringList>("titles");
    // The whole list is compared, so the order of the columns counts as well as their names.
    const QStringList hero = {"KEY_HERO",      "FIO",    "NIC",       "DATA_R", "KEY_MESTO", "KEY_SPOSOBNOST",
                              "KEY_VSELENNAY", "DATA_P", "KEY_ALIAS", "FOTO",   "PRIM"};
    QTest::newRow("hero") << 0 << "hero"
                          << "Ключ героя"
                          << "Фамилия Имя" << hero;
    QTest::newRow("mesto") << 1 << "mesto"
                           << "Ключ места"
                           << "Место рождения" << QStringList{"KEY_MESTO", "MESTO"};
    QTest::newRow("sposobnost") << 2 << "sposobnost"
                                << "Ключ способности"
                                << "Способность" << QStringList{"KEY_SPOSOBNOST", "SPOSOBNOST"};
    QTest::newRow("vselennay") << 3 << "vselennay"
                               << "Ключ вселенной"
                               << "Вселенная" << QStringList{"KEY_VSELENNAY", "VSELENNAY"};
    QTest::newRow("alias") << 4 << "alias"
                           << "Ключ альянса"
                           << "Альянс" << QStringList{"KEY_ALIAS", "ALIAS"};
}

void BrowsingTest::tableChoiceShowsTheTableAndResetsThePanel() {
    QFETCH(int, table);
    QFETCH(QString, name);
    QFETCH(QString, keyLabel);
    QFETCH(QString, nameLabel);
    QFETCH(QStringList, titles);
    AppFixture app;
    app.showMainWindow();
    Ui::TForm1& ui = Form1->ui;
    // A panel left as a mode would leave it.
    ui.RadioGroup2->setItemIndex(1);
    // Statement, fields and mode are all set before the table is chosen. On an untouched panel the
    // checks for cleared and hidden controls would pass even if the choice reset nothing.
    ui.Edit1->setText(QStringLiteral("UPDATE mesto SET MESTO='x' WHERE KEY_MESTO=1"));
    for (QWidget* shown : std::initializer_list<QWidget*>{ui.Label2, ui.Edit2, ui.Edit3, ui.Edit13, ui.MaskEdit1,
                                                          ui.DBLookupComboBox1, ui.Button8, ui.RichEdit1})
        shown->show();
    ui.Edit3->setText(QStringLiteral("Бэтмен"));
    ui.Edit13->setText(QStringLiteral("Готем"));

    ui.RadioGroup1->pick(table);
    QCOMPARE(CurrentTable, name);
    QCOMPARE(ui.DBGrid1->dataSource(), DataModule2->tableSource(table));
    QCOMPARE(gridTitles(), titles);
    QVERIFY(ui.DBGrid1->model()->rowCount() > 0);
    QCOMPARE(ui.Label2->text(), keyLabel);
    QCOMPARE(ui.Label3->text(), nameLabel);
    // Only the hero table gives these two labels a caption. For another table chosen first, they
    // still hold the form's initial text.
    QCOMPARE(ui.Label4->text(), table == 0 ? QStringLiteral("Никнейм") : QStringLiteral("Label4"));
    QCOMPARE(ui.Label12->text(), table == 0 ? QStringLiteral("Примечание") : QStringLiteral("Label12"));
    if (table != 0) {
        // The hero captions stay once set, hidden with their rows.
        ui.RadioGroup1->pick(0);
        ui.RadioGroup1->pick(table);
        QCOMPARE(ui.Label4->text(), QStringLiteral("Никнейм"));
        QVERIFY(!ui.Label4->isVisible());
    }
    // Choosing a table also drops the mode set above, from 1 back to -1.
    QCOMPARE(ui.RadioGroup2->itemIndex(), -1);
    QCOMPARE(ui.Label13->text(), QStringLiteral("Данные"));
    QVERIFY(ui.Edit1->text().isEmpty());
    QVERIFY(ui.Edit3->text().isEmpty());
    QCOMPARE(ui.Edit13->text(), QStringLiteral("Готем")); // name edits keep their text, hidden
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui.Label2, ui.Edit2, ui.Edit3, ui.Edit13, ui.MaskEdit1,
                                                           ui.DBLookupComboBox1, ui.Button8, ui.RichEdit1, ui.Image1})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    QVERIFY(ui.Button6->isVisible());
    QVERIFY(ui.Button7->isVisible());
}

// With no table chosen both buttons stay silent: no dialog is recorded and the grid gets no
// source. A chosen table whose query is closed is a different case and does report an error.
void BrowsingTest::firstAndLastDoNothingWithoutATable() {
    AppFixture app;
    app.showMainWindow();
    Form1->ui.Button1->click();
    Form1->ui.Button4->click();
    QVERIFY(app.dialogs().calls().isEmpty());
    QVERIFY(Form1->ui.DBGrid1->dataSource() == nullptr);
}

void BrowsingTest::firstAndLastMoveTheGrid() {
    AppFixture app;
    app.showMainWindow();
    Form1->ui.RadioGroup1->pick(0);
    Query* heroes = DataModule2->IBQuery1;
    Form1->ui.Button4->click();
    // Query and grid each have their own current row, so both are checked after every move.
    QCOMPARE(heroes->currentRow(), heroes->rowCount() - 1);
    QCOMPARE(Form1->ui.DBGrid1->currentIndex().row(), heroes->rowCount() - 1);
    Form1->ui.Button1->click();
    QCOMPARE(heroes->currentRow(), 0);
    QCOMPARE(Form1->ui.DBGrid1->currentIndex().row(), 0);

    // The table stays chosen while its query is closed. Comparing the full list of error texts
    // also proves that the message appears just once.
    heroes->close();
    Form1->ui.Button4->click();
    QCOMPARE(app.dialogs().texts(ScriptedDialogs::Kind::Error),
             QStringList{QStringLiteral("Данные не открыты: открыть их не удалось, поэтому это действие невозможно.")});
}

void BrowsingTest::switchingTablesKeepsEachPosition() {
    AppFixture app;
    app.showMainWindow();
    Ui::TForm1& ui = Form1->ui;
    ui.RadioGroup1->pick(0);
    // The move starts in the grid and must reach the query. Rows 3 and 2 differ on purpose: a
    // position carried over from one table to the other would be noticed.
    ui.DBGrid1->setCurrentIndex(ui.DBGrid1->model()->index(3, 1));
    QCOMPARE(DataModule2->IBQuery1->currentRow(), 3);
    ui.RadioGroup1->pick(1);
    ui.DBGrid1->setCurrentIndex(ui.DBGrid1->model()->index(2, 1));
    ui.RadioGroup1->pick(0);
    QCOMPARE(DataModule2->IBQuery1->currentRow(), 3);
    QCOMPARE(ui.DBGrid1->currentIndex().row(), 3);
    ui.RadioGroup1->pick(1);
    QCOMPARE(ui.DBGrid1->currentIndex().row(), 2);
}

void BrowsingTest::largeTableShowsOneChunkUntilLast() {
    AppFixture app;
    app.showMainWindow();
    DataModule2->IBQuery6->setSql(
        QStringLiteral("execute block as declare i int = 0; begin while (i < 2500) do begin "
                       "insert into mesto values(gen_id(n_mesto, 1), 'Город ' || :i); i = i + 1; end end"));
    DataModule2->IBQuery6->execSql();
    Form1->ui.RadioGroup1->pick(1);
    Query* places = DataModule2->IBQuery2;
    // Choosing the table reads one chunk only, and the Partial state tells that more rows remain.
    QCOMPARE(places->rowCount(), Query::chunkSize);
    QCOMPARE(places->fetchState(), Query::FetchState::Partial);
    Form1->ui.Button4->click();
    QCOMPARE(places->fetchState(), Query::FetchState::Complete);
    // The total exceeds 2500 because the places present beforehand count too: 2500 + 13 = 2513.
    QVERIFY(places->rowCount() > 2500);
    QCOMPARE(Form1->ui.DBGrid1->model()->rowCount(), places->rowCount());
    // Columns count from 0, so 1 is MESTO, after KEY_MESTO.
    QCOMPARE(places->currentText(1), QStringLiteral("Город 2499"));
}

void BrowsingTest::movingBeyondTheFetchedRowsReadsOnlyAsFarAsNeeded() {
    AppFixture app;
    app.showMainWindow();
    DataModule2->IBQuery6->setSql(
        QStringLiteral("execute block as declare i int = 0; begin while (i < 6000) do begin "
                       "insert into mesto values(gen_id(n_mesto, 1), 'Город ' || :i); i = i + 1; end end"));
    DataModule2->IBQuery6->execSql();
    Form1->ui.RadioGroup1->pick(1);
    Query* places = DataModule2->IBQuery2;
    // The place sought is on row 1513, past the first chunk but inside the second, so two chunks
    // are enough. With 6000 places added, reading on to the end would give a far larger row count.
    QVERIFY(places->locate(QStringLiteral("MESTO"), {QStringLiteral("Город 1500")}, {}));
    QCOMPARE(places->rowCount(), 2 * Query::chunkSize);
    // The grid follows the current record once the event loop has turned.
    QTRY_COMPARE(Form1->ui.DBGrid1->currentIndex().row(), places->currentRow());
}

void BrowsingTest::lastReadsInSlicesTheGridLearningOfEach() {
    AppFixture app;
    app.showMainWindow();
    Query* places = showManyPlaces(2500);
    QAbstractItemModel* grid = Form1->ui.DBGrid1->model();
    // The spy is attached after the first chunk has arrived, so it counts only the insertions made
    // by the long read.
    QSignalSpy inserted(grid, &QAbstractItemModel::rowsInserted);
    QList<int> gridRows;
    QList<bool> waitCursor;
    // Runs during the click below and captures locals by reference, so it is valid only within
    // this method. The cursor pointer is null when no override is set, hence the test before its
    // shape is read.
    app.dialogs().afterSlice = [&](const LongRead&) {
        gridRows << grid->rowCount();
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor << (cursor && cursor->shape() == Qt::WaitCursor);
    };

    Form1->ui.Button4->click();

    QCOMPARE(app.dialogs().longReads.size(), 1);
    const ScriptedDialogs::LongReadRun& read = app.dialogs().longReads.first();
    QVERIFY(!read.cancelled);
    // A single slice would prove nothing about reading step by step.
    QVERIFY(read.slices > 1);
    // After each slice the grid already shows every row read, told once.
    QCOMPARE(inserted.size(), read.slices);
    QCOMPARE(gridRows.size(), read.slices);
    QCOMPARE(gridRows.constLast(), places->rowCount());
    QVERIFY(std::is_sorted(gridRows.cbegin(), gridRows.cend()));
    // The wait cursor must be present after every slice and, as the next line checks, gone once
    // the read is over.
    QCOMPARE(waitCursor, QList<bool>(read.slices, true));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(places->fetchState(), Query::FetchState::Complete);
    QCOMPARE(Form1->ui.DBGrid1->currentIndex().row(), places->rowCount() - 1);
    QVERIFY(app.dialogs().calls().isEmpty());
}

void BrowsingTest::lastCancelledStandsOnTheLastRowRead() {
    AppFixture app;
    app.showMainWindow();
    Query* places = showManyPlaces(2500);
    // Cancels the coming read after 20 slices, which must be fewer than the whole table takes, or
    // the state would not be Partial. Only one entry is queued, so the second click below runs to
    // the end.
    app.dialogs().cancelAfterSlices << 20;

    Form1->ui.Button4->click();

    QCOMPARE(app.dialogs().longReads.size(), 1);
    const ScriptedDialogs::LongReadRun& read = app.dialogs().longReads.first();
    QVERIFY(read.cancelled);
    QCOMPARE(places->rowCount(), read.rowsRead);
    QCOMPARE(places->fetchState(), Query::FetchState::Partial);
    // Rows read before the cancel are kept, and the position moves to the last of them instead of
    // returning to where it was.
    QCOMPARE(places->currentRow(), read.rowsRead - 1);
    QCOMPARE(Form1->ui.DBGrid1->model()->rowCount(), read.rowsRead);
    QCOMPARE(Form1->ui.DBGrid1->currentIndex().row(), read.rowsRead - 1);
    // Turns the row back into the number in the name. If 1013 rows had been read, the last would
    // be row 1012 and its text "Город 999", since 1012 - 13 = 999.
    QCOMPARE(places->currentText(1), QStringLiteral("Город %1").arg(read.rowsRead - 1 - samplePlaces));
    QVERIFY(app.dialogs().calls().isEmpty());

    // "Последняя" again reads the rest.
    Form1->ui.Button4->click();
    QCOMPARE(places->fetchState(), Query::FetchState::Complete);
    QCOMPARE(places->currentText(1), QStringLiteral("Город 2499"));
}

void BrowsingTest::launchersShowTheirWindowsAndListsStayOpen() {
    AppFixture app;
    app.showMainWindow();
    // Taken before the insert, so that a list read again on activation could show up as a changed
    // count at the end.
    const int listRows = DataModule2->IBQuery7->rowCount();
    DataModule2->IBQuery6->setSql(QStringLiteral("insert into mesto values(gen_id(n_mesto,1),'Новое место')"));
    DataModule2->IBQuery6->execSql();
    // The window pointers are copied here, so the forms must exist by now.
    const std::pair<QPushButton*, QWidget*> launchers[] = {{Form1->ui.Button9, Form4},
                                                           {Form1->ui.Button10, Form5},
                                                           {Form1->ui.Button11, Form6},
                                                           {Form1->ui.Button2, Form7}};
    for (const auto& [button, window] : launchers) {
        button->click();
        QCOMPARE(app.dialogs().shownWindows.last().data(), window);
        window->close();
        Form1->activateWindow();
        // Activation is asynchronous, so the test waits for it. Without the wait, the main
        // window's handling of activation might not have run before the next click or the final
        // count.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    // Activation opens only lists that are closed: the open ones keep the rows they read.
    QCOMPARE(DataModule2->IBQuery7->rowCount(), listRows);
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(BrowsingTest)
#include "tst_browsing.moc"
