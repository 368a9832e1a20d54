#include "DatabaseFeedback.h"

#include "Dialogs.h"
#include "ServerWaitProgress.h"
#include "WaitCursor.h"

DatabaseFeedback::DatabaseFeedback()
    : m_previousIndicator(DatabaseWait::install(&WaitCursor::indicate)),
      m_previousRunner(LongRead::installRunner([](LongRead& read) { return Dialogs::instance().longRead(read); })),
      m_previousWaiter(ServerCall::installWaiter(&ServerWaitProgress::wait)) {}

DatabaseFeedback::~DatabaseFeedback() {
    ServerCall::installWaiter(std::move(m_previousWaiter));
    LongRead::installRunner(std::move(m_previousRunner));
    DatabaseWait::install(std::move(m_previousIndicator));
}
