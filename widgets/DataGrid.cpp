#include "DataGrid.h"

#include "DatasetModel.h"
#include "GridActions.h"
#include "GridColumnState.h"
#include "HandlerGuard.h"
#include "IndicatorHeader.h"
#include "LongRead.h"
#include "Query.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace {
// Field display widths in characters where the field type fixes them, as database grids size their
// default columns; text fields take their declared length, capped so one long column stays usable.
constexpr int integerChars = 11;
constexpr int numberChars = 14;
constexpr int dateChars = 10;
constexpr int timestampChars = 19;
constexpr int maximumTextChars = 24;
} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), m_link(new DataLink(this)), m_model(new DatasetModel(m_link, this)) {
    // Before the model: the header hears of a reset before the view, as Qt's own does, so the view
    // never measures new rows against the old sections.
    setVerticalHeader(new IndicatorHeader(this));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Shift and Ctrl with a click or the arrows extend the selection; the current record still
    // follows the current cell only, as a plain click moves it.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);

    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);

    // Fixed row heights and a fixed indicator width: nothing is measured per row, which keeps a
    // dataset of a million rows as quick to show as one of ten.
    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setHighlightSections(false);
    indicator->setFixedWidth(fontMetrics().horizontalAdvance(DatasetModel::currentRowMark) + 8);

    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        sizeColumns();
        showCurrentRow(m_model->query() ? m_model->query()->currentRow() : -1);
    });
    // A long read adds rows below those shown, a slice at a time. The grid is laid out and its
    // indicator column repainted once the read has ended: Qt would repaint both for every slice, and
    // it measures every row of the indicator column to paint it.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        if (LongRead::isRunning())
            verticalHeader()->setUpdatesEnabled(false);
    });
    // A dataset may move its current row into rows that it fetched on the way (last record, locate).
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_model->query())
            showCurrentRow(m_model->query()->currentRow());
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DataGrid::followGridRow);
    connect(m_link, &DataLink::currentRowChanged, this, &DataGrid::showCurrentRow);
    new GridActions(this);
    new GridColumnState(this);
}

void DataGrid::setTableTitle(const QString& caption, const QString& name) {
    m_tableCaption = caption;
    m_tableName = name;
}

QString DataGrid::tableCaption() const {
    return m_tableCaption.isEmpty() ? window()->windowTitle() : m_tableCaption;
}

QString DataGrid::tableName() const {
    return m_tableName.isEmpty() ? window()->objectName() + u'-' + objectName() : m_tableName;
}

void DataGrid::doItemsLayout() {
    if (LongRead::isRunning()) {
        scheduleDelayedItemsLayout();
        return;
    }
    QTableView::doItemsLayout();
    verticalHeader()->setUpdatesEnabled(true);
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool backwards = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // The window's focus chain, past the grid's own use of Tab for its cells.
        QWidget::focusNextPrevChild(!backwards);
        return;
    }
    // Ctrl+End goes to the dataset's last record, reading the rest as the last-record button does; Qt's
    // own would stop at the last row read so far.
    Query* query = m_model->query();
    if (event->key() == Qt::Key_End && event->modifiers() == Qt::ControlModifier && query && query->isOpen()) {
        guarded([query] { query->last(); })();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action != MoveNext && action != MovePrevious)
        return QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    const QHeaderView* header = horizontalHeader();
    const int step = action == MoveNext ? 1 : -1;
    for (int visual = header->visualIndex(current.column()) + step; visual >= 0 && visual < header->count();
         visual += step) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            return current.siblingAtColumn(column);
    }
    return {};
}

void DataGrid::showCurrentRow(int row) {
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearCurrentIndex();
        return;
    }
    if (currentIndex().row() == row)
        return;
    const int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
    const QModelIndex index = m_model->index(row, std::max(column, 0));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // Rows just fetched are laid out later; scrolling before that leaves the scroll bar at its old end,
    // which reads as "fetch more" and would read the whole table.
    executeDelayedItemsLayout();
    scrollTo(index);
}

void DataGrid::followGridRow(const QModelIndex& current) {
    Query* query = m_model->query();
    if (!query || !current.isValid() || query->currentRow() == current.row())
        return;
    guarded([query, row = current.row()] { query->setCurrentRow(row); })();
}

void DataGrid::sizeColumns() {
    Query* query = m_model->query();
    for (int column = 0; column < m_model->columnCount(); ++column)
        setColumnWidth(column, defaultColumnWidth(query->field(column)));
}

int DataGrid::defaultColumnWidth(const FieldInfo& field) const {
    int chars = 0;
    switch (field.type) {
    case FieldType::Integer:
        chars = integerChars;
        break;
    case FieldType::Scaled:
    case FieldType::Double:
        chars = numberChars;
        break;
    case FieldType::Date:
    case FieldType::Time:
        chars = dateChars;
        break;
    case FieldType::Timestamp:
        chars = timestampChars;
        break;
    case FieldType::Text:
        chars = std::min(static_cast<int>(field.size), maximumTextChars);
        break;
    case FieldType::Boolean:
    case FieldType::Blob:
        chars = dateChars;
        break;
    }
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 8;
    const int dataWidth = chars * metrics.averageCharWidth();
    return std::max(dataWidth, metrics.horizontalAdvance(field.name)) + margin;
}
