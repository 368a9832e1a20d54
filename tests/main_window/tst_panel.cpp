/*
 * Checks the edit panel of the main window in its modes for adding, changing, deleting and
 * searching: which controls show, what they hold for a chosen record, how they lie over one
 * another and what picks, typed keys and file dialogs do to them. A test calls start(), then
 * usually showHero(), which picks table, record and mode in that order because the mode pick is
 * what fills the panel. The four references of a hero have stacked controls: a key edit at the
 * bottom, a combo over it and, in change mode, a name edit on top. Expected keys are read by a
 * separate query, so the window's own queries keep the state under test. cleanup() destroys the
 * fixture after each test.
 */
#include "AppFixture.h"
#include "DataGrid.h"
#include "DatabaseError.h"
#include "Query.h"
#include "Transaction.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTest>

namespace {

// The values are the positions in RadioGroup2 that pick() takes.
enum Mode { Add = 0, Change = 1, Delete = 2, Search = 3 };

// The controls whose visibility is compared. One that is added to the panel is checked only once
// its name is here too.
const QStringList panelControls = {"Label2",
                                   "Edit2",
                                   "Label3",
                                   "Edit3",
                                   "Label4",
                                   "Edit4",
                                   "Label5",
                                   "Edit5",
                                   "MaskEdit1",
                                   "Label6",
                                   "Edit6",
                                   "Label7",
                                   "Edit7",
                                   "Label8",
                                   "Edit8",
                                   "Label9",
                                   "Edit9",
                                   "MaskEdit2",
                                   "Label10",
                                   "Edit10",
                                   "Label11",
                                   "Edit11",
                                   "Label12",
                                   "Edit12",
                                   "Image1",
                                   "RichEdit1",
                                   "Button8",
                                   "Button3",
                                   "Edit13",
                                   "Edit14",
                                   "Edit15",
                                   "Edit16",
                                   "DBLookupComboBox1",
                                   "DBLookupComboBox2",
                                   "DBLookupComboBox3",
                                   "DBLookupComboBox4"};

// The key is shown for an existing record only: in change and delete mode, not in add mode.
const QStringList keyRow = {"Label2", "Edit2"};
const QStringList nameRow = {"Label3", "Edit3"};
// Contains the name row already, so hero expectations do not add nameRow to it.
const QStringList heroDetailRows = {"Label3",    "Edit3",  "Label4",  "Edit4",     "Label5",  "Edit5",
                                    "MaskEdit1", "Label6", "Edit6",   "Label7",    "Edit7",   "Label8",
                                    "Edit8",     "Label9", "Edit9",   "MaskEdit2", "Label10", "Edit10",
                                    "Label11",   "Edit11", "Label12", "Edit12",    "Image1",  "RichEdit1"};
const QStringList pickerButtons = {"Button8", "Button3"};
// This list and nameEdits go in step: the same index means the same reference, in the order place,
// ability, universe, alliance. referenceNameEdit() depends on it.
const QStringList combos = {"DBLookupComboBox1", "DBLookupComboBox2", "DBLookupComboBox3", "DBLookupComboBox4"};
const QStringList nameEdits = {"Edit13", "Edit14", "Edit15", "Edit16"};
// The text of a date edit with no digit entered: two, two and four blanks with the dots of the
// mask, ten characters. It is not an empty string, so isEmpty() cannot test for a missing date.
const QString blankDate = QStringLiteral("  .  .    ");

// Follows Form1, which belongs to the fixture of the running test, so it may be used only after
// start().
Ui::TForm1& ui() {
    return Form1->ui;
}

// Gives null when there is no control of that name or when it is not a T.
template <typename T = QWidget> T* control(const QString& name) {
    return Form1->findChild<T*>(name);
}

// The name edit that lies over a combo.
QWidget* referenceNameEdit(const QString& combo) {
    // For example "DBLookupComboBox3" has index 2 in combos, which gives "Edit15".
    return control(nameEdits[combos.indexOf(combo)]);
}

QStringList visibleControls() {
    QStringList visible;
    for (const QString& name : panelControls) {
        // isVisible() also asks whether the parents are shown, so this works only after start()
        // has shown the main window.
        if (control(name)->isVisible())
            visible << name;
    }
    return visible;
}

// Takes a copy, so the caller's list keeps its order. Both sides of a comparison go through it, as
// only the set of names matters.
QStringList sorted(QStringList names) {
    names.sort();
    return names;
}

// Makes the hero with this nickname the grid's current record.
void chooseHero(const QString& nickname) {
    Query* heroes = DataModule2->IBQuery1;
    // Without this, rowCount() would cover only the rows read so far and a hero further on would
    // not be found.
    heroes->fetchAll();
    for (int row = 0; row < heroes->rowCount(); ++row) {
        // Field 2 is the nickname; the first record that matches is taken.
        if (heroes->displayText(row, 2) == nickname) {
            heroes->setCurrentRow(row);
            return;
        }
    }
    // Marks the test as failed but returns only from this helper; the caller runs on with the
    // record unchanged.
    QFAIL(qPrintable(QStringLiteral("no hero %1").arg(nickname)));
}

// The key of the reference table's record with this name, read apart from the window.
QString keyOf(const QString& table, const QString& name) {
    // A query of its own in the same transaction: it sees what the test has inserted and leaves
    // IBQuery11, whose state is checked, alone.
    Query query(DataModule2->IBTransaction1);
    // Table and field names cannot be bound as parameters, so they are put into the text; the name
    // itself is bound. For "mesto" this gives: select key_mesto from mesto where mesto = :NAME.
    query.setSql(QStringLiteral("select key_%1 from %1 where %1 = :NAME").arg(table));
    query.setParam(QStringLiteral("NAME"), name);
    query.open();
    return query.currentText(0);
}

void runSql(const QString& sql) {
    DataModule2->IBQuery6->setSql(sql);
    DataModule2->IBQuery6->execSql();
}

// Sends each character with its own text, because QTest's key clicks take Latin-1 only and most
// names here are Cyrillic. The key code is made from the capital letter, as Qt's codes for Latin
// letters are: 'b' goes out as Key_B with the text "b".
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Clicks at a point of `widget` through the window, so that whatever lies on top there gets it.
void clickThroughWindow(QWidget* widget, QPoint at) {
    // Given to the window, the click goes to the topmost control at that point, as a user's would.
    // Sent to `widget` directly, it would reach it even under another control.
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, widget->mapTo(Form1, at));
}

// geometry() is relative to the parent, so the point suits childAt() of the panel only for
// controls that are its direct children.
QPoint centre(const QWidget* widget) {
    return widget->geometry().center();
}

} // namespace

class PanelTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void visibilityByTableAndMode_data();
    void visibilityByTableAndMode();
    void changeModeFillsTheHeroPanel();
    void keyBoxIsGreyedButReadable();
    void deleteModeShowsReferenceNames();
    void addModeEmptiesTheHeroPanel();
    void referenceTableModes_data();
    void referenceTableModes();
    void searchModeHidesThePanelAndKeepsTheTitle();
    void sameModeAgainChangesNothing();
    void positionsFollowTheTableNotTheGridColumns();
    void stackingOfTheReferenceRows();
    void comboButtonBesideTheNameEditTakesTheClick();
    void heroWithMissingReference_data();
    void heroWithMissingReference();
    void keyWithoutReferencedRecordGivesAnEmptyName();
    void heroWithoutPhotoOrNotes();
    void filesThatCannotBeLoadedAreReportedAfterTheFill_data();
    void filesThatCannotBeLoadedAreReportedAfterTheFill();
    void emptyHeroTableFillsNothingWithoutError();
    void closeUpAfterAPick_data();
    void closeUpAfterAPick();
    void closeUpWithoutAPick_data();
    void closeUpWithoutAPick();
    void resetClearsThePicks();
    void keyboardPickFillsTheKeyEdit_data();
    void keyboardPickFillsTheKeyEdit();
    void keyboardPicksGiveAnInsertThatRuns();
    void pickFromANameEditsListLeavesTheKeyboardOnTheCombo();
    void keyFilterOnTheNameFields_data();
    void keyFilterOnTheNameFields();
    void cancelledFileDialogsChangeNothing();
    void pickersStoreThePathAndShowTheFile();
    void pickersReportAFileThatCannotBeLoaded();

private:
    // Called by each test itself, not by an init() slot, because one of them needs a catalogue
    // without sample records.
    void start(bool withSample = true);
    // Table hero, the hero with this nickname, then the mode.
    void showHero(const QString& nickname, int mode);
    // The texts of all error dialogs since start(), oldest first.
    QStringList errors() const { return m_app->dialogs().texts(ScriptedDialogs::Kind::Error); }

    // Owns the program under test, null until start().
    std::unique_ptr<AppFixture> m_app;
};

void PanelTest::start(bool withSample) {
    m_app = std::make_unique<AppFixture>(withSample);
    m_app->showMainWindow();
}

// The order matters: picking the mode fills the panel from the record that is current then. A hero
// chosen afterwards would not appear until the mode changes again.
void PanelTest::showHero(const QString& nickname, int mode) {
    ui().RadioGroup1->pick(0);
    chooseHero(nickname);
    ui().RadioGroup2->pick(mode);
}

// Runs after a failed test too, so the next start() does not meet an old window.
void PanelTest::cleanup() {
    m_app.reset();
}

void PanelTest::visibilityByTableAndMode_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("title");

    // In the hero table add mode has no key row, change mode has every control, and delete mode
    // does without the combos, as nothing is to be picked. Tables are given by position: 0 hero, 1
    // mesto, 4 alias, and -1 for none picked.
    QTest::newRow("add, hero") << 0 << int(Add) << heroDetailRows + pickerButtons + combos << "Добавить";
    QTest::newRow("change, hero") << 0 << int(Change) << keyRow + heroDetailRows + pickerButtons + combos + nameEdits
                                  << "Редактировать";
    QTest::newRow("delete, hero") << 0 << int(Delete) << keyRow + heroDetailRows + pickerButtons << "Удалить";
    QTest::newRow("add, mesto") << 1 << int(Add) << nameRow << "Добавить";
    QTest::newRow("change, mesto") << 1 << int(Change) << keyRow + nameRow << "Редактировать";
    QTest::newRow("delete, alias") << 4 << int(Delete) << keyRow + nameRow << "Удалить";
    // Search shows nothing of the panel and leaves the title as it was; "Данные" is the title
    // before any other mode has been picked.
    QTest::newRow("search, hero") << 0 << int(Search) << QStringList() << "Данные";
    QTest::newRow("add, no table") << -1 << int(Add) << QStringList() << "Добавить";
    QTest::newRow("change, no table") << -1 << int(Change) << QStringList() << "Редактировать";
    QTest::newRow("delete, no table") << -1 << int(Delete) << QStringList() << "Удалить";
    QTest::newRow("search, no table") << -1 << int(Search) << QStringList() << "Данные";
}

void PanelTest::visibilityByTableAndMode() {
    QFETCH(int, table);
    QFETCH(int, mode);
    QFETCH(QStringList, shown);
    QFETCH(QString, title);
    start();
    if (table >= 0)
        ui().RadioGroup1->pick(table);
    // Something has to stand in the statement line for the check that a new mode empties it.
    ui().Edit1->setText(QStringLiteral("select * from hero"));

    ui().RadioGroup2->pick(mode);
    // An exact comparison: a control that shows too much fails as well as one that is missing.
    QCOMPARE(sorted(visibleControls()), sorted(shown));
    QCOMPARE(ui().Label13->text(), title);
    // The titles differ in length, so the label has to have grown with the text for the longest
    // not to be cut off.
    QVERIFY(ui().Label13->width() >= ui().Label13->sizeHint().width());
    QVERIFY(ui().Edit1->text().isEmpty());
    // Search opens Form3 as a modal window; the other modes must open none.
    QCOMPARE(m_app->dialogs().texts(ScriptedDialogs::Kind::ShowModal),
             mode == Search ? QStringList{QStringLiteral("Form3")} : QStringList());
    QVERIFY(errors().isEmpty());
}

