#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While it lives, no window takes input from the user (keys, mouse buttons, wheel, drops, closing
// by the window manager) but one window that it is told to let through, so that no handler can
// start while another is still running. Timers, repaints and the rest of the event loop go on.
class InputRefusal : public QObject {
public:
    InputRefusal();
    ~InputRefusal() override;
    InputRefusal(const InputRefusal&) = delete;
    InputRefusal& operator=(const InputRefusal&) = delete;

    // The window, with its children, that still takes input.
    void allow(QWidget* window) { m_allowed = window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isAllowed(QObject* target) const;

    QPointer<QWidget> m_allowed;
};
