/*
 * Watches an edit's key presses and opens a combo's list from some of them, passing other events
 * on.
 */
#include "ComboListKeys.h"

#include <QComboBox>
#include <QKeyEvent>

void ComboListKeys::install(QWidget* edit, QComboBox* combo) {
    edit->installEventFilter(new ComboListKeys(edit, combo));
}

ComboListKeys::ComboListKeys(QWidget* edit, QComboBox* combo) : QObject(edit), m_combo(combo) {}

bool ComboListKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_combo->isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        // F4 counts with any modifier, Up and Down only with Alt, so plain arrows still reach the
        // edit.
        if (key->key() == Qt::Key_F4 || (alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up))) {
            m_combo->showPopup();
            // Consumed, so that the edit does not act on the key too.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