void PanelTest::changeModeFillsTheHeroPanel() {
    start();
    showHero(QStringLiteral("Бэтмен"), Change);
    const Query* hero = DataModule2->IBQuery1;

    // Compared with the record itself, not with a fixed number, as keys come from a generator.
    QCOMPARE(ui().Edit2->text(), hero->currentText(0));
    QVERIFY(!ui().Edit2->isEnabled());
    QCOMPARE(ui().Edit3->text(), QStringLiteral("Уэйн Брюс"));
    QCOMPARE(ui().Edit4->text(), QStringLiteral("Бэтмен"));
    QCOMPARE(ui().MaskEdit1->editText(), QStringLiteral("19.02.1972"));
    QCOMPARE(ui().MaskEdit2->editText(), QStringLiteral("30.03.1939"));
    // The key edits beneath the combos hold the keys; the name edits over them show the names.
    QCOMPARE(ui().Edit6->text(), keyOf("mesto", "Готем"));
    // Batman's references each have their own table, so every key is looked up in the table its
    // edit stands for.
    QCOMPARE(ui().Edit7->text(), keyOf("sposobnost", "Боевые искусства"));
    QCOMPARE(ui().Edit8->text(), keyOf("vselennay", "Вселенная DC"));
    QCOMPARE(ui().Edit10->text(), keyOf("alias", "Лига справедливости"));
    QCOMPARE(ui().Edit13->text(), QStringLiteral("Готем"));
    QCOMPARE(ui().Edit14->text(), QStringLiteral("Боевые искусства"));
    QCOMPARE(ui().Edit15->text(), QStringLiteral("Вселенная DC"));
    QCOMPARE(ui().Edit16->text(), QStringLiteral("Лига справедливости"));
    // Beneath the name edits each combo holds the same name, so a close-up without a pick keeps the key.
    QCOMPARE(ui().DBLookupComboBox1->text(), QStringLiteral("Готем"));
    QCOMPARE(ui().DBLookupComboBox4->text(), QStringLiteral("Лига справедливости"));
    // Edit5 and Edit9 lie under the masked date edits, which hold the dates instead of them.
    QVERIFY(ui().Edit5->text().isEmpty());
    QVERIFY(ui().Edit9->text().isEmpty());

    // The paths are expected with the platform's own separators, the way the panel shows them.
    const QString folder = m_app->catalogue().filesFolder();
    QCOMPARE(ui().Edit11->text(), QDir::toNativeSeparators(QDir(folder).filePath("batman.bmp")));
    QCOMPARE(ui().Edit12->text(), QDir::toNativeSeparators(QDir(folder).filePath("batman.rtf")));
    // The 160-pixel emblem scaled down into the 145 x 161 picture.
    // Long names and paths show their beginning.
    QCOMPARE(ui().Edit16->cursorPosition(), 0);
    QCOMPARE(ui().Edit11->cursorPosition(), 0);
    // The smaller of the ratios 145 / 160 and 161 / 160 sets both sides, so the emblem becomes 145
    // x 145 and keeps its proportions.
    QCOMPARE(ui().Image1->pixmap().size(), QSize(145, 145));
    QVERIFY2(ui().RichEdit1->toPlainText().startsWith(QStringLiteral("Бэтмен")),
             qPrintable(ui().RichEdit1->toPlainText()));

    // The last lookup, the alliance's name, stays open in the hidden reader.
    QVERIFY(DataModule2->IBQuery11->isOpen());
    // The lookups run in the order place, ability, universe, alliance, through one query, so the
    // statement of the fourth is the one left in it.
    QCOMPARE(DataModule2->IBQuery11->sql(), QStringLiteral("Select alias from alias where key_alias=:KEY"));
    QCOMPARE(ui().DBEdit1->dataField(), QStringLiteral("alias"));
    QCOMPARE(ui().DBEdit1->text(), QStringLiteral("Лига справедливости"));
    QVERIFY(!ui().DBEdit1->isVisible());
    QVERIFY(errors().isEmpty());
}

void PanelTest::keyBoxIsGreyedButReadable() {
    start();
    showHero(QStringLiteral("Бэтмен"), Delete);
    QVERIFY(!ui().Edit2->isEnabled());
    QVERIFY(!ui().Edit2->text().isEmpty());
    const QPalette& palette = ui().Edit2->palette();
    // Lightness runs from 0 to 255. The text of the disabled box has to be darker than its ground
    // by at least 90, so a light theme is assumed.
    QVERIFY(palette.color(QPalette::Disabled, QPalette::Base).lightness() -
                palette.color(QPalette::Disabled, QPalette::Text).lightness() >=
            90);
}

void PanelTest::deleteModeShowsReferenceNames() {
    start();
    // Another hero than in the change test, with another place and ability, so values fixed in the
    // code for one hero would fail here.
    showHero(QStringLiteral("Супермен"), Delete);

    QCOMPARE(ui().Edit2->text(), DataModule2->IBQuery1->currentText(0));
    QCOMPARE(ui().Edit3->text(), QStringLiteral("Кент Кларк"));
    QCOMPARE(ui().Edit4->text(), QStringLiteral("Супермен"));
    QCOMPARE(ui().MaskEdit1->editText(), QStringLiteral("18.06.1977"));
    QCOMPARE(ui().MaskEdit2->editText(), QStringLiteral("18.04.1938"));
    // The key edits show names, not keys, and no combo is there to cover them.
    QCOMPARE(ui().Edit6->text(), QStringLiteral("Криптон"));
    QCOMPARE(ui().Edit7->text(), QStringLiteral("Сверхсила"));
    QCOMPARE(ui().Edit8->text(), QStringLiteral("Вселенная DC"));
    QCOMPARE(ui().Edit10->text(), QStringLiteral("Лига справедливости"));
    // The fixture is new and change mode was not picked in it, so nothing has filled the name
    // edits.
    for (const QString& name : nameEdits)
        QVERIFY(control<QLineEdit>(name)->text().isEmpty());
    // Only the end of the path is compared; its folder is that of this fixture's catalogue.
    QVERIFY(ui().Edit11->text().endsWith(QStringLiteral("superman.bmp")));
    QVERIFY(ui().Edit12->text().endsWith(QStringLiteral("superman.rtf")));
    QVERIFY(!ui().Image1->pixmap().isNull());
    QVERIFY(ui().RichEdit1->toPlainText().startsWith(QStringLiteral("Супермен")));
    // As in change mode, the alliance is the last name looked up.
    QCOMPARE(ui().DBEdit1->dataField(), QStringLiteral("alias"));
    QVERIFY(errors().isEmpty());
}

