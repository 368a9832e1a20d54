#pragma once

#include "DataLink.h"

#include <QComboBox>

// A drop-down list of the values of one field of a list dataset, bound to no record: what it holds
// is the last pick. Its items are the list field's display texts, filled when the list dataset opens.
// The pick is remembered by its key field's value, so it survives the list being closed and reopened
// (while the picked value is in the list again). It starts without a pick: index -1, empty text.
class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void setListSource(DataSource* listSource) { m_link->setDataSource(listSource); }
    DataSource* listSource() const { return m_link->dataSource(); }
    void setKeyField(const QString& fieldName);
    const QString& keyField() const { return m_keyField; }
    void setListField(const QString& fieldName);
    const QString& listField() const { return m_listField; }

    // The picked item's list-field text; empty without a pick.
    QString text() const { return currentText(); }
    // The picked item's key-field text; empty without a pick.
    QString keyValue() const { return currentData().toString(); }

    // Reads the rest of the list dataset before the list drops down.
    void showPopup() override;

signals:
    // Emitted on every close of the drop-down list: after a pick, and when closed without one
    // (Escape, a click elsewhere). It comes from the event loop just after the event that closed
    // the list, when the pick that the close made is in place.
    void closeUp();
    // Emitted when the user changes the pick while the list is closed: with the arrow keys, by typing
    // the beginning of a name, or with the wheel.
    void pickedWithoutList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void appendItems();
    void rememberPick(int index);
    void announceCloseUp();
    void announcePick();

    DataLink* m_link;
    QString m_keyField;
    QString m_listField;
    // The last pick's key, kept while the list is closed and restored when it is read anew.
    QString m_pickedKey;
    bool m_filling = false;
    // From the list's showing until its close-up is announced: a pick then is the list's.
    bool m_listOpen = false;
};
