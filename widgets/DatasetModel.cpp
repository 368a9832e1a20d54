#include "DatasetModel.h"

#include "DataLink.h"
#include "HandlerGuard.h"
#include "Query.h"

#include <utility>

DatasetModel::DatasetModel(DataLink* link, QObject* parent) : QAbstractTableModel(parent), m_link(link) {
    // A dataset replaced, gone, opened or closed: the views show it anew.
    for (auto change : {&DataLink::dataSetChanged, &DataLink::opened, &DataLink::closed})
        connect(link, change, this, &DatasetModel::reload);
    connect(link, &DataLink::rowsFetched, this, &DatasetModel::appendFetchedRows);
    connect(link, &DataLink::currentRowChanged, this, &DatasetModel::markCurrentRow);
    reload();
}

Query* DatasetModel::query() const {
    return m_link->dataSet();
}

void DatasetModel::reload() {
    beginResetModel();
    const Query* dataSet = query();
    const bool open = dataSet && dataSet->isOpen();
    m_rows = open ? dataSet->rowCount() : 0;
    m_columns = open ? dataSet->fieldCount() : 0;
    m_markedRow = open ? dataSet->currentRow() : -1;
    endResetModel();
}

void DatasetModel::appendFetchedRows() {
    // Opening fetches its first chunk before it announces itself; the reset on opened() covers it.
    if (!query() || m_columns == 0)
        return;
    const int rows = query()->rowCount();
    if (rows <= m_rows)
        return;
    beginInsertRows({}, m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

void DatasetModel::markCurrentRow(int row) {
    const int previous = std::exchange(m_markedRow, row);
    if (previous >= 0 && previous < m_rows)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0 && row < m_rows)
        emit headerDataChanged(Qt::Vertical, row, row);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return query()->displayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        switch (query()->field(index.column()).type) {
        case FieldType::Integer:
        case FieldType::Scaled:
        case FieldType::Double:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_columns ? query()->fieldName(section) : QVariant();
    return section == m_markedRow ? QString(currentRowMark) : QString();
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    // After the user cancelled a read the views do not read on by themselves (a grid standing on the
    // last row read would): the next read that the user asks for does.
    const Query* dataSet = query();
    return !parent.isValid() && dataSet && dataSet->fetchState() == Query::FetchState::Partial &&
           !dataSet->readCancelled();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // Views ask for more rows from inside Qt's event handling, where an exception must not pass:
    // a failed fetch goes to the default error report like any handler's error.
    guarded([dataSet = query()] { dataSet->fetchMore(); })();
}