void PanelTest::addModeEmptiesTheHeroPanel() {
    start();
    // Filled by change mode first, so that add mode has something to empty.
    showHero(QStringLiteral("Бэтмен"), Change);
    // The fill leaves Edit5 empty, so it is given a text by hand to show that it is emptied with
    // the rest.
    ui().Edit5->setText(QStringLiteral("x"));
    ui().RadioGroup2->pick(Add);

    for (const char* name :
         {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12"})
        QVERIFY2(control<QLineEdit>(name)->text().isEmpty(), name);
    // The masked edits have two views of an empty date: editText() has blanks where displayText(),
    // below, has underscores.
    QCOMPARE(ui().MaskEdit1->editText(), blankDate);
    QCOMPARE(ui().MaskEdit2->editText(), blankDate);
    QCOMPARE(ui().MaskEdit1->displayText(), QStringLiteral("__.__.____"));
    QVERIFY(ui().Image1->pixmap().isNull());
    QVERIFY(ui().RichEdit1->toPlainText().isEmpty());
    // The name edits keep their text while hidden.
    QCOMPARE(ui().Edit13->text(), QStringLiteral("Готем"));
    QVERIFY(errors().isEmpty());
}

void PanelTest::referenceTableModes_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("add") << int(Add);
    QTest::newRow("change") << int(Change);
    QTest::newRow("delete") << int(Delete);
}

void PanelTest::referenceTableModes() {
    QFETCH(int, mode);
    start();
    ui().RadioGroup1->pick(1);
    Query* places = DataModule2->IBQuery2;
    // The second record, because a fill that took the first one would otherwise pass unnoticed.
    places->setCurrentRow(1);
    const QString key = places->currentText(0);
    const QString name = places->currentText(1);
    // Makes sure that the comparison below is not one of two empty texts.
    QVERIFY(!name.isEmpty());

    ui().RadioGroup2->pick(mode);
    // Add mode starts with both edits empty, whatever record is current; the other two copy the
    // record.
    QCOMPARE(ui().Edit2->text(), mode == Add ? QString() : key);
    QCOMPARE(ui().Edit3->text(), mode == Add ? QString() : name);
    // The labels belong to the table, not to the mode, so they are the same in all three data
    // rows.
    QCOMPARE(ui().Label2->text(), QStringLiteral("Ключ места"));
    QCOMPARE(ui().Label3->text(), QStringLiteral("Место рождения"));
    // No lookup runs for the reference tables.
    QVERIFY(!DataModule2->IBQuery11->isOpen());
    QVERIFY(errors().isEmpty());
}

void PanelTest::searchModeHidesThePanelAndKeepsTheTitle() {
    start();
    showHero(QStringLiteral("Бэтмен"), Change);
    ui().RadioGroup2->pick(Search);
    QVERIFY(visibleControls().isEmpty());
    // Search does not set a title of its own: the one from change mode, picked just before, stays.
    QCOMPARE(ui().Label13->text(), QStringLiteral("Редактировать"));
    QCOMPARE(m_app->dialogs().shownWindows.size(), 1);
    QCOMPARE(m_app->dialogs().shownWindows.first().data(), Form3);
}

void PanelTest::sameModeAgainChangesNothing() {
    start();
    showHero(QStringLiteral("Бэтмен"), Change);
    ui().Edit3->setText(QStringLiteral("Правка"));
    ui().Edit1->setText(QStringLiteral("statement"));
    // A different record in between makes a second fill visible: it would put "Кент Кларк" into
    // Edit3 in place of the typed text.
    chooseHero(QStringLiteral("Супермен"));
    ui().RadioGroup2->pick(Change);
    QCOMPARE(ui().Edit3->text(), QStringLiteral("Правка"));
    QCOMPARE(ui().Edit1->text(), QStringLiteral("statement"));
}

void PanelTest::positionsFollowTheTableNotTheGridColumns() {
    start();
    ui().RadioGroup1->pick(0);
    chooseHero(QStringLiteral("Бэтмен"));
    QHeaderView* header = ui().DBGrid1->horizontalHeader();
    // The two moves turn the order 0, 1, 2 ... 10 into 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 0. A panel
    // that read by shown position would put the nickname into the key box.
    header->moveSection(header->visualIndex(1), 6);
    header->moveSection(header->visualIndex(0), 10);
    // Picked after the moves, so the fill happens with the columns already out of order.
    ui().RadioGroup2->pick(Change);
    QCOMPARE(ui().Edit2->text(), DataModule2->IBQuery1->currentText(0));
    QCOMPARE(ui().Edit3->text(), QStringLiteral("Уэйн Брюс"));
    QCOMPARE(ui().Edit4->text(), QStringLiteral("Бэтмен"));
    QCOMPARE(ui().Edit13->text(), QStringLiteral("Готем"));
}

void PanelTest::stackingOfTheReferenceRows() {
    start();
    showHero(QStringLiteral("Бэтмен"), Change);
    QWidget* panel = ui().Panel1;
    // One entry for each reference, from the top layer down.
    const struct {
        QLineEdit* nameEdit;
        QComboBox* combo;
        QLineEdit* keyEdit;
    } rows[] = {{ui().Edit13, ui().DBLookupComboBox1, ui().Edit6},
                {ui().Edit14, ui().DBLookupComboBox2, ui().Edit7},
                {ui().Edit15, ui().DBLookupComboBox3, ui().Edit8},
                {ui().Edit16, ui().DBLookupComboBox4, ui().Edit10}};
    for (const auto& row : rows) {
        const QString what = row.combo->objectName();
        const QRect name = row.nameEdit->geometry();
        const QRect combo = row.combo->geometry();
        QVERIFY2(qAbs(name.left() - combo.left()) <= 1, qPrintable(what));
        // The combo reaches at least 20 pixels further to the right than the name edit, which
        // leaves its arrow button free.
        QVERIFY2(combo.right() - name.right() >= 20, qPrintable(what));
        // childAt() gives the topmost visible child at a point, so in the middle of the name edit
        // it must not be the combo beneath.
        QCOMPARE(panel->childAt(name.center()), row.nameEdit);
        // Eight pixels in from the right edge lies inside the free strip of at least 20.
        QCOMPARE(panel->childAt(QPoint(combo.right() - 8, combo.center().y())), row.combo);
        // The key edit counts as visible although the combo covers it: isVisible() does not
        // consider overlapping.
        QVERIFY2(row.keyEdit->isVisible(), qPrintable(what));
        QVERIFY2(combo.contains(centre(row.keyEdit)), qPrintable(what));
    }
    // The dates: each masked edit lies over its plain edit.
    QCOMPARE(Form1->childAt(ui().Edit5->mapTo(Form1, ui().Edit5->rect().center())), ui().MaskEdit1);
    QCOMPARE(panel->childAt(centre(ui().Edit9)), ui().MaskEdit2);
    QCOMPARE(panel->childAt(centre(ui().Button8)), ui().Button8);
    QCOMPARE(panel->childAt(centre(ui().Button3)), ui().Button3);

    // In add mode the combos lie over the key edits.
    ui().RadioGroup2->pick(Add);
    // The name edits are hidden now, so the combo is the topmost control over the key edit.
    for (const auto& row : rows)
        QCOMPARE(panel->childAt(centre(row.keyEdit)), row.combo);
}

void PanelTest::comboButtonBesideTheNameEditTakesTheClick() {
    start();
    showHero(QStringLiteral("Бэтмен"), Change);
    const QString key = ui().Edit6->text();
    LookupComboBox* combo = ui().DBLookupComboBox1;

    // The same point on the arrow button as in the stacking test, clicked through the window so
    // that a name edit lying too far right would take the click.
    clickThroughWindow(combo, QPoint(combo->width() - 8, combo->height() / 2));
    QTRY_VERIFY(combo->view()->isVisible());
    // Escape closes the list without a pick.
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    // Waited for, as the close-up is handled from the event loop and not within the key press.
    QTRY_VERIFY(!ui().Edit13->isVisible());

    // The close-up hides the name edit and shows the combo's own text, the record's place.
    QVERIFY(!ui().Edit13->isVisible());
    QCOMPARE(combo->text(), QStringLiteral("Готем"));
    // The close-up looks the key up again from the combo's text. As the text is still the record's
    // place, the key comes out the same.
    QCOMPARE(ui().Edit6->text(), key);
    QVERIFY(errors().isEmpty());
}

void PanelTest::heroWithMissingReference_data() {
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<int>("mode");
    // The four names in the order place, ability, universe, alliance.
    QTest::addColumn<QStringList>("names");
    // A hero without a birth date has the blank mask here, not an empty string.
    QTest::addColumn<QString>("birth");

    QTest::newRow("no alliance, change") << "Женщина-кошка" << int(Change)
                                         << QStringList{"Готем", "Боевые искусства", "Вселенная DC", ""}
                                         << "29.02.1984";
    QTest::newRow("no alliance, delete") << "Женщина-кошка" << int(Delete)
                                         << QStringList{"Готем", "Боевые искусства", "Вселенная DC", ""}
                                         << "29.02.1984";
    // The lookup binds the key as a parameter, so an empty key is a null that names no record: an empty
    // name, no error, and the rest of the panel filled as for any hero.
    QTest::newRow("no place, the first lookup")
        << "Халк" << int(Change) << QStringList{"", "Сверхсила", "Вселенная Marvel", "Мстители"} << "18.12.1969";
    QTest::newRow("no place and no birth date")
        << "Росомаха" << int(Delete) << QStringList{"", "Регенерация", "Вселенная Marvel", "Люди Икс"} << blankDate;
}

void PanelTest::heroWithMissingReference() {
    QFETCH(QString, nickname);
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    QFETCH(QString, birth);
    start();
    showHero(nickname, mode);

    // Where the names appear depends on the mode: in the edits over the combos when changing, in
    // the key edits themselves when deleting.
    const QList<QLineEdit*> targets = mode == Change
                                          ? QList<QLineEdit*>{ui().Edit13, ui().Edit14, ui().Edit15, ui().Edit16}
                                          : QList<QLineEdit*>{ui().Edit6, ui().Edit7, ui().Edit8, ui().Edit10};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(targets[i]->text(), names[i]);
    if (mode == Change) {
        const QList<QLineEdit*> keys = {ui().Edit6, ui().Edit7, ui().Edit8, ui().Edit10};
        // The hero's fields that hold the keys of place, ability, universe and alliance. Field 7
        // between them is the second date, which is why the numbers are not consecutive.
        const int positions[] = {4, 5, 6, 8};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(keys[i]->text(), DataModule2->IBQuery1->currentText(positions[i]));
        // A reference that names nothing must not hide its row: the controls are those of any hero
        // in change mode.
        QCOMPARE(sorted(visibleControls()), sorted(keyRow + heroDetailRows + pickerButtons + combos + nameEdits));
    }
    // The rest of the panel is filled as for any other hero.
    QCOMPARE(ui().Edit4->text(), nickname);
    QCOMPARE(ui().MaskEdit1->editText(), birth);
    // Photo and notes are filled after the names, so they show that an empty lookup did not end
    // the fill early.
    QVERIFY(!ui().Edit11->text().isEmpty());
    QVERIFY(!ui().Image1->pixmap().isNull());
    QVERIFY(!ui().RichEdit1->toPlainText().isEmpty());
    QVERIFY(errors().isEmpty());
}

void PanelTest::keyWithoutReferencedRecordGivesAnEmptyName() {
    start();
    // The catalogue's foreign keys forbid such a row; drop the alliance's for this database only.
    try {
        runSql(QStringLiteral("alter table hero drop constraint fk_hero_alias"));
        // Firebird puts the change of the table into effect at the commit; the insert below would
        // still meet the foreign key without it. The retaining form keeps the transaction open for
        // the window's queries.
        DataModule2->IBTransaction1->commitRetaining();
    } catch (const DatabaseError& error) {
        QFAIL(qPrintable(QStringLiteral("the foreign key cannot be dropped: %1").arg(error.text())));
    }
    // The ninth of the eleven values, 999, is an alliance key that has no record. The other
    // references, the second date and both file paths are null.
    runSql(QStringLiteral("insert into hero values (gen_id(n_hero, 1), 'Тестов Тест', 'Сирота', '01.01.2000', "
                          "null, null, null, null, 999, null, null)"));

    showHero(QStringLiteral("Сирота"), Change);
    // Change mode shows the key as the hero stores it, even though no name belongs to it.
    QCOMPARE(ui().Edit10->text(), QStringLiteral("999"));
    QCOMPARE(ui().Edit16->text(), QString());
    QCOMPARE(ui().Edit3->text(), QStringLiteral("Тестов Тест"));
    QCOMPARE(ui().MaskEdit1->editText(), QStringLiteral("01.01.2000"));

    ui().RadioGroup2->pick(Delete);
    // In delete mode the same edit shows the name instead, so it is now empty and no longer 999.
    QCOMPARE(ui().Edit10->text(), QString());
    QCOMPARE(ui().Edit4->text(), QStringLiteral("Сирота"));
    QVERIFY(errors().isEmpty());
}

void PanelTest::heroWithoutPhotoOrNotes() {
    start();
    showHero(QStringLiteral("Спаун"), Change);
    QVERIFY(ui().Edit11->text().isEmpty());
    QVERIFY(ui().Edit12->text().isEmpty());
    QVERIFY(ui().Image1->pixmap().isNull());
    // A hero without a photo leaves the picture empty but in its place; the layout does not change
    // with the record.
    QVERIFY(ui().Image1->isVisible());
    QVERIFY(ui().RichEdit1->isVisible());
    QVERIFY(ui().RichEdit1->toPlainText().isEmpty());
    // Shows that the fill ran for this hero and that the empty controls above are not just an
    // unfilled panel.
    QCOMPARE(ui().Edit13->text(), QStringLiteral("Детройт"));

    // A photo without notes: the picture shows, the notes stay empty.
    chooseHero(QStringLiteral("Шторм"));
    // Moving from change to delete mode is what fills the panel with the hero chosen above.
    ui().RadioGroup2->pick(Delete);
    QVERIFY(ui().Edit11->text().endsWith(QStringLiteral("storm.bmp")));
    QVERIFY(!ui().Image1->pixmap().isNull());
    QVERIFY(ui().Edit12->text().isEmpty());
    QVERIFY(ui().RichEdit1->toPlainText().isEmpty());
    QVERIFY(errors().isEmpty());
}

void PanelTest::filesThatCannotBeLoadedAreReportedAfterTheFill_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("badPhoto");
    QTest::addColumn<bool>("badNotes");
    // The rows try each file alone and both together, since one failure must neither hide the
    // other nor stop the rest of the fill.
    QTest::newRow("missing notes, change") << int(Change) << false << true;
    QTest::newRow("missing notes, delete") << int(Delete) << false << true;
    QTest::newRow("not a picture, change") << int(Change) << true << false;
    QTest::newRow("both, delete") << int(Delete) << true << true;
}

