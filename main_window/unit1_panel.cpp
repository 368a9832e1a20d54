#include "unit1.h"

#include "DataSource.h"
#include "Dialogs.h"
#include "HandlerGuard.h"
#include "KeyPressFilter.h"
#include "PictureLoader.h"
#include "Query.h"
#include "RtfReader.h"
#include "SingleValueLookup.h"
#include "unit2.h"
#include "unit3.h"

#include <functional>
#include <stdexcept>

namespace {

enum Mode { AddMode = 0, ChangeMode = 1, DeleteMode = 2, SearchMode = 3 };

// A hero's reference as the panel shows it: the key's position in the record, the lookup of the
// referenced record's name, where change mode shows that name (the name edit over the combo) and
// where delete mode shows it (the key edit).
struct ReferenceName {
    int position;
    const char* sql;
    const char* dataField;
    QLineEdit* Ui::TForm1::*nameEdit;
    LookupComboBox* Ui::TForm1::*combo;
    QLineEdit* Ui::TForm1::*keyEdit;
};

// The key is bound as a parameter; an empty key is bound as null and so names no record.
const ReferenceName referenceNames[] = {
    {4, "Select mesto from mesto where key_mesto=:KEY", "mesto", &Ui::TForm1::Edit13, &Ui::TForm1::DBLookupComboBox1,
     &Ui::TForm1::Edit6},
    {5, "Select sposobnost from sposobnost where key_sposobnost=:KEY", "sposobnost", &Ui::TForm1::Edit14,
     &Ui::TForm1::DBLookupComboBox2, &Ui::TForm1::Edit7},
    {6, "Select vselennay from vselennay where key_vselennay=:KEY", "vselennay", &Ui::TForm1::Edit15,
     &Ui::TForm1::DBLookupComboBox3, &Ui::TForm1::Edit8},
    {8, "Select alias from alias where key_alias=:KEY", "alias", &Ui::TForm1::Edit16, &Ui::TForm1::DBLookupComboBox4,
     &Ui::TForm1::Edit10},
};

void showAll(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls)
        control->show();
}

void hideAll(std::initializer_list<QWidget*> controls) {
    for (QWidget* control : controls)
        control->hide();
}

void setTitle(Ui::TForm1& ui, const QString& title) {
    ui.Label13->setText(title);
    ui.Label13->adjustSize();
}

// Sets a filled edit's text showing its beginning, as Windows edits do; Qt would scroll a long name
// or path to its end.
void fill(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setCursorPosition(0);
}

// Position N of the grid's current record: the N-th field of the dataset it shows, which is the
// table's N-th column whatever order the user has dragged the grid's columns into.
QString position(const Ui::TForm1& ui, int n) {
    const DataSource* source = ui.DBGrid1->dataSource();
    const Query* query = source ? source->dataSet() : nullptr;
    return query ? query->currentText(n) : QString();
}

void resetPanel(Ui::TForm1& ui) {
    hideAll({ui.Label2, ui.Edit2,     ui.Label3, ui.Edit3,     ui.Label4,    ui.Edit4,   ui.Label5,
             ui.Edit5,  ui.MaskEdit1, ui.Label6, ui.Edit6,     ui.Label7,    ui.Edit7,   ui.Label8,
             ui.Edit8,  ui.Label9,    ui.Edit9,  ui.MaskEdit2, ui.Label10,   ui.Edit10,  ui.Label11,
             ui.Edit11, ui.Label12,   ui.Edit12, ui.Image1,    ui.RichEdit1, ui.Button8, ui.Button3});
    for (QLineEdit* edit : {ui.Edit1, ui.Edit2, ui.Edit3, ui.Edit4, ui.Edit5, ui.Edit6, ui.Edit7, ui.Edit8, ui.Edit9,
                            ui.Edit10, ui.Edit11, ui.Edit12})
        edit->clear();
    ui.MaskEdit1->setEditText(QString());
    ui.MaskEdit2->setEditText(QString());
    ui.RichEdit1->clear();
    hideAll({ui.Edit13, ui.Edit14, ui.Edit15, ui.Edit16, ui.DBLookupComboBox1, ui.DBLookupComboBox2,
             ui.DBLookupComboBox3, ui.DBLookupComboBox4});
    // A combo shows what its key edit will hold: no pick while the key edit is empty.
    for (LookupComboBox* combo :
         {ui.DBLookupComboBox1, ui.DBLookupComboBox2, ui.DBLookupComboBox3, ui.DBLookupComboBox4})
        combo->setCurrentIndex(-1);
    ui.Image1->clear();
}

