/*
 * Counts open waits in one shared depth and calls the installed indicator only when that depth
 * leaves zero or returns to it.
 */
#include "DatabaseWait.h"

#include <utility>

namespace {

DatabaseWait::Indicator& installed() {
    static DatabaseWait::Indicator indicator;
    return indicator;
}

int depth = 0;

void announce(bool waiting) {
    if (installed())
        installed()(waiting);
}

} // namespace

DatabaseWait::DatabaseWait() {
    if (depth++ == 0)
        announce(true);
}

DatabaseWait::~DatabaseWait() {
    if (--depth == 0)
        announce(false);
}

// Zeroing the count lets a wait opened during the pause announce itself; the destructor puts the
// saved depth back.
DatabaseWait::Pause::Pause() : m_depth(std::exchange(depth, 0)) {
    if (m_depth > 0)
        announce(false);
}

DatabaseWait::Pause::~Pause() {
    depth = m_depth;
    if (m_depth > 0)
        announce(true);
}

DatabaseWait::Indicator DatabaseWait::install(Indicator indicator) {
    return std::exchange(installed(), std::move(indicator));
}
