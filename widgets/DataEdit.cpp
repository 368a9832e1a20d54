#include "DataEdit.h"

#include "DataSource.h"
#include "Query.h"

DataEdit::DataEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
}

void DataEdit::setDataSource(DataSource* dataSource) {
    if (m_dataSource == dataSource)
        return;
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (dataSource) {
        connect(dataSource, &DataSource::dataSetChanged, this, &DataEdit::bindDataSet);
        connect(dataSource, &QObject::destroyed, this, &DataEdit::bindDataSet);
    }
    bindDataSet();
}

void DataEdit::setDataField(const QString& fieldName) {
    m_dataField = fieldName;
    showCurrentValue();
}

void DataEdit::bindDataSet() {
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = m_dataSource ? m_dataSource->dataSet() : nullptr;
    if (Query* query = m_query) {
        connect(query, &Query::opened, this, &DataEdit::showCurrentValue);
        connect(query, &Query::closed, this, &DataEdit::showCurrentValue);
        connect(query, &Query::currentRowChanged, this, &DataEdit::showCurrentValue);
        connect(query, &QObject::destroyed, this, &DataEdit::showCurrentValue);
    }
    showCurrentValue();
}

void DataEdit::showCurrentValue() {
    const Query* query = m_dataSource ? m_query.data() : nullptr;
    const int field = query && query->isOpen() ? query->fieldIndex(m_dataField) : -1;
    setText(field >= 0 ? query->currentText(field) : QString());
}
