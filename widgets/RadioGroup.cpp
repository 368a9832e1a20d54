/*
 * Keeps a set of radio buttons and one item index in step. User clicks, pick() and setItemIndex()
 * all end in select(), which updates the index and the buttons and decides whether to emit. Button
 * ids equal item positions, and the lookups rely on that.
 */
#include "RadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), m_buttons(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(0);
    // idClicked does not fire for setChecked(), so select() cannot call itself through this
    // connection.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) { select(id, true); });
}

void RadioGroup::setItems(const QStringList& items) {
    for (QAbstractButton* button : m_buttons->buttons()) {
        m_buttons->removeButton(button);
        delete button;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // The names derive from the group's own object name, so that has to be set before the
        // items.
        button->setObjectName(objectName() + QStringLiteral("_item%1").arg(i));
        m_buttons->addButton(button, i);
        layout()->addWidget(button);
    }
    m_itemIndex = -1;
}

QStringList RadioGroup::items() const {
    QStringList result;
    for (QAbstractButton* button : m_buttons->buttons())
        result.append(button->text());
    return result;
}

QList<QWidget*> RadioGroup::itemButtons() const {
    QList<QWidget*> buttons;
    // Ids run from 0 without gaps, so the first missing one ends the list.
    for (int i = 0; m_buttons->button(i); ++i)
        buttons.append(m_buttons->button(i));
    return buttons;
}

void RadioGroup::setItemIndex(int index) {
    select(index, false);
}

void RadioGroup::pick(int index) {
    select(index, true);
}

void RadioGroup::select(int index, bool byUser) {
    QAbstractButton* button = m_buttons->button(index);
    if (!button)
        index = -1;
    const bool changed = index != m_itemIndex;
    m_itemIndex = index;
    // An exclusive group cannot show "none selected"; lift exclusivity to clear it.
    m_buttons->setExclusive(false);
    for (QAbstractButton* each : m_buttons->buttons())
        each->setChecked(each == button);
    m_buttons->setExclusive(true);
    // Emitted last, so that a handler already reads the new index and button states.
    if (byUser && changed)
        emit clicked();
}
