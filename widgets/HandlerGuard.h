#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <type_traits>

// The default error report for window handlers. Handlers catch nothing themselves: each is connected
// through guarded(), which ends the handler at the failing step (what it had done stays done) and
// shows the error's text through Dialogs::instance().error().
//
//     connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(this); }));

// The text as the report shows it: a full stop appended when the last character sorts after '.'.
QString reportErrorText(const QString& text);

// The error's own text: DatabaseError::text(), otherwise what() read as UTF-8.
QString errorText(const std::exception& error);

// Shows the default error report for `error`.
void showErrorReport(const std::exception& error);

// Wraps a handler so that a std::exception escaping it goes to the default error report instead of
// into Qt's event loop. The signal's arguments are passed on when the handler takes them.
template <typename Handler> auto guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&... args) mutable {
        try {
            if constexpr (std::is_invocable_v<Handler&, decltype(args)...>)
                std::invoke(handler, std::forward<decltype(args)>(args)...);
            else
                std::invoke(handler);
        } catch (const std::exception& error) {
            showErrorReport(error);
        }
    };
}
