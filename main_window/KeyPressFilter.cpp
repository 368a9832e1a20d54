#include "KeyPressFilter.h"

#include <QKeyEvent>

KeyPressFilter::KeyPressFilter(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler)) {}

void KeyPressFilter::watch(QObject* edit) {
    edit->installEventFilter(this);
}

std::optional<QChar> KeyPressFilter::typedCharacter(const QKeyEvent& event) {
    const int key = event.key();
    // Tab moves the focus and Delete edits without typing a character.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete)
        return std::nullopt;
    if (key == Qt::Key_Backspace)
        return QChar(8);
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const QString text = event.text();
    if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier)) {
        // Some platforms report Ctrl+letter with the letter as its text, others with the control code.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar(key - Qt::Key_A + 1);
        if (!text.isEmpty() && text.at(0).unicode() < 32)
            return text.at(0);
        return std::nullopt;
    }
    // Ctrl and Alt held together, as Windows reports AltGr, pass both this test and the one above,
    // so their character is taken from the text.
    if (modifiers.testFlag(Qt::AltModifier) && !modifiers.testFlag(Qt::ControlModifier))
        return std::nullopt;
    if (text.isEmpty())
        return std::nullopt;
    return text.at(0);
}

bool KeyPressFilter::isEditingChord(const QKeyEvent& event) {
    // The chords of the platform's key bindings that edit a line; on X11 some of them are Ctrl with a
    // letter (Ctrl+K, Ctrl+U), which would otherwise reach the handler as a control code.
    static constexpr QKeySequence::StandardKey editingChords[] = {QKeySequence::Copy,
                                                                  QKeySequence::Paste,
                                                                  QKeySequence::Cut,
                                                                  QKeySequence::Undo,
                                                                  QKeySequence::Redo,
                                                                  QKeySequence::SelectAll,
                                                                  QKeySequence::Deselect,
                                                                  QKeySequence::DeleteStartOfWord,
                                                                  QKeySequence::DeleteEndOfWord,
                                                                  QKeySequence::DeleteEndOfLine,
                                                                  QKeySequence::DeleteCompleteLine};
    for (const QKeySequence::StandardKey chord : editingChords) {
        if (event.matches(chord))
            return true;
    }
    return false;
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& keyEvent = *static_cast<QKeyEvent*>(event);
    if (isEditingChord(keyEvent))
        return false;
    const std::optional<QChar> typed = typedCharacter(keyEvent);
    if (!typed)
        return false;
    QChar key = *typed;
    m_handler(watched, key);
    return key != *typed;
}
