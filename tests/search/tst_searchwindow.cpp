/*
 * Drives the search window through its own widgets while the whole program runs, and compares
 * grids, lists, messages and dataset positions with what a user should see. Most tests take the
 * same path: a table is chosen in Form1, Form3 is opened, a search kind and perhaps a method are
 * picked, boxes are filled and Button1 is clicked. The order matters, because picking a kind or a
 * method empties the boxes. Dialogs are scripted by the fixture, so a test reads the recorded
 * calls instead of answering them. Forms and datasets are shared globals, which is why the fixture
 * is rebuilt around each test.
 */
#include "AppFixture.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Query.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"

#include <QTest>

using Kind = ScriptedDialogs::Kind;
using BoxTexts = QMap<QString, QString>;

namespace {

// Keeps empty lines and the order of the list, so a null field shown as an empty line can be told
// from a missing one.
QStringList listItems(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}

// Lists the boxes the current layout would show. Visibility is asked relative to Panel1, so the
// answer is useful even while the panel itself is hidden, as it is right after the window opens.
QStringList visibleBoxes() {
    QStringList names;
    for (const QLineEdit* box : Form3->ui.Panel1->findChildren<QLineEdit*>()) {
        if (box->isVisibleTo(Form3->ui.Panel1))
            names.append(box->objectName());
    }
    // The sort is by text, not by number: "Edit10" comes between "Edit1" and "Edit2". Expected
    // lists must be written in that order.
    names.sort();
    return names;
}

// Types text into a box one character at a time, as the keyboard would (QTest's key clicks take
// Latin-1 only).
void type(QLineEdit* box, const QString& text) {
    // Each insert changes the text once, so whatever listens to the box runs for every prefix:
    // "гр" is seen first as "г", then as "гр". One setText() would give a single change.
    for (const QChar character : text)
        box->insert(character);
}

// Gives -1 when the grid has no current cell, which is what the tests expect before a table is
// chosen.
int mainGridRow() {
    return Form1->ui.DBGrid1->currentIndex().row();
}

} // namespace

// The search window driven as a user drives it, over the program running on a fresh catalogue.
// Heroes, in key order: 1 "Бэтмен" (row 0), 2 "Супермен", ..., 21 "Спаун" (no photo), 22 "Дэдпул".
class TestSearchWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithTheSearchKindOnly();
    void searchKindAndMethodLayThePanelOut();
    void messages_data();
    void messages();
    void locateMovesEveryGridBeyondTheFirstChunk();
    void severalFieldsFromColumnsTwoAndFour();
    void lookupLists_data();
    void lookupLists();
    void lookupAfterAHiddenLocateMethodLocatesFirst();
    void keepsItsStateAndFollowsTheShownTable();
    void incrementalLocatorMovesAsTheUserTypes();
    void incrementalLocatorWaitsForATable();
    void mainWindowSearchModeOpensTheWindow();
    void cancelledSearchSaysSoAndMovesNothing_data();
    void cancelledSearchSaysSoAndMovesNothing();
    void lookupBeyondTheRowsReadReadsNothing();
    void missHidesTheLastLookupAnswer_data();
    void missHidesTheLastLookupAnswer();
    void tabFollowsTheEye_data();
    void tabFollowsTheEye();

private:
    // Shows the search window as the main window's search mode does, and activates it.
    void openSearch();
    // Takes the zero-based position in the main window's radio group: 0 goes with IBQuery1 and
    // DataSource1, 3 with IBQuery4 and DataSource4.
    void chooseTable(int table);
    // Replaces the text of the named boxes and leaves the others as they are, so a test can change
    // one box between two searches.
    void setBoxes(const BoxTexts& texts);
    // 2,500 heroes named "<name> 0", "<name> 1"…, nicknamed "Ёжик 0"…: more than a chunk.
    static void addHeroes(const QString& name);

    // Owns the running program for one test. The forms and the data module are used only between
    // init() and cleanup().
    std::unique_ptr<AppFixture> m_app;
};

// Qt Test calls this before every test function and again for every data row, so rows added or
// positions moved by one case don't reach the next.
void TestSearchWindow::init() {
    m_app = std::make_unique<AppFixture>();
    m_app->showMainWindow();
}

// Runs after a failed test too, so the program is taken down before init() builds the next one.
void TestSearchWindow::cleanup() {
    m_app.reset();
}

void TestSearchWindow::openSearch() {
    // Goes through the scripted dialogs, which record it. Every openSearch() therefore adds one
    // entry to calls(), and tests that count calls start from 1, not 0.
    Dialogs::instance().showModal(Form3);
    Form3->activateWindow();
    // Focus and key events depend on the active window, and activation may arrive later than the
    // request, so the helper waits for it.
    QVERIFY(QTest::qWaitForWindowActive(Form3));
}

void TestSearchWindow::chooseTable(int table) {
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->ui.RadioGroup1->pick(table);
}