// A photo that cannot be loaded leaves the notes path in Edit12: left empty, a change statement run
// next would store an empty notes path over the hero's own.
void PanelTest::filesThatCannotBeLoadedAreReportedAfterTheFill() {
    QFETCH(int, mode);
    QFETCH(bool, badPhoto);
    QFETCH(bool, badNotes);
    start();
    const QDir folder(m_app->catalogue().folder());
    const QString photo = folder.filePath(QStringLiteral("текст.bmp"));
    const QString notes = folder.filePath(QStringLiteral("нет такой папки/заметки.rtf"));
    // The photo exists but holds plain text, so it fails when it is decoded; the notes lie in a
    // folder that does not exist, so they fail when opened.
    QFile text(photo);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closed before the window reads it, so that the text is on disk by then.
    text.close();
    // A null parameter makes coalesce keep the stored path, so one statement serves all the data
    // rows and only the file under test goes bad.
    DataModule2->IBQuery6->setSql(QStringLiteral("update hero set foto = coalesce(:FOTO, foto), "
                                                 "prim = coalesce(:PRIM, prim) where nic = 'Бэтмен'"));
    DataModule2->IBQuery6->setParam(QStringLiteral("FOTO"), badPhoto ? QVariant(photo) : QVariant());
    DataModule2->IBQuery6->setParam(QStringLiteral("PRIM"), badNotes ? QVariant(notes) : QVariant());
    DataModule2->IBQuery6->execSql();

    showHero(QStringLiteral("Бэтмен"), mode);

    // One report, naming each file that failed, once the whole panel is filled.
    QCOMPARE(errors().size(), 1);
    const QStringList lines = errors().first().split(QLatin1Char('\n'));
    // A bool counts as 0 or 1, so two bad files give two lines in the one report.
    QCOMPARE(lines.size(), int(badPhoto) + int(badNotes));
    if (badPhoto)
        QVERIFY2(lines.first().startsWith(QStringLiteral("Не удалось загрузить картинку %1: ").arg(photo)),
                 qPrintable(lines.first()));
    // The photo is reported before the notes. With a single failure the first line is also the
    // last, so both checks work for every data row.
    if (badNotes)
        QVERIFY2(lines.last().startsWith(QStringLiteral("Не удалось открыть файл %1: ").arg(notes)),
                 qPrintable(lines.last()));
    for (const QString& line : lines)
        QVERIFY2(line.endsWith(QLatin1Char('.')), qPrintable(line));

    // Compares two truth values: a bad photo has to leave its path in the edit, and a good one
    // must not show that path.
    QCOMPARE(ui().Edit11->text().endsWith(QStringLiteral("текст.bmp")), badPhoto);
    QCOMPARE(ui().Image1->pixmap().isNull(), badPhoto);
    // The path of notes that cannot be opened stays in Edit12, though RichEdit1 is empty.
    QCOMPARE(ui().Edit12->text() == notes, badNotes);
    QCOMPARE(ui().RichEdit1->toPlainText().isEmpty(), badNotes);
    QCOMPARE(ui().Edit3->text(), QStringLiteral("Уэйн Брюс"));
    QCOMPARE(ui().MaskEdit2->editText(), QStringLiteral("30.03.1939"));
    // The alliance's name is in Edit16 when changing and in Edit10 when deleting.
    QCOMPARE(mode == Change ? ui().Edit16->text() : ui().Edit10->text(), QStringLiteral("Лига справедливости"));
}

