#include "unit1.h"

#include "Dialogs.h"
#include "KeyFilter.h"
#include "PictureLoader.h"
#include "RtfReader.h"
#include "SingleValueLookup.h"
#include "unit2.h"

namespace {

// Hides the name edit over the combo, so that the pick shows, and puts the key of the record with the
// picked name into the key edit beneath the combo: empty when no record has that name (or nothing is
// picked).
void resolvePick(Ui::TForm1& ui, const LookupComboBox* combo, QLineEdit* nameEdit, const char* sql,
                 const char* keyField, QLineEdit* keyEdit) {
    nameEdit->hide();
    keyEdit->setText(SingleValueLookup::read(DataModule2->IBQuery11, ui.DBEdit1, QString::fromLatin1(sql),
                                             QStringLiteral("NAME"), combo->text(), QString::fromLatin1(keyField)));
}

void filterKey(QChar& key) {
    // A line feed in place of the key: the one-line edit inserts nothing for it.
    if (!KeyFilter::accepts(key))
        key = QChar(10);
}

} // namespace

void TForm1::DBLookupComboBox1CloseUp(QObject*) {
    resolvePick(ui, ui.DBLookupComboBox1, ui.Edit13, "Select key_mesto from mesto where mesto=:NAME", "key_mesto",
                ui.Edit6);
}

void TForm1::DBLookupComboBox2CloseUp(QObject*) {
    resolvePick(ui, ui.DBLookupComboBox2, ui.Edit14, "Select key_sposobnost from sposobnost where sposobnost=:NAME",
                "key_sposobnost", ui.Edit7);
}

void TForm1::DBLookupComboBox3CloseUp(QObject*) {
    resolvePick(ui, ui.DBLookupComboBox3, ui.Edit15, "Select key_vselennay from vselennay where vselennay=:NAME",
                "key_vselennay", ui.Edit8);
}

void TForm1::DBLookupComboBox4CloseUp(QObject*) {
    resolvePick(ui, ui.DBLookupComboBox4, ui.Edit16, "Select key_alias from alias where alias=:NAME", "key_alias",
                ui.Edit10);
}

void TForm1::Edit3KeyPress(QObject*, QChar& key) {
    filterKey(key);
}

void TForm1::Edit4KeyPress(QObject*, QChar& key) {
    filterKey(key);
}

void TForm1::Button8Click(QObject*) {
    const std::optional<QString> path = Dialogs::instance().openFile(QStringLiteral("*.bmp|*.bmp"));
    if (!path)
        return;
    ui.Edit11->setText(*path);
    ui.Edit11->setCursorPosition(0);
    PictureLoader::load(*path, ui.Image1);
}

void TForm1::Button3Click(QObject*) {
    const std::optional<QString> path = Dialogs::instance().openFile(QStringLiteral("*.rtf|*.rtf"));
    if (!path)
        return;
    ui.Edit12->setText(*path);
    ui.Edit12->setCursorPosition(0);
    RtfReader::readFile(*path, ui.RichEdit1->document());
}
