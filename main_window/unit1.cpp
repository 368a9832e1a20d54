/*
 * Builds the main window and lets the user browse the catalogue's tables. The constructor sets up
 * the widgets and connects their handlers; bindDataModule attaches the data sources later, once
 * the data module exists. A table is known throughout by its index in RadioGroup1:
 * RadioGroup1Click uses it to open the query, point the grid at it, set CurrentTable and recaption
 * the edit panel, and the first and last record buttons use it to find their query. The panel's
 * own handlers share the same ui members and rely on the captions and the emptied panel that a
 * table choice leaves behind.
 */
#include "unit1.h"

#include "ActivationHook.h"
#include "CatalogueTables.h"
#include "ComboListKeys.h"
#include "Connection.h"
#include "CoveredFocus.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "DisabledText.h"
#include "HandlerGuard.h"
#include "Query.h"
#include "TabOrder.h"
#include "WindowContent.h"
#include "WindowPlacement.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"
#include "unit7.h"

#include <QLocale>
#include <QScopeGuard>
#include <QShortcut>
#include <QTime>

TForm1* Form1 = nullptr;
// RadioGroup1Click sets this only after the table's query has opened, so a failed open leaves the
// former name, in step with the grid.
QString CurrentTable;
QString StatementText;

namespace {

// The controls that a panel label captions; a screen reader names them after it.
QList<QWidget*> labelledControls(const Ui::TForm1& ui, const QLabel* label) {
    // Controls that lie over one another at the same place share a row, because the mode decides
    // which of them the user meets. Label6, for example, names the name edit Edit13, the combo and
    // the key edit Edit6 alike. A control added to the panel needs an entry here to be named with
    // its label.
    const QList<std::pair<const QLabel*, QList<QWidget*>>> rows = {
        {ui.Label2, {ui.Edit2}},
        {ui.Label3, {ui.Edit3}},
        {ui.Label4, {ui.Edit4}},
        {ui.Label5, {ui.MaskEdit1, ui.Edit5}},
        {ui.Label6, {ui.Edit13, ui.DBLookupComboBox1, ui.Edit6}},
        {ui.Label7, {ui.Edit14, ui.DBLookupComboBox2, ui.Edit7}},
        {ui.Label8, {ui.Edit15, ui.DBLookupComboBox3, ui.Edit8}},
        {ui.Label9, {ui.MaskEdit2, ui.Edit9}},
        {ui.Label10, {ui.Edit16, ui.DBLookupComboBox4, ui.Edit10}},
        {ui.Label11, {ui.Edit11, ui.Image1}},
        {ui.Label12, {ui.Edit12, ui.RichEdit1}},
    };
    for (const auto& [rowLabel, controls] : rows) {
        if (rowLabel == label)
            return controls;
    }
    // A label without a row has no controls to name; setCaption then changes the label alone.
    return {};
}

// `text` is UTF-8, as are the captions in CatalogueTables. The accessible names are taken from the
// label after it is set, so they change with it whenever another table is chosen.
void setCaption(const Ui::TForm1& ui, QLabel* label, const char* text) {
    label->setText(QString::fromUtf8(text));
    label->adjustSize();
    for (QWidget* control : labelledControls(ui, label))
        control->setAccessibleName(label->text());
    // The file buttons show only "...", which says nothing when read aloud, so their names are
    // built from the row's caption: "Фото" gives "Фото: выбрать файл".
    if (label == ui.Label11)
        ui.Button8->setAccessibleName(QStringLiteral("%1: выбрать файл").arg(label->text()));
    if (label == ui.Label12)
        ui.Button3->setAccessibleName(QStringLiteral("%1: выбрать файл").arg(label->text()));
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    ui.setupUi(this);
    DisabledText::makeReadable(this);
    // A scroll bar that appears once the notes are longer than the box makes Qt lay them out a second
    // time at the narrower width: half the time that long notes take to show.
    ui.RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The position of a caption here becomes the table index that the data module and
    // CatalogueTables are asked with, so the items have to keep the order of
    // CatalogueTables::all().
    QStringList tables;
    for (const CatalogueTable& table : CatalogueTables::all())
        tables << QString::fromUtf8(table.caption);
    ui.RadioGroup1->setItems(tables);
    // RadioGroup2Click casts the chosen index straight to Mode, so these captions must stand in
    // the order of that enum's values.
    ui.RadioGroup2->setItems(
        {QStringLiteral("Добавить"), QStringLiteral("Изменить"), QStringLiteral("Удалить"), QStringLiteral("Поиск")});
    // As a permanent widget the label is not covered by the temporary messages that Button4Click
    // shows. It stays hidden until the connection is first restored.
    Label14 = new QLabel(ui.StatusBar1);
    Label14->setObjectName(QStringLiteral("Label14"));
    ui.StatusBar1->addPermanentWidget(Label14);
    Label14->hide();
    connectHandlers();
    // Moving the controls onto the window's page resets the focus chain, so the page comes first.
    arrangeWindow();
    arrangeKeyboard();
}

void TForm1::arrangeKeyboard() {
    // The radio buttons belong to the items that the constructor gives both groups, so setItems
    // has to run before this.
    QList<QWidget*> order = {ui.DBGrid1, ui.Button1, ui.Button4};
    order << ui.RadioGroup1->itemButtons() << ui.RadioGroup2->itemButtons();
    order << QList<QWidget*>{ui.Edit2,
                             ui.Edit3,
                             ui.Edit4,
                             ui.MaskEdit1,
                             ui.Edit5,
                             ui.Edit13,
                             ui.DBLookupComboBox1,
                             ui.Edit6,
                             ui.Edit14,
                             ui.DBLookupComboBox2,
                             ui.Edit7,
                             ui.Edit15,
                             ui.DBLookupComboBox3,
                             ui.Edit8,
                             ui.MaskEdit2,
                             ui.Edit9,
                             ui.Edit16,
                             ui.DBLookupComboBox4,
                             ui.Edit10,
                             ui.Edit11,
                             ui.Button8,
                             ui.Edit12,
                             ui.Button3,
                             ui.RichEdit1,
                             ui.Button6,
                             ui.Button7,
                             ui.Edit1,
                             ui.Button9,
                             ui.Button2,
                             ui.Button10,
                             ui.Button11,
                             ui.Button5};
    TabOrder::set(order);

    // The masked dates lie over Edit5 and Edit9, each combo over its key edit, each name edit over its
    // combo's text; a name edit opens the list of the combo beneath it.
    CoveredFocus::install(ui.MaskEdit1, ui.Edit5);
    CoveredFocus::install(ui.MaskEdit2, ui.Edit9);
    // Each picker is a stack of three, handled pair by pair from the bottom: key edit, combo, name
    // edit. The loop covers all reference tables through referencePicker, so the pairing is the
    // same one that the panel code uses.
    for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference) {
        const ReferencePicker picker = referencePicker(reference);
        CoveredFocus::install(picker.combo, picker.keyEdit);
        CoveredFocus::install(picker.nameEdit, picker.combo);
        ComboListKeys::install(picker.nameEdit, picker.combo);
    }
    // The notes take no tab characters: Tab goes on to the next control.
    ui.RichEdit1->setTabChangesFocus(true);

