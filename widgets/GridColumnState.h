#pragma once

#include <QObject>
#include <QTimer>

class DataGrid;

// Keeps a grid's column widths and order, for each table that it shows, in the [Windows] section of
// the settings file (WindowPlacement::settingsFile(); nothing is kept without one), and gives them
// back when the grid shows that table again, in this run or the next. A kept state whose field
// names are not those of the table shown now is left alone.
class GridColumnState : public QObject {
    Q_OBJECT
public:
    explicit GridColumnState(DataGrid* grid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The settings key of the table shown; empty while none is.
    QString key() const;
    QString fieldNames() const;
    void restore();
    void save();

    DataGrid* m_grid;
    // The key of the table whose columns the user has changed since they were last kept.
    QString m_changedKey;
    QString m_changedFields;
    QTimer m_saveSoon;
    // From a new dataset's coming until its kept columns are back: the widths set meanwhile are not the user's.
    bool m_showingAnew = false;
};