void PanelTest::emptyHeroTableFillsNothingWithoutError() {
    // The tables exist but hold no records, so there is no current hero for the fill to read.
    start(false);
    ui().RadioGroup1->pick(0);
    // Both modes that read a record are tried in the same window, one after the other.
    for (int mode : {Change, Delete}) {
        ui().RadioGroup2->pick(mode);
        for (const char* name : {"Edit2", "Edit3", "Edit4", "Edit6", "Edit10", "Edit11", "Edit12", "Edit13", "Edit16"})
            QVERIFY2(control<QLineEdit>(name)->text().isEmpty(), name);
        QCOMPARE(ui().MaskEdit1->editText(), blankDate);
        // The panel is shown as usual, only empty.
        QVERIFY(ui().Edit3->isVisible());
    }
    QVERIFY(errors().isEmpty());
}

void PanelTest::closeUpAfterAPick_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("nameEdit");
    QTest::addColumn<QString>("keyEdit");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("picked");

    // A row gives the combo, the name edit over it, the key edit under it and the table they stand
    // for. Every picked name differs from Batman's own, so in change mode the key has to change.
    QTest::newRow("place, add") << int(Add) << "DBLookupComboBox1"
                                << "Edit13"
                                << "Edit6"
                                << "mesto"
                                << "Криптон";
    QTest::newRow("place, change") << int(Change) << "DBLookupComboBox1"
                                   << "Edit13"
                                   << "Edit6"
                                   << "mesto"
                                   << "Криптон";
    QTest::newRow("ability, change") << int(Change) << "DBLookupComboBox2"
                                     << "Edit14"
                                     << "Edit7"
                                     << "sposobnost"
                                     << "Телепатия";
    QTest::newRow("universe, add") << int(Add) << "DBLookupComboBox3"
                                   << "Edit15"
                                   << "Edit8"
                                   << "vselennay"
                                   << "Вселенная Image";
    QTest::newRow("alliance, change") << int(Change) << "DBLookupComboBox4"
                                      << "Edit16"
                                      << "Edit10"
                                      << "alias"
                                      << "Люди Икс";
}

void PanelTest::closeUpAfterAPick() {
    QFETCH(int, mode);
    QFETCH(QString, combo);
    QFETCH(QString, nameEdit);
    QFETCH(QString, keyEdit);
    QFETCH(QString, table);
    QFETCH(QString, picked);
    start();
    showHero(QStringLiteral("Бэтмен"), mode);
    auto* box = control<LookupComboBox>(combo);
    // The name edit covers the combo in change mode only; in add mode it is hidden from the start.
    QCOMPARE(control(nameEdit)->isVisible(), mode == Change);

    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // Selecting the entry only marks it in the list; the Return below makes the pick and closes
    // the list.
    list->setCurrentIndex(list->model()->index(box->findText(picked), 0));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    // The close-up comes from the event loop once the pick is in place.
    QTRY_COMPARE(ui().DBEdit1->dataField(), QStringLiteral("key_") + table);

    QCOMPARE(box->text(), picked);
    QVERIFY(!control(nameEdit)->isVisible());
    // The expected key comes from a query apart from the window, so an error in the window's
    // lookup cannot hide itself.
    QCOMPARE(control<QLineEdit>(keyEdit)->text(), keyOf(table, picked));
    // Without this, two empty keys would count as equal.
    QVERIFY(!control<QLineEdit>(keyEdit)->text().isEmpty());
    QVERIFY(DataModule2->IBQuery11->isOpen());
    QVERIFY(errors().isEmpty());
}

void PanelTest::closeUpWithoutAPick_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("add") << int(Add);
    QTest::newRow("change") << int(Change);
}

void PanelTest::closeUpWithoutAPick() {
    QFETCH(int, mode);
    start();
    showHero(QStringLiteral("Бэтмен"), mode);
    // In add mode a key typed beneath the combo shows that the lookup ran and emptied it.
    if (mode == Add)
        ui().Edit8->setText(QStringLiteral("77"));
    // Adding, the combo holds no name, so the lookup finds nothing and must clear the 77.
    // Changing, it holds the hero's universe, so the key must survive.
    const QString key = mode == Add ? QString() : ui().Edit8->text();
    LookupComboBox* box = ui().DBLookupComboBox3;

    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    QTest::keyClick(box->view(), Qt::Key_Escape);
    QVERIFY(!box->view()->isVisible());
    // The field name tells when the lookup has run: the fill in change mode leaves "alias" there,
    // and the close-up of this combo replaces it.
    QTRY_COMPARE(ui().DBEdit1->dataField(), QStringLiteral("key_vselennay"));

    QCOMPARE(box->text(), mode == Add ? QString() : QStringLiteral("Вселенная DC"));
    QCOMPARE(ui().Edit8->text(), key);
    // The name edit goes even without a pick, as the combo now shows the name itself.
    QVERIFY(!ui().Edit15->isVisible());
    QVERIFY(errors().isEmpty());
}

