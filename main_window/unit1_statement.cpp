#include "unit1.h"

#include "DataSource.h"
#include "Dialogs.h"
#include "DuplicateChecks.h"
#include "HandlerGuard.h"
#include "Mode.h"
#include "Query.h"
#include "RunSummary.h"
#include "SingleValueLookup.h"
#include "StatementBuilder.h"
#include "TextRefusal.h"
#include "Transaction.h"
#include "unit2.h"

namespace {

// The fields of the dataset that the grid shows, in the dataset's order: dragging grid columns
// moves only what the grid shows, never which field a position names.
Query* shownDataSet(const Ui::TForm1& ui) {
    DataSource* source = ui.DBGrid1->dataSource();
    return source ? source->dataSet() : nullptr;
}

StatementInput readStatementInput(const Ui::TForm1& ui) {
    StatementInput input;
    input.mode = static_cast<Mode>(ui.RadioGroup2->itemIndex());
    input.table = ui.RadioGroup1->itemIndex();
    input.currentTable = CurrentTable;
    input.panel = {QString(),         ui.Edit3->text(),  ui.Edit4->text(), ui.MaskEdit1->editText(),
                   ui.Edit6->text(),  ui.Edit7->text(),  ui.Edit8->text(), ui.MaskEdit2->editText(),
                   ui.Edit10->text(), ui.Edit11->text(), ui.Edit12->text()};
    if (const Query* dataSet = shownDataSet(ui)) {
        for (int field = 0; field < dataSet->fieldCount(); ++field)
            input.columnNames << dataSet->fieldName(field);
        input.key = dataSet->currentText(CatalogueTables::keyPosition);
    }
    return input;
}

// The caption of the panel's row for each position of a record.
const QLabel* positionLabel(const Ui::TForm1& ui, int position) {
    const QLabel* const labels[] = {ui.Label2, ui.Label3, ui.Label4,  ui.Label5,  ui.Label6, ui.Label7,
                                    ui.Label8, ui.Label9, ui.Label10, ui.Label11, ui.Label12};
    return labels[position];
}

// A text on its way into the catalogue would be stored changed, or carries a control character:
// the reason, naming the first character at fault and the field (or the box) that holds it.
std::optional<QString> storingRefusal(const QString& text, const QLabel* caption) {
    return TextRefusal::forStoring(text, DataModule2->IBDatabase1->codec(),
                                   QStringLiteral("в поле «%1»").arg(caption->text()));
}

// The same for the texts that a statement is built from, in the order of their positions.
std::optional<QString> panelRefusal(const Ui::TForm1& ui) {
    const StatementInput input = readStatementInput(ui);
    const int lastPosition = input.table == CatalogueTables::Hero  ? static_cast<int>(input.panel.size()) - 1
                             : input.table > CatalogueTables::Hero ? 1
                                                                   : 0;
    for (int position = 1; position <= lastPosition; ++position) {
        if (std::optional<QString> refusal = storingRefusal(input.panel[position], positionLabel(ui, position)))
            return refusal;
    }
    return std::nullopt;
}

// The most characters each text column of the chosen table holds, as the server describes it.
QHash<QString, int> columnLengths(int table) {
    QHash<QString, int> lengths;
    if (const Query* dataSet = DataModule2->tableQuery(table)) {
        for (int field = 0; field < dataSet->fieldCount(); ++field) {
            if (dataSet->field(field).characterLength > 0)
                lengths.insert(dataSet->fieldName(field).toUpper(), dataSet->field(field).characterLength);
        }
    }
    return lengths;
}

// Each check is a single-value lookup of the rows with the typed name, the name bound as a parameter;
// a row matched when DBEdit1 then shows a key.
void runDuplicateChecks(Ui::TForm1& ui) {
    DuplicateCheckInput input;
    input.table = ui.RadioGroup1->itemIndex();
    input.name = ui.Edit3->text();
    input.nickname = ui.Edit4->text();
    input.columnLengths = columnLengths(input.table);
    const std::optional<QString> warning = DuplicateChecks::warning(input, [&ui](const NameLookup& lookup) {
        return !SingleValueLookup::read(DataModule2->IBQuery11, ui.DBEdit1, lookup.columns.keyByName(),
                                        QStringLiteral("NAME"), lookup.name,
                                        QString::fromLatin1(lookup.columns.keyColumn))
                    .isEmpty();
    });
    if (warning)
        Dialogs::instance().message(*warning);
}

// The record with `key` of the table that the grid shows, read anew from the database; nothing when the
// table no longer holds it.
std::optional<PanelRecord> storedRecord(const Ui::TForm1& ui, const QString& key) {
    const Query* shown = shownDataSet(ui);
    Query reread(DataModule2->IBTransaction1);
    reread.setSql(QStringLiteral("select * from %1 where %2 = :KEY")
                      .arg(CurrentTable, shown->fieldName(CatalogueTables::keyPosition)));
    reread.setParam(QStringLiteral("KEY"), key);
    reread.open();
    if (reread.isEmpty())
        return std::nullopt;
    return PanelRecord::of(reread);
}

void buildStatement(const Ui::TForm1& ui) {
    if (const std::optional<QString> statement = StatementBuilder::build(readStatementInput(ui)))
        StatementText = *statement;
}

// The last step of "Показать запрос", however the handler ends: the statement box shows StatementText.
// Everything that can fail after a statement is built (the duplicate checks) comes after StatementText
// holds it, so an error report never leaves the statement built before in the box.
class StatementBoxUpdate {
public:
    explicit StatementBoxUpdate(QLineEdit* box) : m_box(box) {}
    StatementBoxUpdate(const StatementBoxUpdate&) = delete;
    StatementBoxUpdate& operator=(const StatementBoxUpdate&) = delete;
    ~StatementBoxUpdate() {
        m_box->setText(StatementText);
        // A long statement shows from its beginning; the rest scrolls into view.
        m_box->setCursorPosition(0);
    }

private:
    QLineEdit* m_box;
};

} // namespace

