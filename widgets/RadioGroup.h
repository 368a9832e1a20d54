#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A captioned group of radio buttons with one item index (-1 for none). `clicked` is emitted when
// the user changes the selection; setting the index from code emits nothing.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;

    // The items' radio buttons, in the items' order.
    QList<QWidget*> itemButtons() const;

    int itemIndex() const { return m_itemIndex; }
    void setItemIndex(int index);

    // Selects an item as the user's click does, emitting `clicked` when the selection changes.
    void pick(int index);

signals:
    void clicked();

private:
    void select(int index, bool byUser);

    QButtonGroup* m_buttons;
    int m_itemIndex = -1;
};
