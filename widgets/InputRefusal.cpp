/*
 * Filters events at the application object, which sees them before their receivers do, and
 * swallows user input aimed outside the allowed window. Construction starts the refusal and
 * destruction ends it, so the application object must exist at both moments.
 */
#include "InputRefusal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool isUserInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // The window manager's close button; a window closed by the program itself is let be.
        return event->spontaneous();
    default:
        return false;
    }
}

} // namespace

InputRefusal::InputRefusal() {
    QCoreApplication::instance()->installEventFilter(this);
}

InputRefusal::~InputRefusal() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputRefusal::eventFilter(QObject* watched, QEvent* event) {
    return isUserInput(event) && !isAllowed(watched);
}

bool InputRefusal::isAllowed(QObject* target) const {
    // Before allow() is called, and again once the allowed window is destroyed and the QPointer
    // clears, the listed input is refused everywhere.
    if (!m_allowed)
        return false;
    if (auto* widget = qobject_cast<QWidget*>(target))
        return widget == m_allowed || m_allowed->isAncestorOf(widget);
    // Qt delivers input to the native window first and from there to a widget, so both must pass.
    if (auto* window = qobject_cast<QWindow*>(target))
        return window == m_allowed->windowHandle();
    return false;
}