void TestSearchWindow::addHeroes(const QString& name) {
    // The counter runs from 0 to 2499 inside one server-side block, and keys come from the table's
    // generator. After the 22 heroes of a fresh catalogue, the hero numbered i stands at row 22 +
    // i. Callers add the heroes before choosing the table, so the first chunk is read from the
    // enlarged table.
    DataModule2->IBQuery6->setSql(
        QStringLiteral("execute block as declare i int = 0; begin while (i < 2500) do begin "
                       "insert into hero (key_hero, fio, nic) values (gen_id(n_hero, 1), '%1 ' || :i, "
                       "'Ёжик ' || :i); i = i + 1; end end")
            .arg(name));
    DataModule2->IBQuery6->execSql();
}

void TestSearchWindow::setBoxes(const BoxTexts& texts) {
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // Boxes are found by object name, anywhere in the window. A name that doesn't exist fails
        // with that name in the message instead of passing a null pointer on.
        auto* box = Form3->findChild<QLineEdit*>(it.key());
        QVERIFY2(box, qPrintable(it.key()));
        box->setText(it.value());
    }
}

void TestSearchWindow::startsWithTheSearchKindOnly() {
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    QCOMPARE(Form3->windowTitle(), QStringLiteral("Form3"));
    QCOMPARE(Form3->size(), QSize(862, 613));
    QCOMPARE(Form3->pos(), QPoint(238, 177));
    QCOMPARE(ui.RadioGroup2->title(), QStringLiteral("Поиск"));
    QCOMPARE(ui.RadioGroup2->items(),
             (QStringList{QStringLiteral("Locate"), QStringLiteral("Lookup"), QStringLiteral("Инкрементный локатор")}));
    // -1 means that nothing is picked; the rest of the window stays hidden until the user chooses
    // a kind.
    QCOMPARE(ui.RadioGroup2->itemIndex(), -1);
    QCOMPARE(ui.RadioGroup1->title(), QStringLiteral("Метод Locate"));
    QCOMPARE(ui.RadioGroup1->items(),
             (QStringList{QStringLiteral("По значению одного поля"), QStringLiteral("По значению нескольких полей")}));
    QCOMPARE(ui.Label3->text(), QStringLiteral("Введите параметры для поиска"));
    QVERIFY(ui.Label3->font().bold());
    QCOMPARE(ui.GroupBox1->title(), QStringLiteral("Тип поиска"));
    QCOMPARE(ui.CheckBox1->text(), QStringLiteral("частичное совпадение"));
    QCOMPARE(ui.CheckBox2->text(), QStringLiteral("не чуствителен к регистру"));
    QVERIFY(ui.CheckBox1->isChecked());
    QVERIFY(ui.CheckBox2->isChecked());
    QCOMPARE(ui.Button1->text(), QStringLiteral("Искать"));

    QVERIFY(ui.DBGrid1->isVisible());
    QVERIFY(ui.RadioGroup2->isVisible());
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{ui.RadioGroup1, ui.Panel1, ui.Panel2, ui.DBGrid2, ui.ListBox1})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    QVERIFY(!ui.Label5->isVisibleTo(Form3));
    QCOMPARE(visibleBoxes(), (QStringList{QStringLiteral("Edit1"), QStringLiteral("Edit2")}));
    // No table chosen yet: nothing to show.
    QVERIFY(!ui.DBGrid1->dataSource());
    // The result grid has a data source of its own before the first search. A search gives it the
    // source of the shown table, which the Locate and Lookup tests check.
    QCOMPARE(ui.DBGrid2->dataSource(), DataModule2->DataSource11);

    QCOMPARE(ui.DBGrid1->geometry(), QRect(40, 32, 777, 129));
    QCOMPARE(ui.Panel1->geometry(), QRect(488, 184, 329, 305));
    QCOMPARE(ui.Edit8->geometry(), QRect(200, 60, 57, 21));
    QCOMPARE(ui.Edit7->geometry(), QRect(200, 111, 57, 21));
    QCOMPARE(ui.Edit15->geometry(), QRect(202, 154, 57, 21));
    QCOMPARE(ui.ListBox1->geometry(), QRect(496, 368, 153, 113));
    QCOMPARE(ui.DBGrid2->geometry(), QRect(32, 512, 801, 72));
}

