/*
 * Drives the search window: two radio groups choose which boxes are visible, and a button or
 * typing runs a search on the data set behind the source that DataModule2 shows. RadioGroup2Click
 * and RadioGroup1Click prepare the boxes; Button1Click reads them, runs Locate by RadioGroup1's
 * choice and goes on to Lookup when RadioGroup2 stands on it. Edit11Change takes a path of its own
 * through m_locator. After each search searchCancelled() is asked before the answer is used. The
 * source is fetched anew for each action and not kept in a member.
 */
#include "unit3.h"

#include "ActivationHook.h"
#include "CatalogueTables.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "HandlerGuard.h"
#include "NameLocator.h"
#include "SearchCriteria.h"
#include "TabOrder.h"
#include "WindowContent.h"
#include "WindowPlacement.h"
#include "unit2.h"

#include <QRegularExpression>

TForm3* Form3 = nullptr;

namespace {

const QString noTableText = QStringLiteral("Сначала выберите таблицу в главном окне");
const QString cancelledText = QStringLiteral("Поиск отменён");

// A found value as the list box shows it: dates as the grids show them, a null field as no text.
QString valueText(const QVariant& value) {
    // The type decides the text: 5 March 2020 becomes "05.03.2020" as a QDate, and gets a time
    // after it as a QDateTime. Bool has its own case because QVariant would write it in small
    // letters.
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return QString();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Several values of one Lookup go one to a line, in the order of the result fields.
QString resultText(const QVariant& result) {
    // A Lookup of one result field may answer with a bare value, which needs no joining. In a list
    // a null between two values keeps its empty line, so the values "a", null, "b" become three
    // lines and the later ones keep their places.
    if (result.typeId() != QMetaType::QVariantList)
        return valueText(result);
    QStringList lines;
    for (const QVariant& value : result.toList())
        lines.append(valueText(value));
    return lines.join(u'\n');
}

// A list box's whole content set from one text, each line an item; no text gives no item.
void setListText(QListWidget* list, const QString& text) {
    // The pair "\r\n" stands first among the alternatives, so that it counts as one break and not
    // as two with an empty line between them.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // split() gives at least one element, even for an empty text, so constLast() has something to
    // read. Dropping an empty last line turns "" into no item and "a\n" into one; empty lines in
    // the middle stay as items.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    list->clear();
    for (const QString& line : std::as_const(lines)) {
        // The list box is laid out for items 13 pixels high.
        auto* item = new QListWidgetItem(line, list);
        item->setSizeHint(QSize(list->viewport()->width(), 13));
    }
}

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    ui.RadioGroup2->setItems(
        {QStringLiteral("Locate"), QStringLiteral("Lookup"), QStringLiteral("Инкрементный локатор")});
    ui.RadioGroup1->setItems(
        {QStringLiteral("По значению одного поля"), QStringLiteral("По значению нескольких полей")});
    QFont titleFont = ui.Label3->font();
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    ui.Label3->setFont(titleFont);
    // Without the data module the grid stays without a source; Button1Click sets one before each
    // search.
    if (DataModule2)
        ui.DBGrid2->setDataSource(DataModule2->DataSource11);
    // Column by column: field name, value, result field.
    m_columnBoxes = {ui.Edit1,  ui.Edit2, ui.Edit12, ui.Edit4,  ui.Edit3,  ui.Edit13, ui.Edit6, ui.Edit5,
                     ui.Edit14, ui.Edit8, ui.Edit7,  ui.Edit15, ui.Edit10, ui.Edit9,  ui.Edit16};
    // The groups have their items and the box list is filled by now, so a handler that runs later
    // finds both ready.
    connectHandlers();
    // Extra height goes half to each grid; extra width to both grids.
    WindowContent::install(this, {{ui.DBGrid1, 0, 0, 1, 0.5},
                                  {ui.RadioGroup2, 0, 0.5, 0, 0},
                                  {ui.RadioGroup1, 0, 0.5, 0, 0},
                                  {ui.Panel1, 0, 0.5, 0, 0},
                                  {ui.Panel2, 0, 0.5, 0, 0},
                                  {ui.ListBox1, 0, 0.5, 0, 0},
                                  {ui.DBGrid2, 0, 0.5, 1, 0.5}});
    WindowPlacement::install(this, QPoint(238, 177));
    // After the controls are on the window's page: moving them there resets the focus chain.
    arrangeKeyboard();
}

// Needs the items of both radio groups, which the constructor sets earlier, because their buttons
// are links in the chain. Controls that are hidden now are listed too, since the handlers show
// them later without setting the order again.
void TForm3::arrangeKeyboard() {
    QList<QWidget*> order = {ui.DBGrid1};
    order << ui.RadioGroup2->itemButtons() << ui.Edit11 << ui.RadioGroup1->itemButtons();
    // The boxes row by row, each row from left to right.
    order << QList<QWidget*>{ui.Edit1,  ui.Edit4,    ui.Edit6,     ui.Edit8,     ui.Edit10,  ui.Edit2,  ui.Edit3,
                             ui.Edit5,  ui.Edit7,    ui.Edit9,     ui.Edit12,    ui.Edit13,  ui.Edit14, ui.Edit15,
                             ui.Edit16, ui.ListBox1, ui.CheckBox1, ui.CheckBox2, ui.Button1, ui.DBGrid2};
    TabOrder::set(order);
    nameRows();
    ui.Edit11->setAccessibleName(ui.Panel2->title());
    ui.DBGrid1->setAccessibleName(QStringLiteral("Записи таблицы"));
    ui.DBGrid2->setAccessibleName(QStringLiteral("Найденная запись"));
    ui.ListBox1->setAccessibleName(QStringLiteral("Результат поиска"));
}

// Each box is named after the label of its row and its column's number.
void TForm3::nameRows() {
    // The lists run by column, so the index in a list plus one is the column number: Edit4 is
    // second in the first row and is named with the text of Label1 and the number 2.
    const QList<std::pair<const QLabel*, QList<QLineEdit*>>> rows = {
        {ui.Label1, {ui.Edit1, ui.Edit4, ui.Edit6, ui.Edit8, ui.Edit10}},
        {ui.Label2, {ui.Edit2, ui.Edit3, ui.Edit5, ui.Edit7, ui.Edit9}},
        {ui.Label5, {ui.Edit12, ui.Edit13, ui.Edit14, ui.Edit15, ui.Edit16}},
    };
    for (const auto& [label, boxes] : rows) {
        for (int column = 0; column < boxes.size(); ++column)
            boxes[column]->setAccessibleName(QStringLiteral("%1, столбец %2").arg(label->text()).arg(column + 1));
    }
}

void TForm3::connectHandlers() {
    connect(ui.RadioGroup2, &RadioGroup::clicked, this, guarded([this] { RadioGroup2Click(ui.RadioGroup2); }));
    connect(ui.RadioGroup1, &RadioGroup::clicked, this, guarded([this] { RadioGroup1Click(ui.RadioGroup1); }));
    connect(ui.Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(ui.Button1); }));
    // textChanged also fires when code changes the text, unlike textEdited, so setting Edit11 from
    // code would move the current record as typing does.
    connect(ui.Edit11, &QLineEdit::textChanged, this, guarded([this] { Edit11Change(ui.Edit11); }));
    ActivationHook::install(this, [this] { FormActivate(this); });
}

