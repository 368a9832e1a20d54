#pragma once

#include "Query.h"

#include <QAbstractTableModel>

class DataLink;

// A read-only table model over the dataset of a data link: one row per fetched row, one column per
// field, titled with the field name that the server reports. Rows beyond those fetched are read a chunk
// at a time as a view asks for more (canFetchMore/fetchMore). The vertical header marks the dataset's
// current row. It follows the dataset through the link, the one subscription of its control.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr QChar currentRowMark = QChar(0x25B6); // ▶

    explicit DatasetModel(DataLink* link, QObject* parent = nullptr);

    Query* query() const;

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

    DataLink* m_link;
    // What the model has announced to its views; the dataset may already hold more rows when a
    // rowsFetched signal arrives, and views must see them inserted, not just appear.
    int m_rows = 0;
    int m_columns = 0;
    int m_markedRow = -1;
};
