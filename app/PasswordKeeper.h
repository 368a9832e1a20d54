#pragma once

#include "Connection.h"
#include "ConnectionSettings.h"
#include "Dialogs.h"

#include <QString>

// The password of the configured catalogue and user, kept in the desktop's secret store (PasswordStore)
// and in no file of the program's. With no store running nothing is kept anywhere: a password typed at
// the login lasts for the run, and one that the settings file holds is used from there.
class PasswordKeeper {
public:
    // At start, once the settings are read from the file at `settingsPath`: a password that the file holds
    // is moved into the store and out of the file (only when `fileMayChange`: a file with a problem is
    // left as it is); otherwise the stored one is taken into `settings`, and the delivered catalogue's
    // password, the settings' own, is put into the store when none is there yet. Returns what the status
    // line is to say of it, or empty text.
    QString settle(const QString& settingsPath, bool fileMayChange, ConnectionSettings& settings);

    // What the login dialog offers for the password of `userName` on `databaseName`.
    Dialogs::PasswordMemory memory(const QString& databaseName, const QString& userName) const;

    // The database accepted a login from the dialog: its typed password is remembered when the user asked
    // for it, and the remembered one is forgotten when the user did not. Returns what the status line is
    // to say of it, or empty text.
    QString loginAccepted(const QString& databaseName, const Connection::LoginAnswer& answer);

private:
    bool isSettled(const QString& databaseName, const QString& userName) const;

    bool m_storeRuns = false;
    // The catalogue and user that settle() was for, and whether the store holds their password.
    QString m_databaseName;
    QString m_userName;
    bool m_remembered = false;
};