// Null has two causes, no data module or no source shown in it, and the callers treat both as no
// table chosen.
DataSource* TForm3::mainDataSource() {
    return DataModule2 ? DataModule2->shownSource() : nullptr;
}

void TForm3::setCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
    // The boxes' accessible names contain the label texts, so they are built again after each
    // change; otherwise a screen reader would read the previous caption.
    nameRows();
}

// Runs on each activation, because another table may have been chosen in the main window since the
// last one. Edit11 is enabled only with a source, and its placeholder gives the reason when it is
// not.
void TForm3::FormActivate(QObject*) {
    DataSource* source = mainDataSource();
    ui.DBGrid1->setDataSource(source);
    // The locator searches as the user types, where a message on every key would be in the way.
    ui.Edit11->setEnabled(source != nullptr);
    ui.Edit11->setPlaceholderText(source ? QString() : noTableText);
}

// Starts from nothing shown, then shows what the chosen kind needs. Locate shows only its choice
// of method here, and its boxes appear in RadioGroup1Click; Lookup shows all fifteen boxes at
// once.
void TForm3::RadioGroup2Click(QObject*) {
    // The element type is spelled out because the controls are of different classes, from which a
    // plain braced list could not deduce one.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui.Panel1, ui.DBGrid2, ui.RadioGroup1, ui.Edit3, ui.Edit4, ui.Edit5, ui.Edit6, ui.Edit7, ui.Edit8,
             ui.Edit9, ui.Edit10, ui.Edit12, ui.Edit13, ui.Edit14, ui.Edit15, ui.Edit16, ui.ListBox1, ui.Panel2})
        control->hide();
    // Clearing matters as much as hiding: criteria() reads all fifteen boxes whether they are
    // visible or not, so a text left in a hidden box would still take part in the next search.
    for (QLineEdit* box : std::as_const(m_columnBoxes))
        box->clear();
    switch (ui.RadioGroup2->itemIndex()) {
    case 0:
        ui.RadioGroup1->show();
        break;
    case 1:
        ui.Panel1->show();
        setCaption(ui.Label1, QStringLiteral("Введите имена полей для поиска"));
        setCaption(ui.Label2, QStringLiteral("Введите соответствующие критерий для поиска"));
        setCaption(ui.Label5, QStringLiteral("Введите интересующие поля для результата поиска"));
        for (QLineEdit* box : std::as_const(m_columnBoxes))
            box->show();
        ui.Label5->show();
        ui.GroupBox1->hide();
        break;
    case 2:
        ui.Panel2->show();
        break;
    default:
        break;
    }
}

