#pragma once

#include <QString>

struct ConnectionSettings {
    QString databaseName;
    QString userName;
    QString password;
    QString characterSet = QStringLiteral("WIN1251");
    int dialect = 3;
    bool loginPrompt = true;
};