    // Keys that press the statement buttons; the captions stay as they are.
    const auto pressWith = [this](QPushButton* button, const QList<QKeySequence>& keys) {
        // The shortcuts belong to the window, so they work whichever of its controls has the
        // focus. They go through click(), which does nothing while the button is disabled and
        // otherwise runs the same handler as the mouse.
        for (const QKeySequence& key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, button, &QPushButton::click);
        // Only the first key is shown, so the list must not be empty and its main key comes first.
        button->setToolTip(keys.first().toString(QKeySequence::NativeText));
    };
    pressWith(ui.Button6, {QKeySequence(Qt::Key_F2)});
    // Qt tells the main Return key from the keypad's Enter, so both are listed to make either work
    // with Ctrl.
    pressWith(ui.Button7, {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});

    ui.Edit1->setAccessibleName(ui.Label1->text());
    // A first name for the grid, replaced by the table's caption as soon as a table is chosen.
    ui.DBGrid1->setAccessibleName(ui.RadioGroup1->title());
    // The caption's accelerator letter is a Latin x; the name is the Russian word.
    ui.Button5->setAccessibleName(QStringLiteral("Выход"));
}

void TForm1::arrangeWindow() {
    // Extra height goes half to the grid, half to the notes; extra width to the grid, the notes and
    // the statement box. What lies below a growing control moves down with it.
    const QList<WindowContent::Anchor> anchors = {
        {ui.DBGrid1, 0, 0, 1, 0.5},     {ui.Button1, 0, 0.5, 0, 0},     {ui.Button4, 0, 0.5, 0, 0},
        {ui.Button5, 1, 0.5, 0, 0},     {ui.Panel1, 0, 0.5, 0, 0},      {ui.RadioGroup1, 0, 0.5, 0, 0},
        {ui.RadioGroup2, 0, 0.5, 0, 0}, {ui.DBEdit1, 0, 0.5, 0, 0},     {ui.MaskEdit1, 0, 0.5, 0, 0},
        {ui.Image1, 0, 0.5, 0, 0},      {ui.RichEdit1, 0, 0.5, 1, 0.5}, {ui.Label1, 0, 1, 0, 0},
        {ui.Edit1, 0, 1, 1, 0},         {ui.Button9, 0, 1, 0, 0},       {ui.Button10, 0, 1, 0, 0},
        {ui.Button11, 0, 1, 0, 0},      {ui.Button2, 0, 1, 0, 0},
    };
    WindowContent::install(this, anchors, ui.StatusBar1);
    WindowPlacement::install(this, QPoint(192, 112));
}

