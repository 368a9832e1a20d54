#pragma once

#include <QObject>

// --start-check: a check that the program starts, for installers and CI, where nobody is there to answer a
// dialog. The run goes as usual; the login dialog is answered with OK (its empty password box takes the
// configured password, as for a user who presses Enter), and once the main window has been shown and its
// activation handled, it is closed as its exit button does. Any other dialog is written to standard error
// and closed (a question so answered No), and fails the check, whenever in the run it comes, as does a
// run that never shows the main window.
class StartCheck : public QObject {
public:
    // Watches the whole application from now until destroyed.
    StartCheck();

    // The run's exit status under the check, from the status that the run ended with: 0 only when
    // the main window was shown and no dialog but the login came.
    int verdict(int runStatus) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeMainWindow();

    bool m_dialogShown = false;
    bool m_mainWindowActive = false;
};
