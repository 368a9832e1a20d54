#pragma once

#include "Connection.h"

#include <QString>
#include <exception>
#include <optional>

// What the data module needs of the program's windows, handed to it by the program (as the dialog seam
// is), so that the module itself knows only the data layer. The module owns its host: what the host
// installs for the user to see (the wait cursor, the progress of long reads) lasts as long as the module.
class DataModuleHost {
public:
    virtual ~DataModuleHost() = default;

    // The login before the connection attaches; nothing when cancelled.
    virtual std::optional<Connection::LoginAnswer> login(const QString& databaseName, const QString& userName) = 0;
    // The database accepted the login that the last login() answered.
    virtual void loginAccepted(const QString& databaseName, const Connection::LoginAnswer& answer) = 0;
    // A plain message: the role from the settings is not in effect.
    virtual void message(const QString& text) = 0;
    // An error of an action that no window handler started (opening the shared queries again after a
    // lost connection came back).
    virtual void reportError(const std::exception& error) = 0;
};
