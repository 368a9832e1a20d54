/*
 * Passes the data module's requests on to the current Dialogs instance and ties the login to the
 * PasswordKeeper, which is asked for the state of the remember box before the dialog and told the
 * answer once it is accepted.
 */
#include "DialogsHost.h"

#include "Dialogs.h"
#include "HandlerGuard.h"
#include "PasswordKeeper.h"

DialogsHost::DialogsHost(PasswordKeeper* keeper, std::function<void(const QString&)> note)
    : m_keeper(keeper), m_note(std::move(note)) {}

std::optional<Connection::LoginAnswer> DialogsHost::login(const QString& databaseName, const QString& userName) {
    return Dialogs::instance().login(databaseName, userName,
                                     m_keeper ? m_keeper->memory(databaseName, userName)
                                              : Dialogs::PasswordMemory::Unavailable);
}

void DialogsHost::loginAccepted(const QString& databaseName, const Connection::LoginAnswer& answer) {
    if (!m_keeper)
        return;
    // The keeper returns an empty text when there is nothing to tell; a non-empty one is dropped
    // if m_note holds no function.
    if (const QString note = m_keeper->loginAccepted(databaseName, answer); !note.isEmpty() && m_note)
        m_note(note);
}

void DialogsHost::message(const QString& text) {
    Dialogs::instance().message(text);
}

void DialogsHost::reportError(const std::exception& error) {
    showErrorReport(error);
}
