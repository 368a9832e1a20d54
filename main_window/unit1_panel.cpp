#include "unit1.h"

#include "CatalogueTables.h"
#include "DataSource.h"
#include "Dialogs.h"
#include "HandlerGuard.h"
#include "KeyPressFilter.h"
#include "Mode.h"
#include "PictureLoader.h"
#include "Query.h"
#include "RtfReader.h"
#include "SingleValueLookup.h"
#include "unit2.h"
#include "unit3.h"

#include <array>
#include <functional>
#include <span>
#include <stdexcept>

namespace {

void showAll(std::span<QWidget* const> controls) {
    for (QWidget* control : controls)
        control->show();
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

// The panel's field rows in the panel's order: the key row, then the detail rows of a hero.
std::array<QWidget*, 26> panelRows(const Ui::TForm1& ui) {
    return {ui.Label2,  ui.Edit2,  ui.Label3,  ui.Edit3,  ui.Label4,  ui.Edit4,  ui.Label5, ui.Edit5,    ui.MaskEdit1,
            ui.Label6,  ui.Edit6,  ui.Label7,  ui.Edit7,  ui.Label8,  ui.Edit8,  ui.Label9, ui.Edit9,    ui.MaskEdit2,
            ui.Label10, ui.Edit10, ui.Label11, ui.Edit11, ui.Label12, ui.Edit12, ui.Image1, ui.RichEdit1};
}

constexpr std::size_t keyRowControls = 2;

void showHeroDetailRows(const Ui::TForm1& ui) {
    const auto rows = panelRows(ui);
    showAll(std::span(rows).subspan(keyRowControls));
}

// The panel's edit for each position of a hero record.
QLineEdit* heroField(const Ui::TForm1& ui, int position) {
    QLineEdit* const fields[] = {ui.Edit2, ui.Edit3,     ui.Edit4,  ui.MaskEdit1, ui.Edit6, ui.Edit7,
                                 ui.Edit8, ui.MaskEdit2, ui.Edit10, ui.Edit11,    ui.Edit12};
    return fields[position];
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
    // The notes path, the last position, is filled apart, once the photo is loaded.
    fill(ui.Edit12, position(ui, HeroPosition::Notes));
    if (!ui.Edit12->text().isEmpty())
        attempt([&ui] { RtfReader::readFile(ui.Edit12->text(), ui.RichEdit1->document()); });
    return failures;
}

void fillKeyAndName(Ui::TForm1& ui) {
    showAll(std::array<QWidget*, 4>{ui.Label2, ui.Edit2, ui.Label3, ui.Edit3});
    fill(ui.Edit2, position(ui, CatalogueTables::keyPosition));
    fill(ui.Edit3, position(ui, CatalogueTables::namePosition));
}

} // namespace

void TForm1::connectPanelHandlers() {
    const QString dateMask = QStringLiteral("!99/99/0000;1;_");
    ui.MaskEdit1->setEditMask(dateMask);
    ui.MaskEdit2->setEditMask(dateMask);
    ui.Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Each combo lists its table's names, as the server reports the column: in upper case.
    for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference) {
        const QString field =
            QString::fromLatin1(CatalogueTables::references()[reference].columns.nameColumn).toUpper();
        LookupComboBox* combo = referencePicker(reference).combo;
        combo->setKeyField(field);
        combo->setListField(field);
    }

    connect(ui.RadioGroup2, &RadioGroup::clicked, this, guarded([this] { RadioGroup2Click(ui.RadioGroup2); }));
    // A pick made with the keyboard in the closed box resolves its key as a pick from the list does.
    for (auto pick : {&LookupComboBox::closeUp, &LookupComboBox::pickedWithoutList}) {
        connect(ui.DBLookupComboBox1, pick, this, guarded([this] { DBLookupComboBox1CloseUp(ui.DBLookupComboBox1); }));
        connect(ui.DBLookupComboBox2, pick, this, guarded([this] { DBLookupComboBox2CloseUp(ui.DBLookupComboBox2); }));
        connect(ui.DBLookupComboBox3, pick, this, guarded([this] { DBLookupComboBox3CloseUp(ui.DBLookupComboBox3); }));
        connect(ui.DBLookupComboBox4, pick, this, guarded([this] { DBLookupComboBox4CloseUp(ui.DBLookupComboBox4); }));
    }
    (new KeyPressFilter([this](QObject* sender, QChar& key) { Edit3KeyPress(sender, key); }, this))->watch(ui.Edit3);
    (new KeyPressFilter([this](QObject* sender, QChar& key) { Edit4KeyPress(sender, key); }, this))->watch(ui.Edit4);
    connect(ui.Button8, &QPushButton::clicked, this, guarded([this] { Button8Click(ui.Button8); }));
    connect(ui.Button3, &QPushButton::clicked, this, guarded([this] { Button3Click(ui.Button3); }));
}