TForm1::~TForm1() = default;

// Handlers can throw, for instance when a table does not open, and Qt does not support exceptions
// that leave a slot; hence the guarded wrapper around each click, which a new handler needs too.
void TForm1::connectHandlers() {
    connect(ui.RadioGroup1, &RadioGroup::clicked, this, guarded([this] { RadioGroup1Click(ui.RadioGroup1); }));
    connect(ui.Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(ui.Button1); }));
    connect(ui.Button4, &QPushButton::clicked, this, guarded([this] { Button4Click(ui.Button4); }));
    connect(ui.Button5, &QPushButton::clicked, this, guarded([this] { Button5Click(ui.Button5); }));
    connect(ui.Button9, &QPushButton::clicked, this, guarded([this] { Button9Click(ui.Button9); }));
    connect(ui.Button10, &QPushButton::clicked, this, guarded([this] { Button10Click(ui.Button10); }));
    connect(ui.Button11, &QPushButton::clicked, this, guarded([this] { Button11Click(ui.Button11); }));
    connect(ui.Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(ui.Button2); }));
    connectPanelHandlers();
    connectStatementHandlers();
    ActivationHook::install(this, [this] { FormActivate(this); });
}

// Needs DataModule2 to exist and is to be called once: a second call would connect the connection
// signals twice.
void TForm1::bindDataModule() {
    for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference)
        referencePicker(reference).combo->setListSource(DataModule2->nameListSource(reference));
    // showHeroRecord reads the referenced names through this edit, so it needs its source before
    // change or delete mode is used on a hero.
    ui.DBEdit1->setDataSource(DataModule2->DataSource11);
    watchConnection();
}

void TForm1::watchConnection() {
    connect(DataModule2->IBDatabase1, &Connection::restored, this, [this] {
        Label14->setText(QStringLiteral("Соединение с базой данных открыто заново в %1.")
                             .arg(QLocale().toString(QTime::currentTime(), QLocale::ShortFormat)));
        Label14->show();
    });
    // Hidden on a loss so that the line does not go on reporting an open connection; the next
    // restore shows it again with a new time.
    connect(DataModule2->IBDatabase1, &Connection::lost, Label14, &QLabel::hide);
}

// Uses DataModule2 without a check, so the data module must exist before the window is first
// activated.
void TForm1::FormActivate(QObject*) {
    for (Query* list : DataModule2->nameLists())
        list->open();
}

