#pragma once

#include "NameLocator.h"
#include "Query.h"
#include "ui_unit3.h"

#include <QDialog>

class DataSource;
class SearchCriteria;

// The search window: Locate and Lookup over the data set that the main window's grid shows.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    Ui::TForm3 ui;

    void FormActivate(QObject* sender);
    // The search kind: "Locate", "Lookup" or the incremental locator.
    void RadioGroup2Click(QObject* sender);
    // The Locate method: by one field or by several.
    void RadioGroup1Click(QObject* sender);
    // "Искать".
    void Button1Click(QObject* sender);
    // The incremental locator: each change of the typed name moves to the nearest record.
    void Edit11Change(QObject* sender);

private:
    void connectHandlers();
    // Tab follows the eye and every box is named for a screen reader.
    void arrangeKeyboard();
    void nameRows();
    // The data source that the main window's grid shows; none before a table has been chosen there.
    static DataSource* mainDataSource();
    Query::LocateOptions locateOptions() const;
    SearchCriteria criteria() const;
    // After a Locate: shows the found record in DBGrid2, or says that none was found and hides it.
    bool located(bool found);
    // Says that the user cancelled the reading that a search needed; true when it was cancelled.
    bool searchCancelled(const Query* dataSet);
    void setCaption(QLabel* label, const QString& text);

    // The fifteen boxes of the five columns.
    QList<QLineEdit*> m_columnBoxes;
    NameLocator m_locator;
};

extern TForm3* Form3;
