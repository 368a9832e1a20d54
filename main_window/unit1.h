#pragma once

#include "PanelRecord.h"
#include "ui_unit1.h"

#include <QWidget>

// The chosen table's name and the statement built last; both live for the whole run.
extern QString CurrentTable;
extern QString StatementText;

// The main window: table browsing, the edit panel, the statement builder and its execution.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Binds the controls that show the data module's data sources; called once it exists.
    void bindDataModule();

    Ui::TForm1 ui;
    // At the right of the status line: when the connection was last opened again after a loss.
    QLabel* Label14;

    void FormActivate(QObject* sender);
    void RadioGroup1Click(QObject* sender);
    void Button1Click(QObject* sender);
    void Button4Click(QObject* sender);
    void Button5Click(QObject* sender);
    void Button9Click(QObject* sender);
    void Button10Click(QObject* sender);
    void Button11Click(QObject* sender);
    void Button2Click(QObject* sender);

    // "Показать запрос" builds the statement into the statement box; "Выполнить запрос" runs the box.
    void Button6Click(QObject* sender);
    void Button7Click(QObject* sender);

    // The edit panel: the mode group lays it out and fills it, the combos resolve picked names to keys,
    // Edit3 and Edit4 take only letters and blanks, the "..." buttons choose the photo and the notes.
    void RadioGroup2Click(QObject* sender);
    void DBLookupComboBox1CloseUp(QObject* sender);
    void DBLookupComboBox2CloseUp(QObject* sender);
    void DBLookupComboBox3CloseUp(QObject* sender);
    void DBLookupComboBox4CloseUp(QObject* sender);
    // `key` is the typed character; a refused one is replaced by a line feed and so not inserted.
    void Edit3KeyPress(QObject* sender, QChar& key);
    void Edit4KeyPress(QObject* sender, QChar& key);
    void Button8Click(QObject* sender);
    void Button3Click(QObject* sender);

private:
    // The panel controls of a reference table (in the order of CatalogueTables::references()): the combo
    // that picks a name, the name edit that lies over it and the key edit beneath it.
    struct ReferencePicker {
        LookupComboBox* combo;
        QLineEdit* nameEdit;
        QLineEdit* keyEdit;
    };

    void connectHandlers();
    // Tab follows the eye, covered controls take no focus, keys show and run the statement, and
    // every input is named for a screen reader.
    void arrangeKeyboard();
    // The room of a larger window goes to the grid, the notes and the statement box.
    void arrangeWindow();
    // The status line's word on the connection, at its right.
    void watchConnection();
    // The edit panel's modes, pickers and filters.
    void connectPanelHandlers();
    // Building and running statements.
    void connectStatementHandlers();

    // Hides the panel's field rows, its file buttons, the name edits and the combos, and empties the
    // statement box and every field: how both a table choice and a mode choice begin with the panel.
    void clearPanel();
    ReferencePicker referencePicker(int reference) const;
    // The table index of the table that the grid shows; -1 before the first.
    int shownTable() const;
    // Change and delete mode on a hero: shows the record in the panel; returns the files that failed to load.
    QStringList showHeroRecord(bool changeMode);
    // Puts the key of the picked name into the key edit beneath the combo.
    void resolvePick(int reference);
    // What "Показать запрос" says of the record that the panel was filled from, once the change or
    // delete statement is built.
    void warnAboutPanelRecord(bool deleting);

    // The record that the panel was filled from in change and delete modes; empty otherwise.
    PanelRecord m_panelRecord;
};

extern TForm1* Form1;
