#pragma once

#include "DatabaseWait.h"
#include "LongRead.h"
#include "ServerCall.h"

// Shows the user what the database is doing for as long as it lives: the wait cursor while the
// program waits for the database, and every long read run through the dialog seam (Dialogs::longRead),
// with its progress dialog and cancel, and every wait for a server slow to answer (ServerWaitProgress).
// What was installed before is put back at the end.
class DatabaseFeedback {
public:
    DatabaseFeedback();
    ~DatabaseFeedback();
    DatabaseFeedback(const DatabaseFeedback&) = delete;
    DatabaseFeedback& operator=(const DatabaseFeedback&) = delete;

private:
    DatabaseWait::Indicator m_previousIndicator;
    LongRead::Runner m_previousRunner;
    ServerCall::Waiter m_previousWaiter;
};
