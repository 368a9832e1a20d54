#pragma once

#include "DataModuleHost.h"
#include "DatabaseFeedback.h"

#include <functional>

class PasswordKeeper;

// The data module's host in the program: the login dialog, messages and error reports through the
// dialog seam, the wait cursor and the progress of long reads for as long as the module lives, and the
// password kept or forgotten as the login dialog asked.
class DialogsHost : public DataModuleHost {
public:
    // `keeper` may be null: the login then offers no remembering. `note` shows a line on the status line.
    DialogsHost(PasswordKeeper* keeper, std::function<void(const QString&)> note);

    std::optional<Connection::LoginAnswer> login(const QString& databaseName, const QString& userName) override;
    void loginAccepted(const QString& databaseName, const Connection::LoginAnswer& answer) override;
    void message(const QString& text) override;
    void reportError(const std::exception& error) override;

private:
    DatabaseFeedback m_feedback;
    PasswordKeeper* m_keeper;
    std::function<void(const QString&)> m_note;
};
