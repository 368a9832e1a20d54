#include "DatasetModel.h"

#include "HandlerGuard.h"
#include "Query.h"

#include <utility>

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::setQuery(Query* query) {
    if (m_query == query)
        return;
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    if (query) {
        connect(query, &Query::opened, this, &DatasetModel::reload);
        connect(query, &Query::closed, this, &DatasetModel::reload);
        connect(query, &Query::rowsFetched, this, &DatasetModel::appendFetchedRows);
        connect(query, &Query::currentRowChanged, this, &DatasetModel::markCurrentRow);
        connect(query, &QObject::destroyed, this, &DatasetModel::reload);
    }
    reload();
}

void DatasetModel::reload() {
    beginResetModel();
    const bool open = m_query && m_query->isOpen();
    m_rows = open ? m_query->rowCount() : 0;
    m_columns = open ? m_query->fieldCount() : 0;
    m_markedRow = open ? m_query->currentRow() : -1;
    endResetModel();
}

void DatasetModel::appendFetchedRows() {
    // Opening fetches its first chunk before it announces itself; the reset on opened() covers it.
    if (!m_query || m_columns == 0)
        return;
    const int rows = m_query->rowCount();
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
        return m_query->displayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        switch (m_query->field(index.column()).type) {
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
        return section < m_columns ? m_query->fieldName(section) : QVariant();
    return section == m_markedRow ? QString(currentRowMark) : QString();
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    // After the user cancelled a read the views do not read on by themselves (a grid standing on the
    // last row read would): the next read that the user asks for does.
    return !parent.isValid() && m_query && m_query->fetchState() == Query::FetchState::Partial &&
           !m_query->readCancelled();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // Views ask for more rows from inside Qt's event handling, where an exception must not pass:
    // a failed fetch goes to the default error report like any handler's error.
    guarded([this] { m_query->fetchMore(); })();
}