void TForm1::RadioGroup1Click(QObject*) {
    const int table = ui.RadioGroup1->itemIndex();
    // A table that cannot be opened (a lost connection) leaves the grid on the table it showed: the
    // choice then shows that table too.
    auto showGridsTable = qScopeGuard([this] { ui.RadioGroup1->setItemIndex(shownTable()); });
    // Everything that depends on the table follows this call. If it throws, the grid,
    // CurrentTable, the captions and the panel's contents are still those of the table shown
    // before, and only the radio choice has to be put back.
    DataModule2->tableQuery(table)->open();
    showGridsTable.dismiss();
    ui.DBGrid1->setDataSource(DataModule2->tableSource(table));
    DataModule2->setShownSource(ui.DBGrid1->dataSource());
    ui.DBGrid1->setAccessibleName(ui.RadioGroup1->items().at(table));
    const CatalogueTable& shown = *CatalogueTables::ofTable(table);
    CurrentTable = QString::fromLatin1(shown.columns.table);
    ui.DBGrid1->setTableTitle(QString::fromUtf8(shown.caption), CurrentTable);
    setCaption(ui, ui.Label2, shown.keyCaption);
    setCaption(ui, ui.Label3, shown.nameCaption);
    // Only a hero has these detail rows. For the other tables the labels keep their old text,
    // which does not show because clearPanel hides them.
    if (table == CatalogueTables::Hero) {
        setCaption(ui, ui.Label4, "Никнейм");
        setCaption(ui, ui.Label5, "Дата рождения");
        setCaption(ui, ui.Label6, "Место рождения");
        setCaption(ui, ui.Label7, "Способность");
        setCaption(ui, ui.Label8, "Вселенная");
        setCaption(ui, ui.Label9, "1-е появление");
        setCaption(ui, ui.Label10, "Альянс");
        setCaption(ui, ui.Label11, "Фото");
        setCaption(ui, ui.Label12, "Примечание");
    }

    // Also drops the record that the panel was filled from, which belongs to the former table.
    // With the mode unset below, the user picks a mode again and the panel is filled from the new
    // table.
    clearPanel();
    ui.Label13->setText(QStringLiteral("Данные"));
    ui.RadioGroup2->setItemIndex(-1);
}

// Goes by the grid's source, not by RadioGroup1, since the group already shows the new choice
// while its table is being opened. If the grid shows table 0 and opening table 2 fails, this gives
// 0 and the choice returns there. The check for a source keeps an empty grid from matching a
// table.
int TForm1::shownTable() const {
    for (int table = 0; table < CatalogueTables::count; ++table) {
        if (ui.DBGrid1->dataSource() && DataModule2->tableSource(table) == ui.DBGrid1->dataSource())
            return table;
    }
    return -1;
}

void TForm1::Button1Click(QObject*) {
    if (Query* query = DataModule2->tableQuery(ui.RadioGroup1->itemIndex()))
        query->first();
}

void TForm1::Button4Click(QObject*) {
    Query* query = DataModule2->tableQuery(ui.RadioGroup1->itemIndex());
    if (!query)
        return;
    // The user may cancel this read, so the outcome is checked afterwards; a complete read clears
    // the notice that an earlier cancelled one left.
    query->last();
    // A cancelled read stands on the last row read, which is not the table's last.
    if (query->readCancelled())
        ui.StatusBar1->showMessage(QStringLiteral("Таблица прочитана не полностью: прочитано записей — %1.")
                                       .arg(QLocale().toString(query->rowCount())));
    else
        ui.StatusBar1->clearMessage();
}

void TForm1::Button5Click(QObject*) {
    close();
}

void TForm1::Button9Click(QObject*) {
    // Form4 is read at the press, not when the button is connected, so the dialog may be created
    // after this window.
    Dialogs::instance().showModal(Form4);
}

void TForm1::Button10Click(QObject*) {
    Dialogs::instance().showModal(Form5);
}

void TForm1::Button11Click(QObject*) {
    Dialogs::instance().showModal(Form6);
}

void TForm1::Button2Click(QObject*) {
    Dialogs::instance().showModal(Form7);
}
