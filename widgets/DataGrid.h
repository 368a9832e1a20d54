#pragma once

#include "DataLink.h"

#include <QTableView>

class DatasetModel;
struct FieldInfo;

// A read-only grid over the dataset of a data source: one column per field titled with its name,
// a narrow record indicator marking the current row, columns that the user can resize and drag.
// Dragging moves only what the grid shows: a column's logical index stays its field's position.
// The grid's current row is the dataset's current row, so every grid on one data source shows and
// moves the same record. Rows are fetched a chunk at a time as the user scrolls down.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataSource(DataSource* dataSource) { m_link->setDataSource(dataSource); }
    DataSource* dataSource() const { return m_link->dataSource(); }
    Query* dataSet() const { return m_link->dataSet(); }

    // What the table shown is called where it is exported or printed: its caption (a printout's
    // title) and its name (a file's and a sheet's). Until set, the window's title, and the window's
    // name and the grid's ("Form4-DBGrid1").
    void setTableTitle(const QString& caption, const QString& name);
    QString tableCaption() const;
    QString tableName() const;

    // Waits while a long read runs (see the constructor).
    void doItemsLayout() override;

protected:
    // Tab and Shift+Tab move between the cells of the current record; Ctrl+Tab and Ctrl+Shift+Tab
    // leave the grid; Ctrl+End goes to the dataset's last record.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab never makes another record current: past the record's last cell (first, with Shift+Tab)
    // there is no cell to move to, and the focus goes on to the next control.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void showCurrentRow(int row);
    void followGridRow(const QModelIndex& current);
    void sizeColumns();
    int defaultColumnWidth(const FieldInfo& field) const;

    QString m_tableCaption;
    QString m_tableName;
    DataLink* m_link;
    // Made after the link, so that it follows each change of the dataset before the grid does.
    DatasetModel* m_model;
};