void PanelTest::resetClearsThePicks() {
    start();
    showHero(QStringLiteral("Бэтмен"), Add);
    LookupComboBox* box = ui().DBLookupComboBox2;
    box->showPopup();
    box->view()->setCurrentIndex(box->view()->model()->index(box->findText(QStringLiteral("Дедукция")), 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    // The key arrives with the close-up, after the Return has been handled, so it is waited for.
    QTRY_VERIFY(!ui().Edit7->text().isEmpty());
    QCOMPARE(box->text(), QStringLiteral("Дедукция"));

    // Add mode again: the combo shows no pick, as its key edit holds no key.
    ui().RadioGroup2->pick(Delete);
    // Add is reached by way of delete because picking the mode that is already set changes
    // nothing.
    ui().RadioGroup2->pick(Add);
    // -1 is a combo with no entry chosen. A pick left standing would show a name while its key
    // edit is empty.
    QCOMPARE(box->currentIndex(), -1);
    QVERIFY(ui().Edit7->text().isEmpty());
    // The list itself is intact.
    QVERIFY(box->findText(QStringLiteral("Дедукция")) >= 0);
}

void PanelTest::keyboardPickFillsTheKeyEdit_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("keyEdit");
    QTest::addColumn<QString>("table");
    // Empty: the arrow down; otherwise the text typed into the closed box.
    QTest::addColumn<QString>("typed");
    QTest::newRow("place, add, arrow") << int(Add) << "DBLookupComboBox1"
                                       << "Edit6"
                                       << "mesto"
                                       << "";
    QTest::newRow("ability, add, typed") << int(Add) << "DBLookupComboBox2"
                                         << "Edit7"
                                         << "sposobnost"
                                         << "Т";
    QTest::newRow("universe, change, arrow") << int(Change) << "DBLookupComboBox3"
                                             << "Edit8"
                                             << "vselennay"
                                             << "";
    // Batman's alliance "Лига справедливости" starts with this letter already, so typing it has to
    // move on to another such name, for example "Люди Икс".
    QTest::newRow("alliance, change, typed") << int(Change) << "DBLookupComboBox4"
                                             << "Edit10"
                                             << "alias"
                                             << "Л";
}

void PanelTest::keyboardPickFillsTheKeyEdit() {
    QFETCH(int, mode);
    QFETCH(QString, combo);
    QFETCH(QString, keyEdit);
    QFETCH(QString, table);
    QFETCH(QString, typed);
    start();
    showHero(QStringLiteral("Бэтмен"), mode);
    auto* box = control<LookupComboBox>(combo);
    // Kept to prove that the key press did change the choice.
    const QString before = box->text();
    // In change mode the combo lies under its name edit; a pick from the list hides that, so does this.
    box->setFocus();
    if (typed.isEmpty())
        QTest::keyClick(box, Qt::Key_Down);
    else
        typeText(box, typed);
    // The list stays closed, so no close-up occurs and the key has to be filled on the change of
    // the choice itself.
    QVERIFY(!box->view()->isVisible());

    QVERIFY(box->text() != before);
    if (!typed.isEmpty())
        QVERIFY2(box->text().startsWith(typed), qPrintable(box->text()));
    // Read without waiting: with the keyboard the key is expected as soon as the key press has
    // been handled.
    QCOMPARE(control<QLineEdit>(keyEdit)->text(), keyOf(table, box->text()));
    QVERIFY(!control<QLineEdit>(keyEdit)->text().isEmpty());
    // A name edit left visible would still cover the combo and show the old name.
    QVERIFY(!referenceNameEdit(combo)->isVisible());
    QVERIFY(errors().isEmpty());
}

void PanelTest::keyboardPicksGiveAnInsertThatRuns() {
    start();
    showHero(QStringLiteral("Бэтмен"), Add);
    ui().Edit3->setText(QStringLiteral("Олсен Джимми"));
    ui().Edit4->setText(QStringLiteral("Ночной сокол"));
    ui().MaskEdit1->setEditText(QStringLiteral("01.02.1990"));
    ui().MaskEdit2->setEditText(QStringLiteral("05.06.1995"));
    // Two presses for each combo: the key edit has to follow the second choice and not stay at the
    // first.
    for (const QString& combo : combos) {
        auto* box = control<LookupComboBox>(combo);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
    }
    // In the order of the table's fields: place, ability, universe, alliance. The statement and
    // the read-back below use the same order.
    const QStringList keys = {ui().Edit6->text(), ui().Edit7->text(), ui().Edit8->text(), ui().Edit10->text()};
    QCOMPARE(keys, (QStringList{keyOf("mesto", ui().DBLookupComboBox1->text()),
                                keyOf("sposobnost", ui().DBLookupComboBox2->text()),
                                keyOf("vselennay", ui().DBLookupComboBox3->text()),
                                keyOf("alias", ui().DBLookupComboBox4->text())}));

    ui().Button6->click();
    const QString statement = ui().Edit1->text();
    // The three keys stand between the dates and the fourth after them, without quotes. With the
    // keys 3, 5, 1 and 2 the text is '01.02.1990',3,5,1,'05.06.1995',2, and the file paths follow.
    QVERIFY2(statement.contains(
                 QStringLiteral("'01.02.1990',%1,%2,%3,'05.06.1995',%4,").arg(keys[0], keys[1], keys[2], keys[3])),
             qPrintable(statement));
    // An empty key edit would leave two commas side by side, which is not valid SQL.
    QVERIFY(!statement.contains(QLatin1String(",,")));
    ui().Button7->click();
    QVERIFY2(errors().isEmpty(), qPrintable(errors().join('\n')));

    // Reads the stored row with a query of its own, so the check does not depend on what the grid
    // shows.
    Query added(DataModule2->IBTransaction1);
    added.setSql(
        QStringLiteral("select key_mesto, key_sposobnost, key_vselennay, key_alias from hero where nic = :NIC"));
    added.setParam(QStringLiteral("NIC"), QStringLiteral("Ночной сокол"));
    added.open();
    QCOMPARE((QStringList{added.currentText(0), added.currentText(1), added.currentText(2), added.currentText(3)}),
             keys);
}

void PanelTest::pickFromANameEditsListLeavesTheKeyboardOnTheCombo() {
    start();
    showHero(QStringLiteral("Бэтмен"), Change);
    LookupComboBox* box = ui().DBLookupComboBox2;
    ui().Edit14->setFocus();
    // Alt+Down in the name edit opens the list of the combo beneath it.
    QTest::keyClick(ui().Edit14, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(box->view()->isVisible());
    // Moves off the entry that was current, so the Return picks another ability.
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);
    QTRY_VERIFY(!ui().Edit14->isVisible());
    QCOMPARE(ui().Edit7->text(), keyOf("sposobnost", box->text()));

    // The name edit that had the keyboard is gone: the combo with the pick has it now, not the next row.
    QCOMPARE(Form1->focusWidget(), box);
    const QString picked = box->text();
    // Sent to whichever control has the focus, so it also shows that a user can go on choosing
    // with the arrow keys.
    QTest::keyClick(Form1->focusWidget(), Qt::Key_Down);
    QVERIFY(box->text() != picked);
    QCOMPARE(ui().Edit7->text(), keyOf("sposobnost", box->text()));
    QVERIFY(errors().isEmpty());
}

void PanelTest::keyFilterOnTheNameFields_data() {
    // Both edits, name and nickname, have to filter in the same way.
    QTest::addColumn<QString>("edit");
    QTest::newRow("name") << "Edit3";
    QTest::newRow("nickname") << "Edit4";
}

void PanelTest::keyFilterOnTheNameFields() {
    QFETCH(QString, edit);
    start();
    showHero(QStringLiteral("Бэтмен"), Add);
    auto* field = control<QLineEdit>(edit);
    field->setFocus();

    // Of the twelve characters the digit, the hyphen, the apostrophe, the dot and both forms of ё
    // are refused; Latin and Cyrillic letters and the blank stay. The final z shows that typing
    // still works after a refusal.
    typeText(field, QStringLiteral("Ab Вг1-'.ёЁz"));
    QCOMPARE(field->text(), QStringLiteral("Ab Вгz"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("Ab Вг"));
    // Return and Escape carry control characters, which must not end up in the text.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Escape);
    QCOMPARE(field->text(), QStringLiteral("Ab Вг"));

    // Keys that type no character still edit: Home, Delete.
    QTest::keyClick(field, Qt::Key_Home);
    // Delete below removes the character after the cursor, so the cursor has to be at the start
    // for the A to go.
    QCOMPARE(field->cursorPosition(), 0);
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(field->text(), QStringLiteral("b Вг"));

    // Other control characters are refused, Ctrl+B (code 2) among them.
    QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("b Вг"));

    // The standard editing chords pass the filter and edit as in any edit.
    field->end(false);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectedText(), QStringLiteral("b Вг"));
    QCOMPARE(field->text(), QStringLiteral("b Вг"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Another text is put there first, so the check after Ctrl+C can pass only if the copy took
    // place.
    clipboard->setText(QStringLiteral("буфер"));
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("b Вг"));
    // From here each chord undoes or repeats the one before: cut empties the field, undo restores
    // the text, redo empties it again, and paste brings back what the cut left on the clipboard.
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(field->text(), QString());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("b Вг"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->text(), QString());
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("b Вг"));
}

