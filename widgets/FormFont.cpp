/*
 * Builds a font from a list of families, tried in order.
 */
#include "FormFont.h"

#include <QStringList>

QFont FormFont::font() {
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                 QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")});
    // A size in pixels does not vary with the screen's logical DPI, as points would.
    font.setPixelSize(11);
    return font;
}
