#pragma once

#include <QChar>
#include <QObject>
#include <functional>
#include <optional>

class QKeyEvent;

// Gives the edits it watches a key-press handler in the Windows manner: the handler sees each typed
// character and may replace it; a replaced character is dropped, so a handler that refuses a key
// (by putting a line feed in its place, which a one-line edit never inserts) leaves the text as it was.
// The standard editing chords (copy, paste, cut, undo, redo, select all) reach the edit unfiltered.
class KeyPressFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(QObject* sender, QChar& key)>;

    KeyPressFilter(Handler handler, QObject* parent);

    // Watches `edit`'s key presses.
    void watch(QObject* edit);

    // The character that a key press types as Windows reports it to a key-press handler, or nothing
    // for a key that types none: Ctrl with a letter gives its control code (Ctrl+C is 3, Ctrl+V 22),
    // Backspace 8; Tab, Delete, Alt chords and keys without text (arrows, Home, F1) type nothing.
    static std::optional<QChar> typedCharacter(const QKeyEvent& event);
    // Whether a key press is one of the edit's standard chords, which the handler never sees.
    static bool isEditingChord(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};
