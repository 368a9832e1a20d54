/*
 * Runs a callback on a window's WindowActivate event, through an event filter that is the window's
 * own child.
 */
#include "ActivationHook.h"

#include "HandlerGuard.h"

#include <QEvent>
#include <QWidget>

void ActivationHook::install(QWidget* window, std::function<void()> formActivate) {
    window->installEventFilter(new ActivationHook(window, std::move(formActivate)));
}

ActivationHook::ActivationHook(QWidget* window, std::function<void()> formActivate)
    : QObject(window), m_formActivate(guarded(std::move(formActivate))) {}

bool ActivationHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        m_formActivate();
    // The event is passed on, not consumed, so the window still handles its own activation.
    return QObject::eventFilter(watched, event);
}
