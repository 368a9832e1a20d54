#include "unit1.h"

#include "DataSource.h"
#include "Dialogs.h"
#include "HandlerGuard.h"
#include "Query.h"
#include "SingleValueLookup.h"
#include "StatementBuilder.h"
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
    input.mode = ui.RadioGroup2->itemIndex();
    input.table = ui.RadioGroup1->itemIndex();
    input.currentTable = CurrentTable;
    input.panel = {QString(),         ui.Edit3->text(),  ui.Edit4->text(), ui.MaskEdit1->editText(),
                   ui.Edit6->text(),  ui.Edit7->text(),  ui.Edit8->text(), ui.MaskEdit2->editText(),
                   ui.Edit10->text(), ui.Edit11->text(), ui.Edit12->text()};
    if (const Query* dataSet = shownDataSet(ui)) {
        for (int field = 0; field < dataSet->fieldCount(); ++field)
            input.columnNames << dataSet->fieldName(field);
        input.key = dataSet->currentText(0);
    }
    return input;
}

// A single-value lookup of the rows whose name column equals `name`, the name bound as a parameter;
// true when DBEdit1 then shows a key, that is when at least one row matched.
bool nameExists(Ui::TForm1& ui, const QString& table, const QString& nameColumn, const QString& keyColumn,
                const QString& name) {
    const QString sql = QStringLiteral("Select %1 from %2 where %3=:NAME").arg(keyColumn, table, nameColumn);
    return !SingleValueLookup::read(DataModule2->IBQuery11, ui.DBEdit1, sql, QStringLiteral("NAME"), name, keyColumn)
                .isEmpty();
}

struct DuplicateCheck {
    const char* table;
    const char* nameColumn;
    const char* keyColumn;
    const char* message;
};

const DuplicateCheck duplicateChecks[] = {
    {"hero", "FIO", "key_hero", "Данный герой существует"},
    {"mesto", "mesto", "key_mesto", "Данное место рождения уже существует"},
    {"sposobnost", "sposobnost", "key_sposobnost", "Данная способность уже существует"},
    {"vselennay", "vselennay", "key_vselennay", "Данная вселенная уже существует"},
    {"alias", "alias", "key_alias", "Данный альянс уже существует"},
};
const DuplicateCheck nicknameCheck = {"hero", "NIC", "key_hero", "Данный ник существует"};

// Warns, and only warns, when the name typed for a new record is already in its table.
bool warnIfExists(Ui::TForm1& ui, const DuplicateCheck& check, const QString& name) {
    const bool exists = nameExists(ui, QLatin1String(check.table), QLatin1String(check.nameColumn),
                                   QLatin1String(check.keyColumn), name);
    if (exists)
        Dialogs::instance().message(QString::fromUtf8(check.message));
    return exists;
}

void runDuplicateChecks(Ui::TForm1& ui) {
    const int table = ui.RadioGroup1->itemIndex();
    if (table < StatementBuilder::Hero || table > StatementBuilder::Alias)
        return;
    const QString name = ui.Edit3->text();
    if (table != StatementBuilder::Hero) {
        warnIfExists(ui, duplicateChecks[table], name);
        return;
    }
    // An empty hero name is not looked up, and the nickname is then checked as after a name that
    // was not found; so the outcome never depends on what an earlier lookup left in DBEdit1.
    if (!name.isEmpty() && warnIfExists(ui, duplicateChecks[table], name))
        return;
    warnIfExists(ui, nicknameCheck, ui.Edit4->text());
}

void buildStatement(const Ui::TForm1& ui) {
    if (const std::optional<QString> statement = StatementBuilder::build(readStatementInput(ui)))
        StatementText = *statement;
}

} // namespace

void TForm1::connectStatementHandlers() {
    connect(ui.Button6, &QPushButton::clicked, this, guarded([this] { Button6Click(ui.Button6); }));
    connect(ui.Button7, &QPushButton::clicked, this, guarded([this] { Button7Click(ui.Button7); }));
}

void TForm1::Button6Click(QObject*) {
    switch (ui.RadioGroup2->itemIndex()) {
    case StatementBuilder::Add:
        buildStatement(ui);
        runDuplicateChecks(ui);
        break;
    case StatementBuilder::Change:
        buildStatement(ui);
        break;
    case StatementBuilder::Delete:
        if (Dialogs::instance().confirm(QStringLiteral("Вы действительно хотите удалить запись?")))
            buildStatement(ui);
        break;
    default:
        break;
    }
    ui.Edit1->setText(StatementText);
    // A long statement shows from its beginning; the rest scrolls into view.
    ui.Edit1->setCursorPosition(0);
}

void TForm1::Button7Click(QObject*) {
    Query* const nameLists[] = {DataModule2->IBQuery7, DataModule2->IBQuery8, DataModule2->IBQuery9,
                                DataModule2->IBQuery10};
    for (Query* list : nameLists)
        list->close();
    for (Query* list : nameLists)
        list->open();

    Query* runner = DataModule2->IBQuery6;
    runner->setSql(ui.Edit1->text());
    runner->execSql();
    // Made durable at once: a crash or a killed session loses nothing the user has run, and other
    // connections see it. The transaction and its open cursors go on.
    DataModule2->IBTransaction1->commitRetaining();

    for (int table = StatementBuilder::Hero; table <= StatementBuilder::Alias; ++table) {
        Query* tableQuery = DataModule2->tableQuery(table);
        tableQuery->close();
        tableQuery->open();
    }
}