void TForm1::connectStatementHandlers() {
    connect(ui.Button6, &QPushButton::clicked, this, guarded([this] { Button6Click(ui.Button6); }));
    connect(ui.Button7, &QPushButton::clicked, this, guarded([this] { Button7Click(ui.Button7); }));
}

void TForm1::Button6Click(QObject*) {
    const Mode mode = static_cast<Mode>(ui.RadioGroup2->itemIndex());
    if (mode == Mode::Add || mode == Mode::Change) {
        if (const std::optional<QString> refusal = panelRefusal(ui)) {
            Dialogs::instance().message(*refusal);
            return;
        }
    }
    const StatementBoxUpdate lastStep(ui.Edit1);
    switch (mode) {
    case Mode::Add:
        buildStatement(ui);
        runDuplicateChecks(ui);
        break;
    case Mode::Change:
        buildStatement(ui);
        warnAboutPanelRecord(false);
        break;
    case Mode::Delete:
        if (Dialogs::instance().confirm(QStringLiteral("Вы действительно хотите удалить запись?"))) {
            buildStatement(ui);
            warnAboutPanelRecord(true);
        }
        break;
    default:
        break;
    }
}

void TForm1::Button7Click(QObject*) {
    if (const std::optional<QString> refusal = storingRefusal(ui.Edit1->text(), ui.Label1)) {
        Dialogs::instance().message(*refusal);
        return;
    }
    // The status line speaks of this run only.
    ui.StatusBar1->clearMessage();
    for (Query* list : DataModule2->nameLists())
        list->close();
    for (Query* list : DataModule2->nameLists())
        list->open();

    Query* runner = DataModule2->IBQuery6;
    runner->setSql(ui.Edit1->text());
    const AffectedRecords affected = runner->execSql();
    // Made durable at once: a crash or a killed session loses nothing the user has run, and other
    // connections see it. The transaction and its open cursors go on.
    DataModule2->IBTransaction1->commitRetaining();
    ui.StatusBar1->showMessage(RunSummary::text(affected));

    for (int table = 0; table < CatalogueTables::count; ++table) {
        Query* tableQuery = DataModule2->tableQuery(table);
        tableQuery->close();
        tableQuery->open();
    }
    // What the user has run is the user's own change: from now on the panel's record is compared with
    // the record as the run left it.
    if (!m_panelRecord.isEmpty())
        m_panelRecord = storedRecord(ui, m_panelRecord.key()).value_or(PanelRecord());
}

// The statement names the highlighted record and, in change mode, writes every field from the panel:
// a word when that is not the panel's record, or when the database holds the panel's record otherwise
// by now. Like the duplicate checks, it only warns.
void TForm1::warnAboutPanelRecord(bool deleting) {
    const Query* shown = shownDataSet(ui);
    if (m_panelRecord.isEmpty() || !shown)
        return;
    const QString statementKey = shown->currentText(CatalogueTables::keyPosition);
    std::optional<QString> warning = m_panelRecord.otherRecordWarning(statementKey, deleting);
    if (!warning && !deleting)
        warning = m_panelRecord.changeWarning(storedRecord(ui, m_panelRecord.key()));
    if (warning)
        Dialogs::instance().message(*warning);
}
