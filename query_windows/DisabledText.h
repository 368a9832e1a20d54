#pragma once

class QWidget;

// The windows' disabled edit boxes hold text to read (a statement, an age). The style's own disabled
// grey is faint on the grey box; this keeps the text greyed but half way between text and box.
class DisabledText {
public:
    static void makeReadable(QWidget* window);
};
