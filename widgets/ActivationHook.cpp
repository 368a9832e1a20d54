#include "ActivationHook.h"

#include "HandlerGuard.h"
#include "ServerCall.h"

#include <QEvent>
#include <QWidget>

void ActivationHook::install(QWidget* window, std::function<void()> formActivate) {
    window->installEventFilter(new ActivationHook(window, std::move(formActivate)));
}

ActivationHook::ActivationHook(QWidget* window, std::function<void()> formActivate)
    : QObject(window), m_formActivate(guarded(std::move(formActivate))) {}

bool ActivationHook::eventFilter(QObject* watched, QEvent* event) {
    // An activation that comes while a server call is waited for is let pass: its handler would call
    // the server from within that wait, and its own wait and error would sit on top of it.
    if (event->type() == QEvent::WindowActivate && !ServerCall::isWaiting())
        m_formActivate();
    return QObject::eventFilter(watched, event);
}