TForm1::ReferencePicker TForm1::referencePicker(int reference) const {
    const std::pair<LookupComboBox*, QLineEdit*> pickers[CatalogueTables::referenceCount] = {
        {ui.DBLookupComboBox1, ui.Edit13},
        {ui.DBLookupComboBox2, ui.Edit14},
        {ui.DBLookupComboBox3, ui.Edit15},
        {ui.DBLookupComboBox4, ui.Edit16}};
    const auto [combo, nameEdit] = pickers[reference];
    return {combo, nameEdit, heroField(ui, CatalogueTables::references()[reference].heroPosition)};
}

void TForm1::clearPanel() {
    m_panelRecord = PanelRecord();
    for (QWidget* control : panelRows(ui))
        control->hide();
    ui.Button8->hide();
    ui.Button3->hide();
    ui.Edit1->clear();
    for (int n = HeroPosition::Key; n <= HeroPosition::Notes; ++n)
        heroField(ui, n)->clear();
    ui.Edit5->clear();
    ui.Edit9->clear();
    ui.RichEdit1->clear();
    for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference) {
        const ReferencePicker picker = referencePicker(reference);
        picker.nameEdit->hide();
        picker.combo->hide();
    }
}

QStringList TForm1::showHeroRecord(bool changeMode) {
    showAll(std::array<QWidget*, 2>{ui.Label2, ui.Edit2});
    showHeroDetailRows(ui);
    showAll(std::array<QWidget*, 2>{ui.Button8, ui.Button3});
    if (changeMode) {
        for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference)
            referencePicker(reference).combo->show();
    }

    // Change mode shows each referenced name in the name edit over its combo, the key staying in the key
    // edit beneath; delete mode shows the name in the key edit.
    for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference) {
        const CatalogueTable& table = CatalogueTables::references()[reference];
        const ReferencePicker picker = referencePicker(reference);
        // An empty key is bound as null and so names no record.
        const QString key = position(ui, table.heroPosition);
        const QString name = SingleValueLookup::read(DataModule2->IBQuery11, ui.DBEdit1, table.columns.nameByKey(),
                                                     QStringLiteral("KEY"), key.isEmpty() ? QVariant() : QVariant(key),
                                                     QString::fromLatin1(table.columns.nameColumn));
        if (changeMode) {
            fill(picker.nameEdit, name);
            // The combo beneath holds the same name, so that closing its list without a pick keeps the key.
            picker.combo->setCurrentIndex(picker.combo->findText(name));
        } else {
            fill(picker.keyEdit, name);
        }
    }
    if (changeMode) {
        for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference)
            referencePicker(reference).nameEdit->show();
    }

    for (int n = HeroPosition::Key; n < HeroPosition::Notes; ++n) {
        if (changeMode || !CatalogueTables::referenceAt(n))
            fill(heroField(ui, n), position(ui, n));
    }
    return loadHeroFiles(ui);
}

void TForm1::RadioGroup2Click(QObject*) {
    clearPanel();
    // A combo shows what its key edit will hold: no pick while the key edit is empty.
    for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference)
        referencePicker(reference).combo->setCurrentIndex(-1);
    ui.Image1->clear();

    const int table = ui.RadioGroup1->itemIndex();
    const bool hero = table == CatalogueTables::Hero;
    const bool other = table > CatalogueTables::Hero;
    const auto mode = static_cast<Mode>(ui.RadioGroup2->itemIndex());
    QStringList fileFailures;

    switch (mode) {
    case Mode::Add:
        setTitle(ui, QStringLiteral("Добавить"));
        if (hero) {
            showHeroDetailRows(ui);
            showAll(std::array<QWidget*, 2>{ui.Button8, ui.Button3});
            for (int reference = 0; reference < CatalogueTables::referenceCount; ++reference)
                referencePicker(reference).combo->show();
        } else if (other) {
            showAll(std::array<QWidget*, 2>{ui.Label3, ui.Edit3});
        }
        break;
    case Mode::Change:
    case Mode::Delete:
        setTitle(ui, mode == Mode::Change ? QStringLiteral("Редактировать") : QStringLiteral("Удалить"));
        if (const DataSource* source = ui.DBGrid1->dataSource(); source && source->dataSet() && (hero || other))
            m_panelRecord = PanelRecord::of(*source->dataSet());
        if (hero)
            fileFailures = showHeroRecord(mode == Mode::Change);
        else if (other)
            fillKeyAndName(ui);
        break;
    case Mode::Search:
        Dialogs::instance().showModal(Form3);
        break;
    case Mode::None:
        break;
    }

    // Reported once the whole panel is filled, so that one missing file hides nothing else.
    if (!fileFailures.isEmpty())
        throw std::runtime_error(fileFailures.join(QLatin1Char('\n')).toStdString());
}
