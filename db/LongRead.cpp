#include "LongRead.h"

#include "DatabaseWait.h"
#include "Query.h"

#include <QDeadlineTimer>
#include <QScopedValueRollback>
#include <utility>

namespace {

LongRead::Runner& installed() {
    static LongRead::Runner runner;
    return runner;
}

// The read whose runner runs now; reads do not nest, as the windows take no input meanwhile.
LongRead* running = nullptr;

} // namespace

LongRead::LongRead(Query& query, Until until) : m_query(query), m_until(std::move(until)) {}

bool LongRead::readSlice(std::chrono::milliseconds budget) {
    if (m_cancelled)
        return false;
    const QDeadlineTimer deadline =
        budget == budget.max() ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(budget, Qt::PreciseTimer);
    const int firstRow = m_query.rowCount();
    try {
        while (!m_done) {
            const int from = m_query.rowCount();
            // A dataset reads whole chunks: a search that has found its row still ends its chunk.
            m_query.fetchRows(Query::chunkSize - from % Query::chunkSize, deadline);
            m_found = m_found || (m_until && m_until(from));
            m_done = m_query.fetchState() != Query::FetchState::Partial ||
                     (m_found && m_query.rowCount() % Query::chunkSize == 0);
            if (deadline.hasExpired())
                break;
        }
    } catch (...) {
        // What was read before the failure stays read, and the views must hear of it.
        m_query.announceRows(firstRow);
        throw;
    }
    m_query.announceRows(firstRow);
    return !m_done;
}

int LongRead::rowsRead() const {
    return m_query.rowCount();
}

bool LongRead::run() {
    const DatabaseWait waiting;
    const QScopedValueRollback<LongRead*> runningNow(running, this);
    if (const Runner& runner = installed())
        return runner(*this) && !m_cancelled;
    while (readSlice(std::chrono::milliseconds::max())) {
    }
    return true;
}

bool LongRead::isRunning() {
    return running != nullptr;
}

void LongRead::cancelRunning() {
    if (running)
        running->m_cancelled = true;
}

LongRead::Runner LongRead::installRunner(Runner runner) {
    return std::exchange(installed(), std::move(runner));
}
