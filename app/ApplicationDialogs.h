#pragma once

#include "QtDialogs.h"

// The real dialogs with the program's own login dialog.
class ApplicationDialogs : public QtDialogs {
public:
    std::optional<Connection::LoginAnswer> login(const QString& databaseName, const QString& userName,
                                                 PasswordMemory memory) override;
};
