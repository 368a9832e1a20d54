/*
 * Holds the dataset and signals after the pointer has really changed.
 */
#include "DataSource.h"

#include "Query.h"

void DataSource::setDataSet(Query* dataSet) {
    if (m_dataSet == dataSet)
        return;
    m_dataSet = dataSet;
    emit dataSetChanged();
}

Query* DataSource::dataSet() const {
    return m_dataSet;
}
