#pragma once

#include "DataSource.h"

#include <QObject>
#include <QPointer>

class Query;

// The link of one data-aware control to a data source: it follows the source to whatever dataset
// the source holds (or none, once the source or the dataset is gone) and passes on that dataset's
// changes, so the control only says how it shows them.
class DataLink : public QObject {
    Q_OBJECT
public:
    explicit DataLink(QObject* parent = nullptr);

    void setDataSource(DataSource* dataSource);
    DataSource* dataSource() const { return m_dataSource; }
    // The source's dataset; none without a source.
    Query* dataSet() const;

signals:
    // The control shows another dataset, or none: a new source, or the source's dataset replaced.
    void dataSetChanged();
    // The linked dataset's own changes.
    void opened();
    void closed();
    void rowsFetched(int firstRow, int count);
    void currentRowChanged(int row);

private:
    void followDataSet();

    QPointer<DataSource> m_dataSource;
    QPointer<Query> m_dataSet;
};
