/*
 * Shows a dataset field in a line edit: a dataset change, opening, closing, a row move and a new
 * field name all lead to one method that reads the value afresh.
 */
#include "DataEdit.h"

#include "Query.h"

DataEdit::DataEdit(QWidget* parent) : QLineEdit(parent), m_link(new DataLink(this)) {
    setReadOnly(true);
    // These signals take no arguments and so share one pointer type; currentRowChanged carries a
    // row and is connected apart.
    for (auto change : {&DataLink::dataSetChanged, &DataLink::opened, &DataLink::closed})
        connect(m_link, change, this, &DataEdit::showCurrentValue);
    connect(m_link, &DataLink::currentRowChanged, this, &DataEdit::showCurrentValue);
}

void DataEdit::setDataField(const QString& fieldName) {
    m_dataField = fieldName;
    showCurrentValue();
}

void DataEdit::showCurrentValue() {
    const Query* query = m_link->dataSet();
    // No dataset or a closed one gives -1, which clears the text below.
    const int field = query && query->isOpen() ? query->fieldIndex(m_dataField) : -1;
    setText(field >= 0 ? query->currentText(field) : QString());
}
