/*
 * Checks that the main window can be worked from the keyboard: the order of Tab stops, movement
 * inside and out of the grid, the keys that show and run the statement, and the names given to
 * assistive tools. Key events go to the widget that should react, and the tests then compare the
 * focus widget, the query's current record and the grid's current cell. tabChain() walks the whole
 * focus circle and panelPart() cuts the panel's stretch out of it. A new fixture is made for every
 * test, and tests pick the table before the mode, since both decide which controls take the focus.
 */
#include "AppFixture.h"
#include "Query.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

namespace {

// Positions in RadioGroup1, the choice of table.
const int hero = 0, mesto = 1;
// Positions in RadioGroup2, the choice of mode.
const int add = 0, change = 1, del = 2;

// The controls that Tab visits from `from` on, by object name, until it comes back to `from`; the grid,
// where Tab moves between cells, is left with Ctrl+Tab.
QStringList tabChain(QWidget* from) {
    from->setFocus(Qt::TabFocusReason);
    QStringList names;
    // The bound ends the walk when focus is caught somewhere and never returns to `from`; the list
    // then differs from the expected one instead of the test hanging.
    for (int step = 0; step < 80; ++step) {
        QWidget* focus = QApplication::focusWidget();
        // The key goes to whatever has the focus now, as each press moves it on. A plain Tab in
        // the grid would only step to the next cell.
        QTest::keyClick(focus, Qt::Key_Tab, qobject_cast<DataGrid*>(focus) ? Qt::ControlModifier : Qt::NoModifier);
        focus = QApplication::focusWidget();
        // `from` itself is not part of the list, so a full circle ends with the control just
        // before it.
        if (focus == from)
            break;
        names << (focus ? focus->objectName() : QStringLiteral("(none)"));
    }
    return names;
}

// The panel part of a chain: what comes after the mode group's items and before "Показать запрос".
QStringList panelPart(const QStringList& chain) {
    qsizetype first = 0;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        // Each match overwrites the last, so `first` ends up behind the last item of the group
        // that Tab visits.
        if (chain[i].startsWith(QLatin1String("RadioGroup2_item")))
            first = i + 1;
    }
    // With "RadioGroup2_item0", "Edit3", "Button6" at 4, 5 and 6, `first` is 5 and the length 6 -
    // 5 = 1, which leaves "Edit3".
    return chain.mid(first, chain.indexOf(QLatin1String("Button6")) - first);
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void tabFollowsTheEyeAroundTheWindow();
    void panelChainOfEachMode_data();
    void panelChainOfEachMode();
    void ctrlTabLeavesTheGridWhereTabMovesBetweenCells();
    void tabWalksTheCurrentRecordOnlyThenLeavesTheGrid();
    void arrowsAndPagesStillMoveBetweenRecords();
    void ctrlEndReadsOnToTheLastRecord();
    void tabLeavesTheNotes();
    void keysShowAndRunTheStatementWithCaptionsUnchanged();
    void everyInputIsNamedAfterItsLabel();

private:
    // Reads Form1 at each call, because every test has a window of its own.
    Ui::TForm1& ui() { return Form1->ui; }
    std::unique_ptr<AppFixture> m_app;
};

void KeyboardTest::init() {
    m_app = std::make_unique<AppFixture>();
    AppFixture::showMainWindow();
}

void KeyboardTest::cleanup() {
    m_app.reset();
}

void KeyboardTest::tabFollowsTheEyeAroundTheWindow() {
    ui().RadioGroup1->pick(mesto);
    ui().RadioGroup2->pick(add);
    QStringList chain = tabChain(ui().Button4);
    // The radio items are dropped so that the expected list holds only the other controls.
    chain.removeIf([](const QString& name) { return name.startsWith(QLatin1String("RadioGroup")); });
    // With a place table in add mode Edit3 is the panel's only stop. The list ends with Button1,
    // from which Tab returns to Button4, where the walk began.
    const QStringList expected = {"Edit3",    "Button6",  "Button7", "Edit1",   "Button9", "Button2",
                                  "Button10", "Button11", "Button5", "DBGrid1", "Button1"};
    QCOMPARE(chain, expected);
}

