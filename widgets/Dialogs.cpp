/*
 * Holds the installed Dialogs object and creates a QtDialogs on first use when there is none.
 */
#include "Dialogs.h"

#include "QtDialogs.h"

namespace {
std::unique_ptr<Dialogs>& installed() {
    static std::unique_ptr<Dialogs> dialogs;
    return dialogs;
}
} // namespace

Dialogs& Dialogs::instance() {
    if (!installed())
        installed() = std::make_unique<QtDialogs>();
    return *installed();
}

std::unique_ptr<Dialogs> Dialogs::install(std::unique_ptr<Dialogs> dialogs) {
    // Installing an empty pointer brings the default back at the next instance() call.
    return std::exchange(installed(), std::move(dialogs));
}
