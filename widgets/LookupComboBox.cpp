#include "LookupComboBox.h"

#include "DataSource.h"
#include "HandlerGuard.h"
#include "Query.h"

#include <QAbstractItemView>
#include <QEvent>

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // The list closes through hidePopup() after a pick or Escape, but a click elsewhere closes the
    // popup window directly; its container's Hide event is the one thing every close has in common.
    view()->parentWidget()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, &LookupComboBox::rememberPick);
}

void LookupComboBox::setListSource(DataSource* listSource) {
    if (m_listSource == listSource)
        return;
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = listSource;
    if (listSource) {
        connect(listSource, &DataSource::dataSetChanged, this, &LookupComboBox::bindDataSet);
        connect(listSource, &QObject::destroyed, this, &LookupComboBox::bindDataSet);
    }
    bindDataSet();
}

void LookupComboBox::setKeyField(const QString& fieldName) {
    m_keyField = fieldName;
    fillList();
}

void LookupComboBox::setListField(const QString& fieldName) {
    m_listField = fieldName;
    fillList();
}

void LookupComboBox::showPopup() {
    if (m_query && m_query->fetchState() == Query::FetchState::Partial)
        guarded([this] { m_query->fetchAll(); })();
    QComboBox::showPopup();
}

bool LookupComboBox::eventFilter(QObject* watched, QEvent* event) {
    // Qt hides the list before it applies the pick, so the close-up is announced once the event
    // that closed the list has been handled: its handler then reads the new pick.
    if (event->type() == QEvent::Hide && watched == view()->parentWidget())
        QMetaObject::invokeMethod(this, &LookupComboBox::closeUp, Qt::QueuedConnection);
    return QComboBox::eventFilter(watched, event);
}

void LookupComboBox::bindDataSet() {
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = m_listSource ? m_listSource->dataSet() : nullptr;
    if (Query* query = m_query) {
        connect(query, &Query::opened, this, &LookupComboBox::fillList);
        connect(query, &Query::closed, this, &LookupComboBox::fillList);
        connect(query, &Query::rowsFetched, this, &LookupComboBox::appendItems);
        connect(query, &QObject::destroyed, this, &LookupComboBox::fillList);
    }
    fillList();
}

void LookupComboBox::fillList() {
    m_filling = true;
    clear();
    m_filling = false;
    appendItems();
}

void LookupComboBox::appendItems() {
    const Query* query = m_query;
    const int listField = query && query->isOpen() ? query->fieldIndex(m_listField) : -1;
    if (listField < 0)
        return;
    const int keyField = m_keyField.isEmpty() ? listField : query->fieldIndex(m_keyField);
    m_filling = true;
    for (int row = count(); row < query->rowCount(); ++row)
        addItem(query->displayText(row, listField), query->displayText(row, keyField >= 0 ? keyField : listField));
    // QComboBox picks the first item of a filled empty list by itself; show the remembered pick instead.
    const int picked = m_pickedKey.isNull() ? -1 : findData(m_pickedKey);
    if (currentIndex() != picked)
        setCurrentIndex(picked);
    m_filling = false;
}

void LookupComboBox::rememberPick(int index) {
    if (!m_filling)
        m_pickedKey = itemData(index).toString();
}