void TestSearchWindow::searchKindAndMethodLayThePanelOut() {
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    const QStringList fieldsAndValues = {"Edit1", "Edit10", "Edit2", "Edit3", "Edit4",
                                         "Edit5", "Edit6",  "Edit7", "Edit8", "Edit9"};

    // Locate alone isn't enough to show the panel: the boxes depend on the method, and none is
    // picked yet.
    ui.RadioGroup2->pick(0);
    QVERIFY(ui.RadioGroup1->isVisible());
    QVERIFY(!ui.Panel1->isVisible());

    ui.RadioGroup1->pick(0);
    QVERIFY(ui.Panel1->isVisible());
    QVERIFY(ui.GroupBox1->isVisible());
    QCOMPARE(ui.Label1->text(), QStringLiteral("Введите имя поля для поиска"));
    QCOMPARE(ui.Label2->text(), QStringLiteral("Введите критерий для поиска"));
    QCOMPARE(visibleBoxes(), (QStringList{QStringLiteral("Edit1"), QStringLiteral("Edit2")}));
    // Filled so that the next pick has something to empty; without it the isEmpty() check below
    // would pass on untouched boxes.
    setBoxes({{"Edit1", "NIC"}, {"Edit2", "Бэтмен"}});

    ui.RadioGroup1->pick(1);
    QCOMPARE(ui.Label1->text(), QStringLiteral("Введите имена полей для поиска"));
    QCOMPARE(ui.Label2->text(), QStringLiteral("Введите критерий для поиска"));
    QCOMPARE(visibleBoxes(), fieldsAndValues);
    QVERIFY(ui.Edit1->text().isEmpty() && ui.Edit2->text().isEmpty());
    QVERIFY(!ui.Label5->isVisible());
    // The same preparation for the change to Lookup, this time with a box that both layouts show.
    setBoxes({{"Edit8", "NIC"}});

    ui.RadioGroup2->pick(1);
    QVERIFY(!ui.RadioGroup1->isVisible());
    // The method group is hidden under Lookup but keeps its choice. That matters to a search: a
    // Locate method left picked still runs before the Lookup.
    QCOMPARE(ui.RadioGroup1->itemIndex(), 1);
    QVERIFY(ui.Panel1->isVisible());
    QVERIFY(!ui.GroupBox1->isVisible());
    QVERIFY(ui.Label5->isVisible());
    QCOMPARE(ui.Label1->text(), QStringLiteral("Введите имена полей для поиска"));
    QCOMPARE(ui.Label2->text(), QStringLiteral("Введите соответствующие критерий для поиска"));
    QCOMPARE(ui.Label5->text(), QStringLiteral("Введите интересующие поля для результата поиска"));
    // Ten boxes for field names and values, as for several fields, and five more, Edit12 to
    // Edit16, for the result fields. Edit11 isn't among them: it belongs to the incremental
    // locator.
    QCOMPARE(visibleBoxes().size(), 15);
    QVERIFY(ui.Edit8->text().isEmpty());
    // A label narrower than its size hint would cut its text off, and these texts change with the
    // layout.
    for (QLabel* label : {ui.Label1, ui.Label2, ui.Label5})
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));

    // Going back to Locate hides the panel again and returns it to the two boxes of the start,
    // although a method had been picked before.
    ui.RadioGroup2->pick(0);
    QVERIFY(!ui.Panel1->isVisible());
    QVERIFY(ui.RadioGroup1->isVisible());
    QCOMPARE(visibleBoxes(), (QStringList{QStringLiteral("Edit1"), QStringLiteral("Edit2")}));
}