void KeyboardTest::panelChainOfEachMode_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("panel");
    // The stops for photo and notes, which close the panel's chain in all three hero modes.
    const QStringList files = {"Edit11", "Button8", "Edit12", "Button3", "RichEdit1"};
    // Add: the combos over the key edits; change: the name edits over the combos; delete: the key
    // edits with the names. Edit5 and Edit9 under the dates never take the focus.
    QTest::newRow("hero add") << hero << add
                              << QStringList{"Edit3",
                                             "Edit4",
                                             "MaskEdit1",
                                             "DBLookupComboBox1",
                                             "DBLookupComboBox2",
                                             "DBLookupComboBox3",
                                             "MaskEdit2",
                                             "DBLookupComboBox4"} +
                                     files;
    QTest::newRow("hero change") << hero << change
                                 << QStringList{"Edit3",  "Edit4",  "MaskEdit1", "Edit13",
                                                "Edit14", "Edit15", "MaskEdit2", "Edit16"} +
                                        files;
    QTest::newRow("hero delete") << hero << del
                                 << QStringList{"Edit3", "Edit4", "MaskEdit1", "Edit6",
                                                "Edit7", "Edit8", "MaskEdit2", "Edit10"} +
                                        files;
    // In a reference table only the name can be edited; the key box Edit2 is not a stop in any
    // mode.
    QTest::newRow("place add") << mesto << add << QStringList{"Edit3"};
    QTest::newRow("place change") << mesto << change << QStringList{"Edit3"};
    QTest::newRow("place delete") << mesto << del << QStringList{"Edit3"};
}

void KeyboardTest::panelChainOfEachMode() {
    QFETCH(int, table);
    QFETCH(int, mode);
    QFETCH(QStringList, panel);
    ui().RadioGroup1->pick(table);
    ui().RadioGroup2->pick(mode);
    // The walk starts outside the panel, at Button4, so that the chain passes the mode group
    // before the panel's first control.
    QCOMPARE(panelPart(tabChain(ui().Button4)), panel);
}

void KeyboardTest::ctrlTabLeavesTheGridWhereTabMovesBetweenCells() {
    ui().RadioGroup1->pick(hero);
    DataGrid* grid = ui().DBGrid1;
    grid->setFocus(Qt::TabFocusReason);
    // Compared relative to where focus landed; the test needs only that this is not the last
    // column, from which Tab would leave the grid.
    const int column = grid->currentIndex().column();

    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentIndex().column(), column + 1);

    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), ui().Button1);

    // Focus is put back because the Ctrl+Tab above took it to Button1; the way backwards has to
    // reach Button5, the grid's other neighbour.
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), ui().Button5);
}

