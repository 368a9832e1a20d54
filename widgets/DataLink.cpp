/*
 * Relays the signals of whichever dataset a data source holds. A new source and a source's change
 * of dataset both end in followDataSet(), which drops the old dataset's connections, makes new
 * ones and then announces the change.
 */
#include "DataLink.h"

#include "Query.h"

DataLink::DataLink(QObject* parent) : QObject(parent) {}

void DataLink::setDataSource(DataSource* dataSource) {
    if (m_dataSource == dataSource)
        return;
    // Otherwise the former source would go on triggering followDataSet().
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (dataSource) {
        connect(dataSource, &DataSource::dataSetChanged, this, &DataLink::followDataSet);
        // Qt clears QPointers before it emits destroyed(), so followDataSet() then finds no source
        // and settles on no dataset.
        connect(dataSource, &QObject::destroyed, this, &DataLink::followDataSet);
    }
    followDataSet();
}

Query* DataLink::dataSet() const {
    return m_dataSet;
}

void DataLink::followDataSet() {
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = m_dataSource ? m_dataSource->dataSet() : nullptr;
    if (Query* dataSet = m_dataSet) {
        connect(dataSet, &Query::opened, this, &DataLink::opened);
        connect(dataSet, &Query::closed, this, &DataLink::closed);
        connect(dataSet, &Query::rowsFetched, this, &DataLink::rowsFetched);
        connect(dataSet, &Query::currentRowChanged, this, &DataLink::currentRowChanged);
        connect(dataSet, &QObject::destroyed, this, &DataLink::followDataSet);
    }
    // Emitted last, so that receivers calling dataSet() already get the new one.
    emit dataSetChanged();
}
