#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Ends the program as its exit button does when SIGTERM, SIGINT or SIGHUP arrives (a logout, a
// service manager, `timeout`, Ctrl+C): on the user-interface thread a long read that runs is
// cancelled, then any modal dialog, and the main window is closed, so the main loop ends and the
// fixed shut-down order commits the transaction and detaches.
//
// Once it attaches, Firebird's client library catches SIGINT and SIGTERM itself and shuts its engine
// down, after which every database call fails with "connection shutdown". Its shutdown callback
// lets a program refuse that shutdown: this refuses the one for a signal (the program then ends as
// above, with its connection still working) and accepts every other. The handler installed here
// before the library's keeps being called, since the library chains a handler that it finds
// installed; SIGHUP, which the library leaves alone, is handled the same way.
//
// One instance, made after the QApplication and before the first connection.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(std::function<void()> closeMainWindow, QObject* parent = nullptr);
    ~ShutdownSignals() override;

    // A signal has come in, even while no event loop ran to handle it yet (start-up creating the
    // catalogue or connecting); one that came before the main loop ran leaves no loop to end.
    bool received() const;

private:
    void closeProgram();
    static void handle(int signal);

    std::function<void()> m_closeMainWindow;
    QSocketNotifier* m_notifier = nullptr;
    bool m_received = false;
};
