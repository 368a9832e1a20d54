#include "WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

// Pushes or pops Qt's override cursor stack, so calls must pair up.
void WaitCursor::indicate(bool waiting) {
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}
