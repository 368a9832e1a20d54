#pragma once

#include <QString>

struct ConnectionSettings {
    // What a connection to a server asks of the link's encryption (Firebird's WireCrypt): Required refuses a
    // server that does not encrypt, Enabled encrypts when the server can, Disabled never does. An embedded
    // catalogue has no link.
    enum class WireCrypt { Required, Enabled, Disabled };

    QString databaseName;
    QString userName;
    QString password;
    QString characterSet = QStringLiteral("WIN1251");
    int dialect = 3;
    bool loginPrompt = true;
    // The SQL role to connect with (the catalogue defines CATALOGUE_READER and CATALOGUE_EDITOR);
    // empty connects without one.
    QString role;
    // Seconds a statement waits for a record that another user is changing before it fails;
    // 0 or less fails at once.
    int lockTimeout = 5;
    // Seconds that a database server may stay silent before the link to it is taken as lost.
    int networkTimeout = 20;
    WireCrypt wireCrypt = WireCrypt::Required;
};
