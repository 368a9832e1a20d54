#include "LookupComboBox.h"

#include "HandlerGuard.h"
#include "Query.h"

#include <QAbstractItemView>
#include <QEvent>

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent), m_link(new DataLink(this)) {
    setEditable(false);
    // The list closes through hidePopup() after a pick or Escape, but a click elsewhere closes the
    // popup window directly; its container's Hide event is the one thing every close has in common.
    view()->parentWidget()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, &LookupComboBox::rememberPick);
    // Qt says `activated` for every pick the user makes, from the list or not.
    connect(this, &QComboBox::activated, this, &LookupComboBox::announcePick);
    for (auto change : {&DataLink::dataSetChanged, &DataLink::opened, &DataLink::closed})
        connect(m_link, change, this, &LookupComboBox::fillList);
    connect(m_link, &DataLink::rowsFetched, this, &LookupComboBox::appendItems);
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
    Query* query = m_link->dataSet();
    if (query && query->fetchState() == Query::FetchState::Partial)
        guarded([query] { query->fetchAll(); })();
    QComboBox::showPopup();
}

bool LookupComboBox::eventFilter(QObject* watched, QEvent* event) {
    // Qt hides the list before it applies the pick, so the close-up is announced once the event
    // that closed the list has been handled: its handler then reads the new pick.
    if (event->type() == QEvent::Show && watched == view()->parentWidget())
        m_listOpen = true;
    if (event->type() == QEvent::Hide && watched == view()->parentWidget())
        QMetaObject::invokeMethod(this, &LookupComboBox::announceCloseUp, Qt::QueuedConnection);
    return QComboBox::eventFilter(watched, event);
}

void LookupComboBox::fillList() {
    m_filling = true;
    clear();
    m_filling = false;
    appendItems();
}

void LookupComboBox::appendItems() {
    const Query* query = m_link->dataSet();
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

void LookupComboBox::announceCloseUp() {
    m_listOpen = false;
    emit closeUp();
}

void LookupComboBox::announcePick() {
    if (!m_listOpen)
        emit pickedWithoutList();
}