void TestSearchWindow::messages_data() {
    // The values streamed into each row below must follow the order of these columns. The last
    // four are expectations: the messages, the errors, whether the result grid is shown and the
    // main grid's row.
    QTest::addColumn<int>("table"); // -1: none chosen
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("method"); // -1: none picked
    QTest::addColumn<bool>("partial");
    QTest::addColumn<bool>("anyCase");
    QTest::addColumn<BoxTexts>("boxes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("grid2Shown");
    QTest::addColumn<int>("currentRow");

    const BoxTexts batman{{"Edit1", "NIC"}, {"Edit2", "Бэтмен"}};
    QTest::newRow("no table chosen") << -1 << 0 << 0 << true << true << batman
                                     << QStringList{"Сначала выберите таблицу в главном окне"} << QStringList{} << false
                                     << -1;
    // With neither box ticked the user is told to choose a type, yet the search still runs:
    // "Супермен" matches in full and the record moves to row 1.
    QTest::newRow("no option ticked: still searches")
        << 0 << 0 << 0 << false << false << BoxTexts{{"Edit1", "NIC"}, {"Edit2", "Супермен"}}
        << QStringList{"Выберете тип поиска"} << QStringList{} << true << 1;
    // "супер" is only a beginning and in the wrong case, so the exact search finds nothing and two
    // messages come in turn.
    QTest::newRow("no option ticked: exact and with case")
        << 0 << 0 << 0 << false << false << BoxTexts{{"Edit1", "NIC"}, {"Edit2", "супер"}}
        << QStringList{"Выберете тип поиска", "Данных не найдено"} << QStringList{} << false << 0;
    // The field name is matched in any case as well: "nic" finds NIC whatever the options say
    // about values.
    QTest::newRow("both options") << 0 << 0 << 0 << true << true << BoxTexts{{"Edit1", "nic"}, {"Edit2", "супер"}}
                                  << QStringList{} << QStringList{} << true << 1;
    QTest::newRow("no field name") << 0 << 0 << 0 << true << true << BoxTexts{{"Edit2", "Бэтмен"}}
                                   << QStringList{"Не задано имя поля для поиска"} << QStringList{} << false << 0;
    QTest::newRow("no value") << 0 << 0 << 0 << true << true << BoxTexts{{"Edit1", "NIC"}}
                              << QStringList{"Не задано значение поля для поиска"} << QStringList{} << false << 0;
    QTest::newRow("nothing found") << 0 << 0 << 0 << true << true << BoxTexts{{"Edit1", "NIC"}, {"Edit2", "Локи"}}
                                   << QStringList{"Данных не найдено"} << QStringList{} << false << 0;
    // A number is compared through its text. With partial matching on, "2" also begins 20, 21 and
    // 22, but hero 2 comes first in key order, at row 1.
    QTest::newRow("numeric field") << 0 << 0 << 0 << true << true << BoxTexts{{"Edit1", "KEY_HERO"}, {"Edit2", "2"}}
                                   << QStringList{} << QStringList{} << true << 1;
    // One field demands a name and a value, but several fields accept empty boxes: with no
    // condition the search succeeds on row 0 and shows the result grid.
    QTest::newRow("several fields, no box filled")
        << 0 << 0 << 1 << true << true << BoxTexts{} << QStringList{} << QStringList{} << true << 0;
    // Each condition fits a hero, "Кент" the second and "Бэт" the first, but no record fits both.
    // The boxes pair up as Edit1 with Edit2 and Edit4 with Edit3, not in the order of their
    // numbers.
    QTest::newRow("several fields, nothing found")
        << 0 << 0 << 1 << true << true
        << BoxTexts{{"Edit1", "FIO"}, {"Edit2", "Кент"}, {"Edit4", "NIC"}, {"Edit3", "Бэт"}}
        << QStringList{"Данных не найдено"} << QStringList{} << false << 0;
    // An unknown field comes as an error dialog, apart from the messages, so the two are expected
    // in separate columns.
    QTest::newRow("unknown field") << 0 << 0 << 0 << true << true << BoxTexts{{"Edit1", "NAME"}, {"Edit2", "x"}}
                                   << QStringList{} << QStringList{"Field 'NAME' not found."} << false << 0;
    // The record exists, but its only result field is null, and the user gets the same message as
    // for no record. The method is -1 in the Lookup rows so that no hidden Locate runs first.
    QTest::newRow("lookup: result field is null")
        << 0 << 1 << -1 << true << true << BoxTexts{{"Edit1", "NIC"}, {"Edit2", "Спаун"}, {"Edit12", "FOTO"}}
        << QStringList{"Записей не найдено"} << QStringList{} << false << 0;
    // Partial matching is ticked, yet "Спа" doesn't find "Спаун": a Lookup compares whole values
    // whatever the check boxes say.
    QTest::newRow("lookup: no record") << 0 << 1 << -1 << true << true
                                       << BoxTexts{{"Edit1", "NIC"}, {"Edit2", "Спа"}, {"Edit12", "FOTO"}}
                                       << QStringList{"Записей не найдено"} << QStringList{} << false << 0;
    QTest::newRow("lookup: no result field")
        << 0 << 1 << -1 << true << true << batman << QStringList{"Записей не найдено"} << QStringList{} << false << 0;
    QTest::newRow("lookup: unknown result field")
        << 0 << 1 << -1 << true << true << BoxTexts{{"Edit1", "NIC"}, {"Edit2", "Спаун"}, {"Edit13", "PHOTO"}}
        << QStringList{} << QStringList{"Field 'PHOTO' not found."} << false << 0;
}

void TestSearchWindow::messages() {
    QFETCH(int, table);
    QFETCH(int, kind);
    QFETCH(int, method);
    QFETCH(bool, partial);
    QFETCH(bool, anyCase);
    QFETCH(BoxTexts, boxes);
    if (table >= 0)
        chooseTable(table);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    ui.RadioGroup2->pick(kind);
    if (method >= 0)
        ui.RadioGroup1->pick(method);
    ui.CheckBox1->setChecked(partial);
    ui.CheckBox2->setChecked(anyCase);
    // Must come after both picks, since either of them empties the boxes.
    setBoxes(boxes);

    ui.Button1->click();

    QTEST(m_app->dialogs().texts(Kind::Message), "messages");
    QTEST(m_app->dialogs().texts(Kind::Error), "errors");
    QTEST(ui.DBGrid2->isVisible(), "grid2Shown");
    // Holds for every row of the table: no case here is a Lookup that gives an answer.
    QVERIFY(!ui.ListBox1->isVisible());
    QTEST(mainGridRow(), "currentRow");
    // The grid and its dataset must agree on the current record, also when the search failed and
    // nothing moved.
    if (table >= 0)
        QCOMPARE(DataModule2->tableQuery(table)->currentRow(), mainGridRow());
}

void TestSearchWindow::locateMovesEveryGridBeyondTheFirstChunk() {
    addHeroes(QStringLiteral("Герой"));
    chooseTable(0);
    Query* heroes = DataModule2->IBQuery1;
    // Shows that only the first chunk has been read, so the record sought below isn't in memory
    // when the search starts.
    QCOMPARE(heroes->rowCount(), Query::chunkSize);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    QCOMPARE(ui.DBGrid1->dataSource(), DataModule2->DataSource1);
    ui.RadioGroup2->pick(0);
    ui.RadioGroup1->pick(0);
    // Relies on both check boxes being ticked at the start. Partial matching is no risk to the
    // result: the numbers stop at 2499, so no other nickname begins with "ёжик 1400".
    setBoxes({{"Edit1", "nic"}, {"Edit2", "ёжик 1400"}});

    ui.Button1->click();

    QCOMPARE(m_app->dialogs().calls().size(), 1); // the showing of the window only
    // The 22 heroes of the catalogue take rows 0 to 21 and "Ёжик 0" takes row 22, so "Ёжик 1400"
    // is at row 1422.
    const int found = 22 + 1400;
    QCOMPARE(heroes->currentRow(), found);
    QCOMPARE(heroes->currentText(2), QStringLiteral("Ёжик 1400"));
    QVERIFY(ui.DBGrid2->isVisible());
    QCOMPARE(ui.DBGrid2->dataSource(), DataModule2->DataSource1);
    QCOMPARE(mainGridRow(), found);
    QCOMPARE(ui.DBGrid1->currentIndex().row(), found);
    QCOMPARE(ui.DBGrid2->currentIndex().row(), found);
    // The grid's model must have grown with the dataset; otherwise row 1422 couldn't be shown as
    // current.
    QVERIFY(Form1->ui.DBGrid1->model()->rowCount() > found);
}

void TestSearchWindow::severalFieldsFromColumnsTwoAndFour() {
    chooseTable(0);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    ui.RadioGroup2->pick(0);
    ui.RadioGroup1->pick(1);
    // Values must now match in full, while case is still ignored, so "кент кларк" and "СУПЕРМЕН"
    // both fit the second hero.
    ui.CheckBox1->setChecked(false);
    // The value under the empty field-name box of column 1 is ignored.
    setBoxes({{"Edit2", "не то"}, {"Edit4", "FIO"}, {"Edit3", "кент кларк"}, {"Edit8", "NIC"}, {"Edit7", "СУПЕРМЕН"}});

    ui.Button1->click();

    QVERIFY(m_app->dialogs().texts(Kind::Message).isEmpty());
    QCOMPARE(mainGridRow(), 1);
    QVERIFY(ui.DBGrid2->isVisible());
    QCOMPARE(ui.DBGrid2->currentIndex().row(), 1);
}

void TestSearchWindow::lookupLists_data() {
    QTest::addColumn<BoxTexts>("boxes");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("one result field") << BoxTexts{{"Edit1", "NIC"}, {"Edit2", "Флэш"}, {"Edit12", "FIO"}}
                                      << QStringList{"Аллен Барри"};
    // Edit12 and Edit14 are left empty between the named fields: gaps are skipped and leave no
    // blank line. The date comes as the text 14.03.1992.
    QTest::newRow("several, one a line in the order named") << BoxTexts{{"Edit1", "NIC"},
                                                                        {"Edit2", "Флэш"},
                                                                        {"Edit13", "data_r"},
                                                                        {"Edit15", "FIO"},
                                                                        {"Edit16", "KEY_HERO"}}
                                                            << QStringList{"14.03.1992", "Аллен Барри", "9"};
    // Among several fields a null becomes an empty line, whereas a null in the only result field
    // counts as nothing found.
    QTest::newRow("a null among several")
        << BoxTexts{{"Edit1", "NIC"}, {"Edit2", "Спаун"}, {"Edit12", "FOTO"}, {"Edit13", "FIO"}}
        << QStringList{"", "Симмонс Альберт"};
    QTest::newRow("two key fields") << BoxTexts{{"Edit4", "FIO"},
                                                {"Edit3", "Кент Кларк"},
                                                {"Edit10", "NIC"},
                                                {"Edit9", "Супермен"},
                                                {"Edit14", "KEY_HERO"}}
                                    << QStringList{"2"};
}

void TestSearchWindow::lookupLists() {
    QFETCH(BoxTexts, boxes);
    chooseTable(0);
    // Row 5 makes a move visible. From row 0, where the dataset starts, a reset to the first
    // record would go unnoticed.
    DataModule2->IBQuery1->setCurrentRow(5);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    ui.RadioGroup2->pick(1);
    setBoxes(boxes);

    ui.Button1->click();

    QVERIFY(m_app->dialogs().texts(Kind::Message).isEmpty());
    QVERIFY(ui.ListBox1->isVisible());
    QTEST(listItems(ui.ListBox1), "items");
    QCOMPARE(mainGridRow(), 5);
    QVERIFY(!ui.DBGrid2->isVisible());
    // The source is set even though the grid stays hidden after a Lookup.
    QCOMPARE(ui.DBGrid2->dataSource(), DataModule2->DataSource1);

    // A new search kind hides the list; the next Lookup replaces its whole content.
    ui.RadioGroup2->pick(0);
    QVERIFY(!ui.ListBox1->isVisible());
    ui.RadioGroup2->pick(1);
    // All three boxes are filled again because the two picks above emptied them.
    setBoxes({{"Edit1", "NIC"}, {"Edit2", "Бэтмен"}, {"Edit12", "FIO"}});
    ui.Button1->click();
    QCOMPARE(listItems(ui.ListBox1), QStringList{QStringLiteral("Уэйн Брюс")});
}

void TestSearchWindow::missHidesTheLastLookupAnswer_data() {
    QTest::addColumn<BoxTexts>("miss");
    QTest::addColumn<QString>("message");
    // Each row changes one box of the successful Lookup and keeps the other two. The empty text in
    // the second row takes the result field away.
    QTest::newRow("no record") << BoxTexts{{"Edit2", "Никто"}} << "Записей не найдено";
    QTest::newRow("no result field") << BoxTexts{{"Edit12", ""}} << "Записей не найдено";
}

void TestSearchWindow::missHidesTheLastLookupAnswer() {
    QFETCH(BoxTexts, miss);
    QFETCH(QString, message);
    chooseTable(0);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    ui.RadioGroup2->pick(1);
    setBoxes({{"Edit1", "NIC"}, {"Edit2", "Бэтмен"}, {"Edit12", "FIO"}});
    ui.Button1->click();
    QVERIFY(ui.ListBox1->isVisible());

    setBoxes(miss);
    ui.Button1->click();

    // The list holds every message since the start of the test, so one entry also proves that the
    // first Lookup gave none.
    QCOMPARE(m_app->dialogs().texts(Kind::Message), QStringList{message});
    QVERIFY(!ui.ListBox1->isVisible());
}

void TestSearchWindow::tabFollowsTheEye_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("method");
    QTest::addColumn<QStringList>("panel");
    // Tab goes down the field names first, then the values, then the rest: Edit1 is followed by
    // Edit4, not by its value in Edit2.
    QTest::newRow("Locate by one field") << 0 << 0
                                         << QStringList{"Edit1", "Edit2", "CheckBox1", "CheckBox2", "Button1"};
    QTest::newRow("Locate by several fields")
        << 0 << 1 << QStringList{"Edit1", "Edit4", "Edit6", "Edit8",     "Edit10",    "Edit2",  "Edit3",
                                 "Edit5", "Edit7", "Edit9", "CheckBox1", "CheckBox2", "Button1"};
    QTest::newRow("Lookup") << 1 << -1 << QStringList{"Edit1",  "Edit4",  "Edit6",  "Edit8",  "Edit10", "Edit2",
                                                      "Edit3",  "Edit5",  "Edit7",  "Edit9",  "Edit12", "Edit13",
                                                      "Edit14", "Edit15", "Edit16", "Button1"};
}

