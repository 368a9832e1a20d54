#pragma once

#include <QDeadlineTimer>
#include <chrono>
#include <functional>

// How the windows wait for a database server that is slow to answer (ServerCall's waiter): the event
// loop runs, so the windows repaint, but they take no input; after about a second a window-modal
// dialog says that the program waits for the server, counts down to when the link counts as lost, and
// offers a button that gives up at once.
class ServerWaitProgress {
public:
    // Runs the event loop until `finished` gives true or the deadline expires (true), or the user gives
    // up (false).
    static bool wait(const std::function<bool()>& finished, const QDeadlineTimer& deadline);

    // How long after the call began the dialog shows; the call was first waited for quietly.
    static constexpr std::chrono::milliseconds dialogDelay{1000};
    static constexpr const char* dialogName = "ServerWaitDialog";
};
