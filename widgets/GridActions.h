#pragma once

#include <QObject>
#include <QString>

class DataGrid;
class QMimeData;
class QTableView;

// What a grid offers beyond browsing, in its context menu (right click, the Menu key): copying the
// selected cells (also Ctrl+C), with the field names as a first line or without, writing its whole
// dataset to a CSV or XLSX file, and printing it. A dataset that has not read all its rows reads the
// rest first, as moving to its last record does.
class GridActions : public QObject {
    Q_OBJECT
public:
    static constexpr int pagesWithoutAsking = 100;

    explicit GridActions(DataGrid* grid);

    // The selected cells as the grid shows them (the current cell when none is selected), one line a
    // row and the columns in their order on screen: as tab-separated text and as an HTML table.
    static QMimeData* selectedCells(const QTableView& view, bool withFieldNames);

    void copy(bool withFieldNames) const;
    void exportTable() const;
    void print() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the grid's dataset has read all its rows: false when the user cancelled the read.
    bool readAllRows(const QString& cancelledText) const;

    DataGrid* m_grid;
};
