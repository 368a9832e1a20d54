#pragma once

#include "DataLink.h"

#include <QLineEdit>

// A read-only edit showing one field of the current record of a data source's dataset: its display
// text, or empty text when there is no dataset, it is closed, it has no current row or no such field.
class DataEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DataEdit(QWidget* parent = nullptr);

    void setDataSource(DataSource* dataSource) { m_link->setDataSource(dataSource); }
    DataSource* dataSource() const { return m_link->dataSource(); }
    // The field name, matched case-insensitively as field names are.
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return m_dataField; }

private:
    void showCurrentValue();

    DataLink* m_link;
    QString m_dataField;
};
