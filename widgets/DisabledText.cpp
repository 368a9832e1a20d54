/*
 * Recolours a window's disabled text through the palette, which its child widgets inherit.
 */
#include "DisabledText.h"

#include <QPalette>
#include <QWidget>

void DisabledText::makeReadable(QWidget* window) {
    QPalette palette = window->palette();
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor box = palette.color(QPalette::Disabled, QPalette::Base);
    // Each channel is the mean of both colours: text at 0 on a box at 240 gives 120.
    palette.setColor(
        QPalette::Disabled, QPalette::Text,
        QColor((text.red() + box.red()) / 2, (text.green() + box.green()) / 2, (text.blue() + box.blue()) / 2));
    window->setPalette(palette);
}
