#pragma once

#include <QDeadlineTimer>
#include <chrono>
#include <functional>

namespace Firebird {
class IAttachment;
}

// A call to a database server that waits no longer than it is given. Over a link gone silent (a cable
// pulled, a VPN gone, a laptop suspended) the client library would wait for many minutes, so the call
// runs on a worker thread while this thread waits for it through the installed waiter, which keeps the
// windows painted and offers to give up. When the time runs out or the user gives up, the attachment's
// client side is closed (fb_cancel_abort), which ends the call at once with a network error.
// Calls stay one at a time: the thread that asks waits until the worker is done with it.
class ServerCall {
public:
    // Thrown by run() when the wait ended before the call did.
    struct GivenUp {
        // The user (or a quit signal) gave up, rather than the time running out.
        bool byUser;
        std::chrono::milliseconds timeout;
    };
    // Waits until `finished` gives true or the user gives up; false when the user gave up. It is asked
    // only once a call has run for `quietWait`, and is told when the call's time runs out.
    using Waiter = std::function<bool(const std::function<bool()>& finished, const QDeadlineTimer& deadline)>;

    // Runs `call` on a worker thread for at most `timeout`. With an attachment, a call that is given up
    // is ended by closing that attachment, and run() returns only when the call has; without one (an
    // attachment still being made), it is left to end alone, so it must hold nothing of the caller's.
    static void run(Firebird::IAttachment* attachment, std::chrono::milliseconds timeout,
                    const std::function<void()>& call);

    // Installs how a wait is shown and hands back the waiter installed before; without one the thread
    // just waits, as long as the call's time allows.
    static Waiter installWaiter(Waiter waiter);
    // Whether a call is being waited for now (its waiter lets the event loop run).
    static bool isWaiting();
    // Ends the wait that runs now as given up by the user.
    static void giveUp();
    // Whether a call given up without an attachment still waits in the client library. Its clean-up at
    // the program's exit would wait for that call to end by itself.
    static bool callsLeftRunning();

    // A call that answers within this time is waited for without turning the event loop.
    static constexpr std::chrono::milliseconds quietWait{100};
};
