#include "LongRead.h"

#include "DatabaseWait.h"
#include "Query.h"

#include <QDeadlineTimer>
#include <utility>

namespace {

LongRead::Runner& installed() {
    static LongRead::Runner runner;
    return runner;
}

} // namespace

LongRead::LongRead(Query& query, Until until) : m_query(query), m_until(std::move(until)) {}

bool LongRead::readSlice(std::chrono::milliseconds budget) {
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
    if (const Runner& runner = installed())
        return runner(*this);
    while (readSlice(std::chrono::milliseconds::max())) {
    }
    return true;
}

LongRead::Runner LongRead::installRunner(Runner runner) {
    return std::exchange(installed(), std::move(runner));
}
