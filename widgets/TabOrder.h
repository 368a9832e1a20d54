#pragma once

#include <QList>

class QWidget;

// The order in which Tab visits a window's controls, as the eye reads them.
class TabOrder {
public:
    static void set(const QList<QWidget*>& controls);
};
