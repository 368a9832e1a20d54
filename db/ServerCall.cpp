#include "ServerCall.h"

#include "FirebirdClient.h"

#include <QScopedValueRollback>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <firebird/Interface.h>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// What the worker and the waiting thread share; the worker keeps it alive after a wait given up.
struct Pending {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;

    bool isDone() {
        const std::lock_guard lock(mutex);
        return done;
    }
    void waitUntilDone() {
        std::unique_lock lock(mutex);
        ended.wait(lock, [this] { return done; });
    }
    bool waitFor(std::chrono::milliseconds time) {
        std::unique_lock lock(mutex);
        return ended.wait_for(lock, time, [this] { return done; });
    }
};

ServerCall::Waiter& installed() {
    static ServerCall::Waiter waiter;
    return waiter;
}

bool waiting = false;
// Set on a worker: a call made from within a call is part of the one already waited for.
thread_local bool onWorker = false;
std::atomic<int> runningWorkers{0};
bool givenUpByUser = false;

std::chrono::milliseconds remaining(const QDeadlineTimer& deadline) {
    return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

void ServerCall::run(Firebird::IAttachment* attachment, std::chrono::milliseconds timeout,
                     const std::function<void()>& call) {
    if (onWorker) {
        call();
        return;
    }
    const QDeadlineTimer deadline(timeout, Qt::PreciseTimer);
    auto pending = std::make_shared<Pending>();
    ++runningWorkers;
    std::thread([pending, call] {
        onWorker = true;
        std::exception_ptr failure;
        try {
            call();
        } catch (...) {
            failure = std::current_exception();
        }
        // Before the call counts as done, so that no call waited for to its end is counted as left running.
        --runningWorkers;
        const std::lock_guard lock(pending->mutex);
        pending->failure = failure;
        pending->done = true;
        pending->ended.notify_all();
    }).detach();

    bool ended = pending->waitFor(std::min(quietWait, timeout));
    bool byUser = false;
    if (!ended) {
        if (const Waiter waiter = installed(); waiter && !deadline.hasExpired()) {
            const QScopedValueRollback<bool> waitingNow(waiting, true);
            const QScopedValueRollback<bool> notGivenUp(givenUpByUser, false);
            const bool kept = waiter([&pending] { return givenUpByUser || pending->isDone(); }, deadline);
            ended = pending->isDone();
            byUser = !ended && (givenUpByUser || !kept);
        } else {
            ended = pending->waitFor(remaining(deadline));
        }
    }
    if (!ended) {
        if (!attachment)
            throw GivenUp{byUser, timeout};
        Firebird::CheckStatusWrapper status(FirebirdClient::master()->getStatus());
        // Closes the client's end of the link: the worker's read fails at once.
        attachment->cancelOperation(&status, fb_cancel_abort);
        status.dispose();
        pending->waitUntilDone();
        throw GivenUp{byUser, timeout};
    }
    if (pending->failure)
        std::rethrow_exception(pending->failure);
}

ServerCall::Waiter ServerCall::installWaiter(Waiter waiter) {
    return std::exchange(installed(), std::move(waiter));
}

bool ServerCall::isWaiting() {
    return waiting;
}

void ServerCall::giveUp() {
    if (waiting)
        givenUpByUser = true;
}

bool ServerCall::callsLeftRunning() {
    return runningWorkers.load() > 0;
}
