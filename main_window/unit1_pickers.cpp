#include "unit1.h"

#include "CatalogueTables.h"
#include "Connection.h"
#include "Dialogs.h"
#include "KeyFilter.h"
#include "PickerStartFolder.h"
#include "PictureLoader.h"
#include "RtfReader.h"
#include "SingleValueLookup.h"
#include "unit2.h"

namespace {

// The file dialog of a picker, opened where the file of its box lies.
std::optional<QString> pickFile(const QString& filter, const QLineEdit* box) {
    return Dialogs::instance().openFile(
        filter, PickerStartFolder::forBox(box->text(), DataModule2->IBDatabase1->settings().databaseName));
}

void filterKey(QChar& key) {
    // A line feed in place of the key: the one-line edit inserts nothing for it.
    if (!KeyFilter::accepts(key))
        key = QChar(10);
}

} // namespace

// Hides the name edit over the combo, so that the pick shows, and puts the key of the record with the
// picked name into the key edit beneath the combo: empty when no record has that name (or nothing is
// picked).
void TForm1::resolvePick(int reference) {
    const NameKeyColumns& columns = CatalogueTables::references()[reference].columns;
    const ReferencePicker picker = referencePicker(reference);
    // A name edit that had the keyboard (its list opened with Alt+Down) hands it to the combo that now
    // shows the pick; Qt would pass it on to the next row.
    const bool keyboardOnNameEdit = focusWidget() == picker.nameEdit;
    picker.nameEdit->hide();
    if (keyboardOnNameEdit)
        picker.combo->setFocus(Qt::OtherFocusReason);
    picker.keyEdit->setText(SingleValueLookup::read(DataModule2->IBQuery11, ui.DBEdit1, columns.keyByName(),
                                                    QStringLiteral("NAME"), picker.combo->text(),
                                                    QString::fromLatin1(columns.keyColumn)));
}

void TForm1::DBLookupComboBox1CloseUp(QObject*) {
    resolvePick(0);
}

void TForm1::DBLookupComboBox2CloseUp(QObject*) {
    resolvePick(1);
}

void TForm1::DBLookupComboBox3CloseUp(QObject*) {
    resolvePick(2);
}

void TForm1::DBLookupComboBox4CloseUp(QObject*) {
    resolvePick(3);
}

void TForm1::Edit3KeyPress(QObject*, QChar& key) {
    filterKey(key);
}

void TForm1::Edit4KeyPress(QObject*, QChar& key) {
    filterKey(key);
}

void TForm1::Button8Click(QObject*) {
    const std::optional<QString> path = pickFile(QStringLiteral("*.bmp|*.bmp"), ui.Edit11);
    if (!path)
        return;
    ui.Edit11->setText(*path);
    ui.Edit11->setCursorPosition(0);
    PictureLoader::load(*path, ui.Image1);
}

void TForm1::Button3Click(QObject*) {
    const std::optional<QString> path = pickFile(QStringLiteral("*.rtf|*.rtf"), ui.Edit12);
    if (!path)
        return;
    ui.Edit12->setText(*path);
    ui.Edit12->setCursorPosition(0);
    RtfReader::readFile(*path, ui.RichEdit1->document());
}
