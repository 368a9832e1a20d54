/*
 * Runs the login dialog modally over the active window and gives no answer when it is cancelled,
 * so a cancel stays distinct from an empty password.
 */
#include "ApplicationDialogs.h"

#include "LoginDialog.h"

#include <QApplication>

std::optional<Connection::LoginAnswer> ApplicationDialogs::login(const QString& databaseName, const QString& userName,
                                                                 PasswordMemory memory) {
    LoginDialog dialog(databaseName, userName, memory, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Connection::LoginAnswer{dialog.userName(), dialog.password(), dialog.rememberPassword()};
}