// Edit1 and Edit2 are not in the list to hide, as both methods use them. The result boxes and
// Label5 stay hidden for both, because Locate moves to a record and returns no field values.
void TForm3::RadioGroup1Click(QObject*) {
    ui.Panel1->show();
    for (QWidget* control : std::initializer_list<QWidget*>{ui.Edit3, ui.Edit4, ui.Edit5, ui.Edit6, ui.Edit7, ui.Edit8,
                                                            ui.Edit9, ui.Edit10, ui.Edit12, ui.Edit13, ui.Edit14,
                                                            ui.Edit15, ui.Edit16, ui.Label5, ui.ListBox1})
        control->hide();
    for (QLineEdit* box : std::as_const(m_columnBoxes))
        box->clear();
    ui.GroupBox1->show();
    switch (ui.RadioGroup1->itemIndex()) {
    case 0:
        setCaption(ui.Label1, QStringLiteral("Введите имя поля для поиска"));
        setCaption(ui.Label2, QStringLiteral("Введите критерий для поиска"));
        break;
    case 1:
        setCaption(ui.Label1, QStringLiteral("Введите имена полей для поиска"));
        setCaption(ui.Label2, QStringLiteral("Введите критерий для поиска"));
        // Adds the field and value boxes of columns 2 to 5 to the pair of column 1.
        for (QWidget* box : std::initializer_list<QWidget*>{ui.Edit3, ui.Edit4, ui.Edit5, ui.Edit6, ui.Edit7, ui.Edit8,
                                                            ui.Edit9, ui.Edit10})
            box->show();
        break;
    default:
        break;
    }
}

Query::LocateOptions TForm3::locateOptions() const {
    Query::LocateOptions options;
    if (ui.CheckBox1->isChecked())
        options |= Query::LocateOption::PartialKey;
    if (ui.CheckBox2->isChecked())
        options |= Query::LocateOption::CaseInsensitive;
    if (!options)
        Dialogs::instance().message(QStringLiteral("Выберете тип поиска"));
    return options;
}

// The three lists must name the columns in the same order, since fromBoxes() pairs a field with
// its value by position: Edit4 in second place belongs to Edit3 in second place.
SearchCriteria TForm3::criteria() const {
    return SearchCriteria::fromBoxes(
        {ui.Edit1->text(), ui.Edit4->text(), ui.Edit6->text(), ui.Edit8->text(), ui.Edit10->text()},
        {ui.Edit2->text(), ui.Edit3->text(), ui.Edit5->text(), ui.Edit7->text(), ui.Edit9->text()},
        {ui.Edit12->text(), ui.Edit13->text(), ui.Edit14->text(), ui.Edit15->text(), ui.Edit16->text()});
}

