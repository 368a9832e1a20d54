#include "unit1.h"

#include "ActivationHook.h"
#include "CatalogueTables.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "DisabledText.h"
#include "HandlerGuard.h"
#include "Query.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"
#include "unit7.h"

TForm1* Form1 = nullptr;
QString CurrentTable;
QString StatementText;

namespace {

void setCaption(QLabel* label, const char* text) {
    label->setText(QString::fromUtf8(text));
    label->adjustSize();
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    ui.setupUi(this);
    move(192, 112);
    DisabledText::makeReadable(this);
    QStringList tables;
    for (const CatalogueTable& table : CatalogueTables::all())
        tables << QString::fromUtf8(table.caption);
    ui.RadioGroup1->setItems(tables);
    ui.RadioGroup2->setItems(
        {QStringLiteral("Добавить"), QStringLiteral("Изменить"), QStringLiteral("Удалить"), QStringLiteral("Поиск")});
    connectHandlers();
}

TForm1::~TForm1() = default;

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

void TForm1::bindDataModule() {
    for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference)
        referencePicker(reference).combo->setListSource(DataModule2->nameListSource(reference));
    ui.DBEdit1->setDataSource(DataModule2->DataSource11);
}

void TForm1::FormActivate(QObject*) {
    for (Query* list : DataModule2->nameLists())
        list->open();
}

void TForm1::RadioGroup1Click(QObject*) {
    const int table = ui.RadioGroup1->itemIndex();
    DataModule2->tableQuery(table)->open();
    ui.DBGrid1->setDataSource(DataModule2->tableSource(table));
    DataModule2->setShownSource(ui.DBGrid1->dataSource());
    const CatalogueTable& shown = *CatalogueTables::ofTable(table);
    CurrentTable = QString::fromLatin1(shown.columns.table);
    setCaption(ui.Label2, shown.keyCaption);
    setCaption(ui.Label3, shown.nameCaption);
    if (table == CatalogueTables::Hero) {
        setCaption(ui.Label4, "Никнейм");
        setCaption(ui.Label5, "Дата рождения");
        setCaption(ui.Label6, "Место рождения");
        setCaption(ui.Label7, "Способность");
        setCaption(ui.Label8, "Вселенная");
        setCaption(ui.Label9, "1-е появление");
        setCaption(ui.Label10, "Альянс");
        setCaption(ui.Label11, "Фото");
        setCaption(ui.Label12, "Примечание");
    }

    clearPanel();
    ui.Label13->setText(QStringLiteral("Данные"));
    ui.RadioGroup2->setItemIndex(-1);
}

void TForm1::Button1Click(QObject*) {
    if (Query* query = DataModule2->tableQuery(ui.RadioGroup1->itemIndex()))
        query->first();
}

void TForm1::Button4Click(QObject*) {
    if (Query* query = DataModule2->tableQuery(ui.RadioGroup1->itemIndex()))
        query->last();
}

void TForm1::Button5Click(QObject*) {
    close();
}

void TForm1::Button9Click(QObject*) {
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