void KeyboardTest::tabWalksTheCurrentRecordOnlyThenLeavesTheGrid() {
    ui().RadioGroup1->pick(hero);
    DataGrid* grid = ui().DBGrid1;
    Query* heroes = DataModule2->IBQuery1;
    // A record in the middle, so that a step to the previous or to the next one would both be
    // noticed.
    heroes->setCurrentRow(2);
    // The fields in the order the user dragged them into: Tab follows what the grid shows.
    grid->horizontalHeader()->moveSection(3, 0);
    QHeaderView* header = grid->horizontalHeader();
    grid->setFocus(Qt::TabFocusReason);
    // Moving section 3 to the front gives the shown order 3, 0, 1, 2, 4 and so on, so
    // logicalIndex(0) is field 3. The walk starts in the leftmost cell the user sees.
    grid->setCurrentIndex(grid->model()->index(2, header->logicalIndex(0)));

    // Holds shown positions, not field numbers. A correct walk gives 0, 1, 2 and so on, although
    // the fields passed are 3, 0, 1, 2.
    QList<int> visited = {header->visualIndex(grid->currentIndex().column())};
    for (int step = 1; step < heroes->fieldCount(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(heroes->currentRow(), 2);
        visited << header->visualIndex(grid->currentIndex().column());
    }
    QList<int> everyColumn;
    for (int column = 0; column < heroes->fieldCount(); ++column)
        everyColumn << column;
    QCOMPARE(visited, everyColumn);

    // Past the last cell the focus goes on; the record stays.
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui().Button1);
    QCOMPARE(heroes->currentRow(), 2);

    // Shift+Tab back into the grid, then back through the record's cells and out before its first.
    QTest::keyClick(ui().Button1, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), grid);
    // Shift+Tab came back to the cell that Tab had left, the last one shown. One step fewer than
    // there are fields leads to the first: ten for eleven fields.
    for (int step = 1; step < heroes->fieldCount(); ++step) {
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(heroes->currentRow(), 2);
    }
    QCOMPARE(header->visualIndex(grid->currentIndex().column()), 0);
    // One step more, from the first cell, has to leave the grid instead of going to the end of the
    // record above.
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), ui().Button5);
    QCOMPARE(heroes->currentRow(), 2);
}

void KeyboardTest::arrowsAndPagesStillMoveBetweenRecords() {
    ui().RadioGroup1->pick(hero);
    DataGrid* grid = ui().DBGrid1;
    Query* heroes = DataModule2->IBQuery1;
    grid->setFocus(Qt::TabFocusReason);
    QCOMPARE(heroes->currentRow(), 0);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(heroes->currentRow(), 1);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(heroes->currentRow(), 0);
    QTest::keyClick(grid, Qt::Key_PageDown);
    // How far a page goes depends on the grid's height, so only a move of more than one row is
    // required.
    QVERIFY(heroes->currentRow() > 1);
    QTest::keyClick(grid, Qt::Key_PageUp);
    QCOMPARE(heroes->currentRow(), 0);
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    // rowCount() counts the rows read so far; the table with more rows than one chunk has its own
    // test below.
    QCOMPARE(heroes->currentRow(), heroes->rowCount() - 1);
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(heroes->currentRow(), 0);
}

void KeyboardTest::ctrlEndReadsOnToTheLastRecord() {
    // Ten more places than a chunk holds, besides the sample ones, so the first read cannot reach
    // the end.
    AppFixture::runStatement(QStringLiteral("execute block as declare n integer = 0; begin while (n < %1) do begin "
                                            "insert into mesto values (gen_id(n_mesto, 1), 'Место ' || :n); "
                                            "n = n + 1; end end")
                                 .arg(Query::chunkSize + 10));
    ui().RadioGroup1->pick(mesto);
    Query* places = DataModule2->IBQuery2;
    // Confirms that rows are still unread; otherwise the jump below would prove nothing.
    QCOMPARE(places->fetchState(), Query::FetchState::Partial);
    DataGrid* grid = ui().DBGrid1;
    grid->setFocus(Qt::TabFocusReason);

    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(places->fetchState(), Query::FetchState::Complete);
    QCOMPARE(places->currentRow(), places->rowCount() - 1);
    // The query and the grid each keep a current row, and both have to arrive at the last one.
    QCOMPARE(grid->currentIndex().row(), places->currentRow());
    // Names count from 0, so the last of chunkSize + 10 places carries the number chunkSize + 9.
    QCOMPARE(places->currentText(1), QStringLiteral("Место %1").arg(Query::chunkSize + 9));
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(places->currentRow(), 0);
}

void KeyboardTest::tabLeavesTheNotes() {
    ui().RadioGroup1->pick(hero);
    ui().RadioGroup2->pick(add);
    ui().RichEdit1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui().RichEdit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui().Button6);
    // A text editor can take Tab as a character; here it has to move the focus and leave the notes
    // unchanged.
    QVERIFY(!ui().RichEdit1->toPlainText().contains(u'\t'));
}

