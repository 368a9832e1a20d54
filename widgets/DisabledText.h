#pragma once

class QWidget;

// Disabled edit boxes that hold text to read (a key, a statement, an age).
// The style's own disabled grey is faint on the grey box; this keeps the text greyed but half way
// between text and box, for every disabled box of the window.
class DisabledText {
public:
    static void makeReadable(QWidget* window);
};
