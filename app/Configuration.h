#pragma once

#include "ConnectionSettings.h"

#include <QString>

// The connection settings in an INI file in the user's configuration folder, readable by its owner
// only. The first start writes it with the delivered values.
class Configuration {
public:
    static QString filePath();
    // The embedded catalogue that the delivered configuration names.
    static QString deliveredDatabasePath();

    // Reads the settings from `path`, writing the delivered file first when there is none. When the
    // file cannot be read or written, the delivered values are used and `problem` says why.
    static ConnectionSettings load(const QString& path, QString* problem);

private:
    static ConnectionSettings delivered();
};
