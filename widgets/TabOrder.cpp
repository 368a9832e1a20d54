#include "TabOrder.h"

#include <QWidget>

// Links neighbours in pairs: A, B, C gives A to B, then B to C.
void TabOrder::set(const QList<QWidget*>& controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}