// Reads both groups: RadioGroup1 decides whether and how Locate runs, RadioGroup2 whether Lookup
// follows. A Locate that finds nothing or is cancelled ends the whole search, so Lookup is then
// not reached.
void TForm3::Button1Click(QObject*) {
    DataSource* source = mainDataSource();
    Query* dataSet = source ? source->dataSet() : nullptr;
    if (!dataSet) {
        Dialogs::instance().message(noTableText);
        return;
    }

    switch (ui.RadioGroup1->itemIndex()) {
    case 0: {
        // Taken before the boxes are checked, so a message about the options comes ahead of one
        // about an empty box.
        const Query::LocateOptions options = locateOptions();
        ui.DBGrid2->setDataSource(source);
        if (ui.Edit1->text().isEmpty()) {
            Dialogs::instance().message(QStringLiteral("Не задано имя поля для поиска"));
            return;
        }
        if (ui.Edit2->text().isEmpty()) {
            Dialogs::instance().message(QStringLiteral("Не задано значение поля для поиска"));
            return;
        }
        const bool found = dataSet->locate(ui.Edit1->text(), {ui.Edit2->text()}, options);
        // The cancel is asked about first, and the short circuit then skips located(): a reading
        // broken off midway must not be reported as a search that found nothing.
        if (searchCancelled(dataSet) || !located(found))
            return;
        break;
    }
    case 1: {
        const Query::LocateOptions options = locateOptions();
        const SearchCriteria search = criteria();
        ui.DBGrid2->setDataSource(source);
        const bool found = dataSet->locate(search.keyFields, search.keyValues, options);
        if (searchCancelled(dataSet) || !located(found))
            return;
        break;
    }
    default:
        break;
    }

    // A Locate has its answer in DBGrid2 by now; only item 1, Lookup, goes on to fill the list
    // box.
    if (ui.RadioGroup2->itemIndex() != 1)
        return;
    const SearchCriteria search = criteria();
    ui.DBGrid2->setDataSource(source);
    const QVariant result = dataSet->lookup(search.keyFields, search.keyValues, search.resultFields);
    if (searchCancelled(dataSet))
        return;
    // Three outcomes are told apart: an invalid QVariant, a null one and a value. Only the last
    // fills ListBox1; the other two hide it, so that an earlier answer does not stand beside the
    // message.
    if (!result.isValid()) {
        // Unassigned, holding nothing at all: not null, which Query::lookup() answers for no record,
        // no result field and a null result field alike.
        ui.ListBox1->hide();
        Dialogs::instance().message(QStringLiteral("Возвращаемое поле пусто"));
    } else if (result.typeId() == QMetaType::Nullptr) {
        ui.ListBox1->hide();
        Dialogs::instance().message(QStringLiteral("Записей не найдено"));
    } else {
        setListText(ui.ListBox1, resultText(result));
        ui.ListBox1->show();
    }
}

// Reads the query's flag after the call, so it must be asked before another search on the same
// query.
bool TForm3::searchCancelled(const Query* dataSet) {
    if (!dataSet->readCancelled())
        return false;
    // An answer shown before is not this search's answer.
    ui.ListBox1->hide();
    Dialogs::instance().message(cancelledText);
    return true;
}

// Returns its argument, so that a caller can show the outcome and decide whether to go on in one
// condition. On failure both the grid and the list box are hidden, as they may hold an earlier
// answer.
bool TForm3::located(bool found) {
    if (found) {
        ui.DBGrid2->show();
        return true;
    }
    ui.ListBox1->hide();
    Dialogs::instance().message(QStringLiteral("Данных не найдено"));
    ui.DBGrid2->hide();
    return false;
}

void TForm3::Edit11Change(QObject*) {
    DataSource* source = mainDataSource();
    Query* dataSet = source ? source->dataSet() : nullptr;
    // An emptied box leaves the current record where it is; no message is shown, as this runs on
    // each change of the text.
    if (!dataSet || ui.Edit11->text().isEmpty())
        return;
    // The member locator keeps its ordering between calls: the first text pays for reading and
    // sorting the rows, and the following ones are answered by halving until the dataset is read
    // anew.
    const int row = m_locator.nearest(*dataSet, CatalogueTables::namePosition, ui.Edit11->text());
    if (searchCancelled(dataSet))
        return;
    // With the cancel ruled out above, -1 means that no row has a text in this field. A text past
    // the last name still gives a row, the last one.
    if (row >= 0)
        dataSet->setCurrentRow(row);
}