void showHeroDetailRows(Ui::TForm1& ui) {
    showAll({ui.Label3,  ui.Edit3,  ui.Label4,  ui.Edit4,  ui.Label5,  ui.Edit5,  ui.MaskEdit1, ui.Label6,
             ui.Edit6,   ui.Label7, ui.Edit7,   ui.Label8, ui.Edit8,   ui.Label9, ui.Edit9,     ui.MaskEdit2,
             ui.Label10, ui.Edit10, ui.Label11, ui.Edit11, ui.Label12, ui.Edit12, ui.Image1,    ui.RichEdit1});
}

void showCombos(Ui::TForm1& ui) {
    showAll({ui.DBLookupComboBox1, ui.DBLookupComboBox2, ui.DBLookupComboBox3, ui.DBLookupComboBox4});
}

void lookUpReferenceNames(Ui::TForm1& ui, Mode mode) {
    for (const ReferenceName& reference : referenceNames) {
        const QString key = position(ui, reference.position);
        const QString name = SingleValueLookup::read(
            DataModule2->IBQuery11, ui.DBEdit1, QString::fromLatin1(reference.sql), QStringLiteral("KEY"),
            key.isEmpty() ? QVariant() : QVariant(key), QString::fromLatin1(reference.dataField));
        if (mode == ChangeMode) {
            fill(ui.*reference.nameEdit, name);
            // The combo beneath holds the same name, so that closing its list without a pick keeps the key.
            LookupComboBox* combo = ui.*reference.combo;
            combo->setCurrentIndex(combo->findText(name));
        } else {
            fill(ui.*reference.keyEdit, name);
        }
    }
}

// Loads the photo that Edit11 names, fills Edit12 and loads the notes that it names. A file that
// cannot be loaded does not stop the other: the failures are returned, each as the report shows it.
QStringList loadHeroFiles(Ui::TForm1& ui) {
    QStringList failures;
    const auto attempt = [&failures](const std::function<void()>& load) {
        try {
            load();
        } catch (const std::exception& error) {
            failures << reportErrorText(errorText(error));
        }
    };
    if (!ui.Edit11->text().isEmpty())
        attempt([&ui] { PictureLoader::load(ui.Edit11->text(), ui.Image1); });
    fill(ui.Edit12, position(ui, 10));
    if (!ui.Edit12->text().isEmpty())
        attempt([&ui] { RtfReader::readFile(ui.Edit12->text(), ui.RichEdit1->document()); });
    return failures;
}

void fillKeyAndName(Ui::TForm1& ui) {
    showAll({ui.Label2, ui.Edit2, ui.Label3, ui.Edit3});
    fill(ui.Edit2, position(ui, 0));
    fill(ui.Edit3, position(ui, 1));
}

} // namespace

