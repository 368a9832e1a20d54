#pragma once

#include "ConnectionSettings.h"

#include <QString>

// The connection settings in an INI file in the user's configuration folder, readable by its owner
// only (the file 0600 from its creation on, the folder 0700; wider ones are narrowed). The first start
// writes it with the delivered values, all but the password, which the program writes into no file: it
// is kept in the desktop's secret store (PasswordKeeper). A Password= that a user's file holds is still
// read, and used until it can be moved to the store.
class Configuration {
public:
    static QString filePath();
    // The embedded catalogue that the delivered configuration names.
    static QString deliveredDatabasePath();

    // Reads the settings from `path`, writing the delivered file first when there is none. When the
    // file cannot be read or written, or is no settings file, the delivered values are used, `problem`
    // says why, and an existing file is left as it is for the user to mend. Each value is checked
    // against its type and range: one that is not understood, a key that the program does not know and
    // a missing database name each get a line of `problem` that names the key, the value and what is
    // used instead; the file is not rewritten for them.
    static ConnectionSettings load(const QString& path, QString* problem);

    // Whether the file at `path` holds a password; removes it from the file (false when that failed).
    static bool holdsPassword(const QString& path);
    static bool removePassword(const QString& path);

    // The name of a WireCrypt level as the file spells it.
    static QString wireCryptName(ConnectionSettings::WireCrypt level);

    // Makes the folder at `path` (and its parents) or narrows it to its owner (0700); narrows the file at
    // `path` to its owner (0600). False when that failed.
    static bool makePrivateFolder(const QString& path);
    static bool makePrivateFile(const QString& path);

private:
    static ConnectionSettings delivered();
};
