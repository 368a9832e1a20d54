#pragma once

#include "ConnectionSettings.h"

#include <QString>

// The connection settings in an INI file in the user's configuration folder, readable by its owner
// only (the file 0600 from its creation on, the folder 0700; wider ones are narrowed). The first start
// writes it with the delivered values.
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

private:
    static ConnectionSettings delivered();
};