void TestSearchWindow::tabFollowsTheEye() {
    QFETCH(int, kind);
    QFETCH(int, method);
    QFETCH(QStringList, panel);
    chooseTable(0);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    ui.RadioGroup2->pick(kind);
    if (method >= 0)
        ui.RadioGroup1->pick(method);

    ui.DBGrid1->setFocus(Qt::TabFocusReason);
    // A table view can keep plain Tab for moving between its cells, so Ctrl+Tab is used to leave
    // the grid.
    QTest::keyClick(ui.DBGrid1, Qt::Key_Tab, Qt::ControlModifier);
    QStringList chain;
    // The walk ends when focus comes round to the grid. The limit of 40 keeps a broken chain from
    // looping forever; the longest expected panel has 16 stops.
    for (int step = 0; step < 40 && QApplication::focusWidget() != ui.DBGrid1; ++step) {
        chain << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The radio groups are stops outside the panel's order, and which of them are shown depends on
    // the kind, so they are dropped before comparing.
    chain.removeIf([](const QString& name) { return name.startsWith(QLatin1String("RadioGroup")); });
    QCOMPARE(chain, panel);
}

void TestSearchWindow::lookupAfterAHiddenLocateMethodLocatesFirst() {
    chooseTable(0);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    ui.RadioGroup2->pick(0);
    ui.RadioGroup1->pick(0);
    // The one-field method stays picked behind the Lookup, so a click runs that Locate first. A
    // miss there ends the search: one message comes below, and the Lookup adds none of its own.
    ui.RadioGroup2->pick(1);
    setBoxes({{"Edit1", "NIC"}, {"Edit2", "Локи"}, {"Edit12", "FIO"}});

    ui.Button1->click();
    QCOMPARE(m_app->dialogs().texts(Kind::Message), QStringList{QStringLiteral("Данных не найдено")});
    QVERIFY(!ui.ListBox1->isVisible());

    // The hidden one-field Locate finds the record by its beginning, in any case (the hidden check
    // boxes are ticked), and moves to it; the Lookup then matches its values exactly.
    ui.Edit2->setText(QStringLiteral("аквамен"));
    ui.Button1->click();
    QCOMPARE(m_app->dialogs().texts(Kind::Message),
             (QStringList{QStringLiteral("Данных не найдено"), QStringLiteral("Записей не найдено")}));
    // The Locate has already moved the record when the Lookup fails, and the move isn't undone.
    QCOMPARE(mainGridRow(), 10);
    QVERIFY(ui.DBGrid2->isVisible());

    // With the exact spelling both steps succeed, and the list shows the name of the hero found.
    ui.Edit2->setText(QStringLiteral("Аквамен"));
    ui.Button1->click();
    QCOMPARE(listItems(ui.ListBox1), QStringList{QStringLiteral("Карри Артур")});
}

void TestSearchWindow::keepsItsStateAndFollowsTheShownTable() {
    chooseTable(0);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    ui.RadioGroup2->pick(0);
    ui.RadioGroup1->pick(1);
    ui.CheckBox2->setChecked(false);
    setBoxes({{"Edit1", "NIC"}, {"Edit2", "Флэш"}});
    ui.Button1->click();
    QVERIFY(ui.DBGrid2->isVisible());
    // Closing only hides the window here: the same Form3 and the same ui reference are used after
    // it is opened again.
    Form3->close();

    chooseTable(3);
    openSearch();
    // The upper grid follows the table chosen while the window was closed; the picks, ticks, texts
    // and the result grid below are kept.
    QCOMPARE(ui.DBGrid1->dataSource(), DataModule2->DataSource4);
    QCOMPARE(ui.RadioGroup2->itemIndex(), 0);
    QCOMPARE(ui.RadioGroup1->itemIndex(), 1);
    QVERIFY(!ui.CheckBox2->isChecked());
    QCOMPARE(ui.Edit2->text(), QStringLiteral("Флэш"));
    QVERIFY(ui.DBGrid2->isVisible());

    // The next search runs on the table shown now.
    setBoxes({{"Edit1", "VSELENNAY"}, {"Edit2", "Вселенная M"}});
    ui.Button1->click();
    QVERIFY(m_app->dialogs().texts(Kind::Message).isEmpty());
    QCOMPARE(ui.DBGrid2->dataSource(), DataModule2->DataSource4);
    QCOMPARE(DataModule2->IBQuery4->currentText(1), QStringLiteral("Вселенная Marvel"));
    QCOMPARE(mainGridRow(), 1);
}

void TestSearchWindow::incrementalLocatorMovesAsTheUserTypes() {
    chooseTable(0);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    // A Locate method is picked first so that its group and panel are there to be hidden when the
    // locator takes over.
    ui.RadioGroup2->pick(0);
    ui.RadioGroup1->pick(0);
    ui.RadioGroup2->pick(2);
    QCOMPARE(ui.Panel2->title(), QStringLiteral("Метод инкрементного локатора"));
    QVERIFY(ui.Panel2->isVisible());
    QVERIFY(ui.Edit11->isEnabled());
    for (QWidget* hidden : std::initializer_list<QWidget*>{ui.RadioGroup1, ui.Panel1, ui.DBGrid2, ui.ListBox1})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));

    // Column 1 is searched by its beginning in any case: "гр" stops at "Грейсон Дик", and the
    // added "о" moves on to "Гром Игорь" at row 19.
    type(ui.Edit11, QStringLiteral("гр"));
    QCOMPARE(DataModule2->IBQuery1->currentText(1), QStringLiteral("Грейсон Дик"));
    type(ui.Edit11, QStringLiteral("о"));
    QCOMPARE(DataModule2->IBQuery1->currentText(1), QStringLiteral("Гром Игорь"));
    QCOMPARE(mainGridRow(), 19);
    QCOMPARE(ui.DBGrid1->currentIndex().row(), 19);

    // Emptying the box leaves the record where it is.
    ui.Edit11->clear();
    QCOMPARE(mainGridRow(), 19);
    // Only the opening of the window is recorded: typing and emptying the box raise no message.
    QCOMPARE(m_app->dialogs().calls().size(), 1);

    // Another search kind hides the locator.
    ui.RadioGroup2->pick(1);
    QVERIFY(!ui.Panel2->isVisible());
}

