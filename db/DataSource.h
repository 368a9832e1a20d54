#pragma once

#include <QObject>
#include <QPointer>

class Query;

// Links one dataset to every control that shows it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr) : QObject(parent) {}

    void setDataSet(Query* dataSet);
    Query* dataSet() const;

signals:
    void dataSetChanged();

private:
    QPointer<Query> m_dataSet;
};