void TForm1::connectPanelHandlers() {
    const QString dateMask = QStringLiteral("!99/99/0000;1;_");
    ui.MaskEdit1->setEditMask(dateMask);
    ui.MaskEdit2->setEditMask(dateMask);
    ui.Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const std::pair<LookupComboBox*, QString> combos[] = {{ui.DBLookupComboBox1, QStringLiteral("MESTO")},
                                                          {ui.DBLookupComboBox2, QStringLiteral("SPOSOBNOST")},
                                                          {ui.DBLookupComboBox3, QStringLiteral("VSELENNAY")},
                                                          {ui.DBLookupComboBox4, QStringLiteral("ALIAS")}};
    for (const auto& [combo, field] : combos) {
        combo->setKeyField(field);
        combo->setListField(field);
    }

    connect(ui.RadioGroup2, &RadioGroup::clicked, this, guarded([this] { RadioGroup2Click(ui.RadioGroup2); }));
    connect(ui.DBLookupComboBox1, &LookupComboBox::closeUp, this,
            guarded([this] { DBLookupComboBox1CloseUp(ui.DBLookupComboBox1); }));
    connect(ui.DBLookupComboBox2, &LookupComboBox::closeUp, this,
            guarded([this] { DBLookupComboBox2CloseUp(ui.DBLookupComboBox2); }));
    connect(ui.DBLookupComboBox3, &LookupComboBox::closeUp, this,
            guarded([this] { DBLookupComboBox3CloseUp(ui.DBLookupComboBox3); }));
    connect(ui.DBLookupComboBox4, &LookupComboBox::closeUp, this,
            guarded([this] { DBLookupComboBox4CloseUp(ui.DBLookupComboBox4); }));
    (new KeyPressFilter([this](QObject* sender, QChar& key) { Edit3KeyPress(sender, key); }, this))->watch(ui.Edit3);
    (new KeyPressFilter([this](QObject* sender, QChar& key) { Edit4KeyPress(sender, key); }, this))->watch(ui.Edit4);
    connect(ui.Button8, &QPushButton::clicked, this, guarded([this] { Button8Click(ui.Button8); }));
    connect(ui.Button3, &QPushButton::clicked, this, guarded([this] { Button3Click(ui.Button3); }));
}

void TForm1::RadioGroup2Click(QObject*) {
    resetPanel(ui);
    const int table = ui.RadioGroup1->itemIndex();
    const bool hero = table == 0;
    const bool other = table > 0;
    QStringList fileFailures;

    switch (ui.RadioGroup2->itemIndex()) {
    case AddMode:
        setTitle(ui, QStringLiteral("Добавить"));
        if (hero) {
            showHeroDetailRows(ui);
            showAll({ui.Button8, ui.Button3});
            showCombos(ui);
        } else if (other) {
            showAll({ui.Label3, ui.Edit3});
        }
        break;
    case ChangeMode:
        setTitle(ui, QStringLiteral("Редактировать"));
        if (hero) {
            showAll({ui.Label2, ui.Edit2});
            showHeroDetailRows(ui);
            showAll({ui.Button8, ui.Button3});
            showCombos(ui);
            lookUpReferenceNames(ui, ChangeMode);
            showAll({ui.Edit14, ui.Edit15, ui.Edit16, ui.Edit13});
            fill(ui.Edit2, position(ui, 0));
            fill(ui.Edit3, position(ui, 1));
            fill(ui.Edit4, position(ui, 2));
            ui.MaskEdit1->setEditText(position(ui, 3));
            fill(ui.Edit6, position(ui, 4));
            fill(ui.Edit7, position(ui, 5));
            fill(ui.Edit8, position(ui, 6));
            ui.MaskEdit2->setEditText(position(ui, 7));
            fill(ui.Edit10, position(ui, 8));
            fill(ui.Edit11, position(ui, 9));
            fileFailures = loadHeroFiles(ui);
        } else if (other) {
            fillKeyAndName(ui);
        }
        break;
    case DeleteMode:
        setTitle(ui, QStringLiteral("Удалить"));
        if (hero) {
            showAll({ui.Label2, ui.Edit2});
            showHeroDetailRows(ui);
            showAll({ui.Button8, ui.Button3});
            lookUpReferenceNames(ui, DeleteMode);
            fill(ui.Edit2, position(ui, 0));
            fill(ui.Edit3, position(ui, 1));
            fill(ui.Edit4, position(ui, 2));
            ui.MaskEdit1->setEditText(position(ui, 3));
            ui.MaskEdit2->setEditText(position(ui, 7));
            fill(ui.Edit11, position(ui, 9));
            fileFailures = loadHeroFiles(ui);
        } else if (other) {
            fillKeyAndName(ui);
        }
        break;
    case SearchMode:
        Dialogs::instance().showModal(Form3);
        break;
    }

    // Reported once the whole panel is filled, so that one missing file hides nothing else.
    if (!fileFailures.isEmpty())
        throw std::runtime_error(fileFailures.join(QLatin1Char('\n')).toStdString());
}