void TestSearchWindow::incrementalLocatorWaitsForATable() {
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    ui.RadioGroup2->pick(2);
    QVERIFY(!ui.Edit11->isEnabled());
    QCOMPARE(ui.Edit11->placeholderText(), QStringLiteral("Сначала выберите таблицу в главном окне"));
    Form3->close();

    // The locator stays picked while the window is closed, so reopening it with a table chosen is
    // enough to enable the box and clear its hint.
    chooseTable(1);
    openSearch();
    QVERIFY(ui.Panel2->isVisible());
    QVERIFY(ui.Edit11->isEnabled());
    QVERIFY(ui.Edit11->placeholderText().isEmpty());
    type(ui.Edit11, QStringLiteral("Нью"));
    QCOMPARE(DataModule2->IBQuery2->currentText(1), QStringLiteral("Нью-Йорк"));
    QCOMPARE(mainGridRow(), 2);
}

void TestSearchWindow::mainWindowSearchModeOpensTheWindow() {
    chooseTable(4);
    // The main window opens the search itself here, so openSearch() isn't used and the activation
    // is done by hand below.
    Form1->ui.RadioGroup2->pick(3);
    QCOMPARE(m_app->dialogs().texts(Kind::ShowModal), QStringList{QStringLiteral("Form3")});
    Form3->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form3));
    Ui::TForm3& ui = Form3->ui;
    QCOMPARE(ui.DBGrid1->dataSource(), DataModule2->DataSource5);

    ui.RadioGroup2->pick(0);
    ui.RadioGroup1->pick(0);
    setBoxes({{"Edit1", "ALIAS"}, {"Edit2", "люди"}});
    ui.Button1->click();

    QCOMPARE(DataModule2->IBQuery5->currentText(1), QStringLiteral("Люди Икс"));
    QCOMPARE(mainGridRow(), 2);
    QCOMPARE(ui.DBGrid1->currentIndex().row(), 2);
    QCOMPARE(ui.DBGrid2->currentIndex().row(), 2);
}

