#include "ShutdownSignals.h"

#include "FirebirdClient.h"
#include "LongRead.h"
#include "ServerCall.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handler writes a byte into one end of a socket pair and the main loop reads it from the
// other (Qt's "Calling Qt Functions From Unix Signal Handlers"): a handler may call nothing else.
std::atomic<int> signalWriteEnd{-1};
int signalReadEnd = -1;
// Set by the handler itself, for the steps of start-up that run no event loop.
std::atomic<bool> signalArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

} // namespace

ShutdownSignals::ShutdownSignals(std::function<void()> closeMainWindow, QObject* parent)
    : QObject(parent), m_closeMainWindow(std::move(closeMainWindow)) {
    Q_ASSERT(signalWriteEnd.load() < 0);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        qFatal("ShutdownSignals: socketpair failed");
    signalReadEnd = ends[1];
    signalArrived.store(false);
    signalWriteEnd.store(ends[0]);
    m_notifier = new QSocketNotifier(signalReadEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(signalReadEnd, bytes, sizeof bytes) > 0) {
        }
        closeProgram();
    });

    struct sigaction action = {};
    action.sa_handler = handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);

    FirebirdClient::refuseShutdownOnSignal(true);
}

ShutdownSignals::~ShutdownSignals() {
    FirebirdClient::refuseShutdownOnSignal(false);
    // The handler stays installed (the library may have chained it) and does nothing from here on.
    ::close(signalWriteEnd.exchange(-1));
    delete m_notifier;
    ::close(signalReadEnd);
    signalReadEnd = -1;
}

bool ShutdownSignals::received() const {
    return m_received || signalArrived.load();
}

void ShutdownSignals::handle(int) {
    const int savedErrno = errno;
    const int writeEnd = signalWriteEnd.load();
    if (writeEnd >= 0) {
        signalArrived.store(true);
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

void ShutdownSignals::closeProgram() {
    m_received = true;
    // A long read lets the event loop run between its slices, so the signal may come in inside the
    // handler that reads: that read is cancelled, and the program closes once the handler is done.
    if (LongRead::isRunning()) {
        LongRead::cancelRunning();
        QTimer::singleShot(0, this, &ShutdownSignals::closeProgram);
        return;
    }
    // So does the wait for a silent server: it is given up, and the action ends as the link lost.
    if (ServerCall::isWaiting()) {
        ServerCall::giveUp();
        QTimer::singleShot(0, this, &ShutdownSignals::closeProgram);
        return;
    }
    // A modal dialog or window first: its own loop would keep the program waiting on it.
    QWidget* refused = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == refused)
            break;
        refused = modal;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    m_closeMainWindow();
}
