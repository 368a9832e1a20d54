#include "GridColumnState.h"

#include "DataGrid.h"
#include "Query.h"
#include "WindowPlacement.h"

#include <QEvent>
#include <QHeaderView>
#include <QSettings>

namespace {
// A resize by dragging changes the widths many times a second; they are written once it rests.
constexpr int saveDelayMs = 500;
} // namespace

GridColumnState::GridColumnState(DataGrid* grid) : QObject(grid), m_grid(grid) {
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(saveDelayMs);
    connect(&m_saveSoon, &QTimer::timeout, this, &GridColumnState::save);
    // Made after the grid's own handling of a new dataset, which sizes the columns first.
    connect(grid->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        save();
        m_showingAnew = true;
    });
    connect(grid->model(), &QAbstractItemModel::modelReset, this, &GridColumnState::restore);
    const auto changed = [this] {
        if (m_changedKey.isEmpty()) {
            m_changedKey = key();
            m_changedFields = fieldNames();
        }
        m_saveSoon.start();
    };
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this, changed](int, int, int) {
        // Widths set while a table is shown anew are not the user's.
        if (!m_showingAnew)
            changed();
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, changed);
    // Hidden with its window (the program's end included): what is pending is written now.
    grid->installEventFilter(this);
}

bool GridColumnState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::Hide)
        save();
    return false;
}

QString GridColumnState::key() const {
    const Query* query = m_grid->dataSet();
    if (!query || !query->isOpen() || query->fieldCount() == 0 || m_grid->window()->objectName().isEmpty())
        return {};
    // The table by its first field, which is its key; the field names kept with it tell a changed table.
    return QStringLiteral("Windows/%1.%2.%3.columns")
        .arg(m_grid->window()->objectName(), m_grid->objectName(), query->fieldName(0).toLower());
}

QString GridColumnState::fieldNames() const {
    const Query* query = m_grid->dataSet();
    QStringList names;
    for (int field = 0; query && field < query->fieldCount(); ++field)
        names << query->fieldName(field);
    return names.join(u',');
}

void GridColumnState::save() {
    m_saveSoon.stop();
    if (m_changedKey.isEmpty() || WindowPlacement::settingsFile().isEmpty())
        return;
    // Before a new dataset's columns come (modelAboutToBeReset) the header still holds the changed ones.
    QSettings settings(WindowPlacement::settingsFile(), QSettings::IniFormat);
    settings.setValue(m_changedKey, m_grid->horizontalHeader()->saveState());
    settings.setValue(m_changedKey + QStringLiteral("Fields"), m_changedFields);
    m_changedKey.clear();
}

void GridColumnState::restore() {
    const QString shown = key();
    if (!shown.isEmpty() && !WindowPlacement::settingsFile().isEmpty()) {
        const QSettings settings(WindowPlacement::settingsFile(), QSettings::IniFormat);
        if (settings.value(shown + QStringLiteral("Fields")).toString() == fieldNames())
            m_grid->horizontalHeader()->restoreState(settings.value(shown).toByteArray());
    }
    m_showingAnew = false;
}