void TestSearchWindow::cancelledSearchSaysSoAndMovesNothing_data() {
    QTest::addColumn<int>("kind");
    // Lookup has no row here: the server answers it without a long read, so there would be nothing
    // to cancel.
    QTest::newRow("Locate") << 0;
    QTest::newRow("incremental locator") << 2;
}

void TestSearchWindow::cancelledSearchSaysSoAndMovesNothing() {
    QFETCH(int, kind);
    addHeroes(QStringLiteral("Яшин"));
    chooseTable(0);
    Query* heroes = DataModule2->IBQuery1;
    heroes->setCurrentRow(5);
    openSearch();
    Ui::TForm3& ui = Form3->ui;
    // Has to be set before the search starts: it makes the scripted dialogs cancel the long read
    // after three slices, well before the record near the end is reached.
    m_app->dialogs().cancelAfterSlices << 3;

    ui.RadioGroup2->pick(kind);
    if (kind == 2) {
        // One setText() starts one search and thus one long read. Typed character by character,
        // the text would start a search for each prefix.
        ui.Edit11->setText(QStringLiteral("Яшин 2400"));
    } else {
        ui.RadioGroup1->pick(0);
        setBoxes({{"Edit1", "NIC"}, {"Edit2", "Ёжик 2400"}});
        ui.Button1->click();
    }

    QCOMPARE(m_app->dialogs().longReads.size(), 1);
    QVERIFY(m_app->dialogs().longReads.first().cancelled);
    QCOMPARE(m_app->dialogs().texts(Kind::Message), QStringList{QStringLiteral("Поиск отменён")});
    QCOMPARE(heroes->currentRow(), 5);
    QCOMPARE(mainGridRow(), 5);
    QVERIFY(!ui.ListBox1->isVisible());
    // The catalogue holds 2522 heroes; fewer rows in the dataset prove that the read really
    // stopped.
    QVERIFY(heroes->rowCount() < 22 + 2500);
}

// The server gives the record that a Lookup asks for beyond the rows read: nothing is read for it.
void TestSearchWindow::lookupBeyondTheRowsReadReadsNothing() {
    addHeroes(QStringLiteral("Яшин"));
    chooseTable(0);
    Query* heroes = DataModule2->IBQuery1;
    heroes->setCurrentRow(5);
    openSearch();
    Ui::TForm3& ui = Form3->ui;

    ui.RadioGroup2->pick(1);
    // This record is at row 22 + 2400 = 2422. The full name comes back although the dataset still
    // holds one chunk and stays on row 5.
    setBoxes({{"Edit1", "NIC"}, {"Edit2", "Ёжик 2400"}, {"Edit12", "FIO"}});
    ui.Button1->click();

    QVERIFY(m_app->dialogs().longReads.isEmpty());
    QVERIFY(m_app->dialogs().texts(Kind::Message).isEmpty());
    QVERIFY(ui.ListBox1->isVisible());
    QCOMPARE(listItems(ui.ListBox1), QStringList{QStringLiteral("Яшин 2400")});
    QCOMPARE(heroes->rowCount(), Query::chunkSize);
    QCOMPARE(heroes->currentRow(), 5);
    QCOMPARE(mainGridRow(), 5);
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