void PanelTest::cancelledFileDialogsChangeNothing() {
    start();
    showHero(QStringLiteral("Бэтмен"), Change);
    const QString photo = ui().Edit11->text();
    const QString notes = ui().Edit12->text();
    // The key identifies the pixmap's content, so an equal key later means that the picture was
    // not loaded anew, which equal sizes could not show.
    const qint64 picture = ui().Image1->pixmap().cacheKey();
    const QString text = ui().RichEdit1->toHtml();

    // No answers have been queued, so both file dialogs end as cancelled.
    QTest::mouseClick(ui().Button8, Qt::LeftButton);
    QTest::mouseClick(ui().Button3, Qt::LeftButton);

    // The filters tell the dialogs apart: Button8 asks for a picture first, Button3 for the notes
    // second.
    QCOMPARE(m_app->dialogs().texts(ScriptedDialogs::Kind::OpenFile),
             (QStringList{QStringLiteral("*.bmp|*.bmp"), QStringLiteral("*.rtf|*.rtf")}));
    QCOMPARE(ui().Edit11->text(), photo);
    QCOMPARE(ui().Edit12->text(), notes);
    QCOMPARE(ui().Image1->pixmap().cacheKey(), picture);
    QCOMPARE(ui().RichEdit1->toHtml(), text);
    QVERIFY(errors().isEmpty());
}

void PanelTest::pickersStoreThePathAndShowTheFile() {
    start();
    showHero(QStringLiteral("Бэтмен"), Add);
    // Add mode starts without a picture, so the one seen later comes from the picker.
    QVERIFY(ui().Image1->pixmap().isNull());
    const QDir folder(m_app->catalogue().filesFolder());
    // The answers are used up in order, so the picture has to be queued before the notes to match
    // the clicks below.
    m_app->dialogs().openFileAnswers << folder.filePath(QStringLiteral("superman.bmp"))
                                     << folder.filePath(QStringLiteral("superman.rtf"));

    QTest::mouseClick(ui().Button8, Qt::LeftButton);
    QCOMPARE(ui().Edit11->text(), folder.filePath(QStringLiteral("superman.bmp")));
    QCOMPARE(ui().Edit11->cursorPosition(), 0);
    // A picked photo is scaled into the picture just as one loaded with the record.
    QCOMPARE(ui().Image1->pixmap().size(), QSize(145, 145));

    QTest::mouseClick(ui().Button3, Qt::LeftButton);
    QCOMPARE(ui().Edit12->text(), folder.filePath(QStringLiteral("superman.rtf")));
    QVERIFY(ui().RichEdit1->toPlainText().startsWith(QStringLiteral("Супермен")));
    QVERIFY(errors().isEmpty());
}

void PanelTest::pickersReportAFileThatCannotBeLoaded() {
    start();
    showHero(QStringLiteral("Бэтмен"), Delete);
    // Delete mode has filled the panel, so there is a picture and a text that a failed load could
    // destroy.
    const qint64 picture = ui().Image1->pixmap().cacheKey();
    const QString text = ui().RichEdit1->toHtml();
    const QDir folder(m_app->catalogue().folder());
    const QString photo = folder.filePath(QStringLiteral("нет.bmp"));
    const QString notes = folder.filePath(QStringLiteral("нет.rtf"));
    m_app->dialogs().openFileAnswers << photo << notes;

    QTest::mouseClick(ui().Button8, Qt::LeftButton);
    // The chosen path is stored although the file cannot be loaded, while the old picture stays.
    // The fill on a mode change differs: there a bad photo leaves the picture empty.
    QCOMPARE(ui().Edit11->text(), photo);
    QCOMPARE(ui().Image1->pixmap().cacheKey(), picture);
    QTest::mouseClick(ui().Button3, Qt::LeftButton);
    QCOMPARE(ui().Edit12->text(), notes);
    QCOMPARE(ui().RichEdit1->toHtml(), text);

    // Each picker reports its own failure as it happens, so there are two dialogs; the fill
    // gathers both into one.
    QCOMPARE(errors().size(), 2);
    QVERIFY2(errors().at(0).startsWith(QStringLiteral("Не удалось загрузить картинку %1: ").arg(photo)),
             qPrintable(errors().at(0)));
    QVERIFY2(errors().at(1).startsWith(QStringLiteral("Не удалось открыть файл %1: ").arg(notes)),
             qPrintable(errors().at(1)));
}

QTEST_MAIN(PanelTest)
#include "tst_panel.moc"
