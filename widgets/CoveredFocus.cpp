/*
 * Switches the lower widget's focus policy between its own and NoFocus as the upper one is shown
 * or hidden in its parent.
 */
#include "CoveredFocus.h"

#include <QEvent>
#include <QWidget>

void CoveredFocus::install(QWidget* top, QWidget* beneath) {
    top->installEventFilter(new CoveredFocus(top, beneath));
}

CoveredFocus::CoveredFocus(QWidget* top, QWidget* beneath)
    : QObject(top), m_top(top), m_beneath(beneath), m_ownPolicy(beneath->focusPolicy()) {
    // Covers the state at installation, which no event reports.
    follow();
}

bool CoveredFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        follow();
    return QObject::eventFilter(watched, event);
}

void CoveredFocus::follow() {
    // isHidden() reads the widget's own flag, so a window not yet shown does not make a covering
    // widget count as hidden.
    m_beneath->setFocusPolicy(m_top->isHidden() ? m_ownPolicy : Qt::NoFocus);
}
