#pragma once

#include <QString>

// The passwords of catalogues in the desktop's secret store (Secret Service: GNOME Keyring, KWallet),
// through QtKeychain, one for each database name and user name. Nothing is ever written to a file:
// QtKeychain's insecure fallback stays off. Each call waits for the store's answer in a local event loop.
class PasswordStore {
public:
    enum class Outcome {
        Done,
        // Read: no password is kept for that database and user (also what a locked store answers).
        NotFound,
        // Write or remove: the store is there but locked, and it was not unlocked.
        Locked,
        // No secret store runs (no session bus, or no Secret Service on it), or a write found no keyring to
        // keep it in (one never set up, with nobody there to set it up).
        NoStore,
    };
    struct Reading {
        Outcome outcome;
        QString password;
    };

    static Reading read(const QString& databaseName, const QString& userName);
    static Outcome write(const QString& databaseName, const QString& userName, const QString& password);
    // Done also when there was nothing to remove.
    static Outcome remove(const QString& databaseName, const QString& userName);
};
