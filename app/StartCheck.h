#pragma once

#include <QObject>

// --start-check: a check that the program starts, for installers and CI, where nobody is there to answer a
// dialog. The run goes as usual; the login dialog is answered with OK (its empty password box takes the
// configured password, as for a user who presses Enter), and once the main window has been shown and its
// activation handled, it is closed as its exit button does, and the run ends with status 0. Any other
// dialog is written to standard error and closed, and the run ends with status 1 when the main window
// has become active.
class StartCheck : public QObject {
public:
    // Watches the whole application from now until destroyed.
    StartCheck();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mainWindowActive();

    bool m_dialogShown = false;
    bool m_mainWindowActive = false;
};
