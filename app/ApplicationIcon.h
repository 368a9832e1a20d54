#pragma once

#include <QIcon>

// The program's icon: the drawing that is installed into the desktop's icon theme, in the sizes
// rendered from it at build time.
class ApplicationIcon {
public:
    static QIcon icon();
};