void KeyboardTest::keysShowAndRunTheStatementWithCaptionsUnchanged() {
    ui().RadioGroup1->pick(mesto);
    ui().RadioGroup2->pick(add);
    // Taken before the insert; the check after it expects exactly one place more.
    const int places = DataModule2->IBQuery2->rowCount();
    ui().Edit3->setFocus();
    // Typed a character at a time, as the keyboard would (QTest's key clicks take Latin-1 only).
    for (const QChar character : QStringLiteral("Гиперборея"))
        ui().Edit3->insert(character);

    // F2 stands for Button6: it writes the statement to Edit1 without running it.
    QTest::keyClick(ui().Edit3, Qt::Key_F2);
    QVERIFY2(ui().Edit1->text().startsWith(QLatin1String("INSERT INTO mesto")), qPrintable(ui().Edit1->text()));
    QVERIFY(ui().Edit1->text().contains(QStringLiteral("Гиперборея")));

    QTest::keyClick(ui().Edit3, Qt::Key_Return, Qt::ControlModifier);
    // Needed before counting, since a reopened query may have read only its first chunk.
    DataModule2->IBQuery2->fetchAll();
    QCOMPARE(DataModule2->IBQuery2->rowCount(), places + 1);
    QCOMPARE(ui().Button6->text(), QStringLiteral("Показать запрос"));
    QCOMPARE(ui().Button7->text(), QStringLiteral("Выполнить запрос"));
    // The insert has to go through without a question, message or error.
    QVERIFY(m_app->dialogs().calls().isEmpty());
}

void KeyboardTest::everyInputIsNamedAfterItsLabel() {
    ui().RadioGroup1->pick(hero);
    ui().RadioGroup2->pick(change);
    QCOMPARE(ui().Edit4->accessibleName(), ui().Label4->text());
    QCOMPARE(ui().MaskEdit1->accessibleName(), QStringLiteral("Дата рождения"));
    QCOMPARE(ui().Edit13->accessibleName(), QStringLiteral("Место рождения"));
    QCOMPARE(ui().DBLookupComboBox4->accessibleName(), QStringLiteral("Альянс"));
    QCOMPARE(ui().RichEdit1->accessibleName(), QStringLiteral("Примечание"));
    QCOMPARE(ui().Edit1->accessibleName(), QStringLiteral("Запрос"));
    QCOMPARE(ui().DBGrid1->accessibleName(), QStringLiteral("Супер герои"));
    // Every control that takes the focus has a name of its own or its text.
    for (QWidget* control : Form1->findChildren<QWidget*>()) {
        // Controls that Tab cannot reach in the present table and mode are passed over, so this
        // covers the hero table in change mode.
        if (!control->isVisible() || control->focusPolicy() == Qt::NoFocus || !control->isEnabled())
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(control);
        // A button without a name of its own is judged by its caption. The caption "..." says
        // nothing when read aloud, so such a button needs a name.
        const QString name = control->accessibleName().isEmpty() && button ? button->text() : control->accessibleName();
        QVERIFY2(!name.isEmpty() && name != QLatin1String("..."), qPrintable(control->objectName()));
    }
    // The caption keeps its Latin x; the name is the Russian word, every letter Cyrillic.
    QCOMPARE(ui().Button5->text(), QStringLiteral("Вы&xод"));
    // Latin and Cyrillic letters of the same shape cannot be told apart by eye, so the expected
    // word is written as bytes.
    QCOMPARE(ui().Button5->accessibleName(), QString::fromUtf8("\xd0\x92\xd1\x8b\xd1\x85\xd0\xbe\xd0\xb4"));

    // A table's key and name take that table's captions.
    ui().RadioGroup1->pick(mesto);
    // The same two edits serve every table, so their names have to change when the table does.
    QCOMPARE(ui().Edit3->accessibleName(), QStringLiteral("Место рождения"));
    QCOMPARE(ui().Edit2->accessibleName(), QStringLiteral("Ключ места"));
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
