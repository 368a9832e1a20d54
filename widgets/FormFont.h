#pragma once

#include <QFont>

// The windows are laid out in pixels for an 8-point MS Sans Serif; an 11-pixel font with Arial's
// metrics comes closest where that font is missing.
class FormFont {
public:
    static QFont font();
};
