#pragma once

#include "Query.h"

#include <QAbstractTableModel>
#include <QPointer>

// A read-only table model over a dataset: one row per fetched row, one column per field, titled with
// the field name that the server reports. Rows beyond those fetched are read a chunk at a time as a
// view asks for more (canFetchMore/fetchMore). The vertical header marks the dataset's current row.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr QChar currentRowMark = QChar(0x25B6); // ▶

    explicit DatasetModel(QObject* parent = nullptr);

    void setQuery(Query* query);
    Query* query() const { return m_query; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void reload();
    void appendFetchedRows();
    void markCurrentRow(int row);

    QPointer<Query> m_query;
    // What the model has announced to its views; the dataset may already hold more rows when a
    // rowsFetched signal arrives, and views must see them inserted, not just appear.
    int m_rows = 0;
    int m_columns = 0;
    int m_markedRow = -1;
};
