#pragma once

#include <QString>

namespace Firebird {
class IMaster;
}

// Loads Firebird's client library at run time, so that a machine without it gets a clear error
// instead of a loader failure at program start.
class FirebirdClient {
public:
    static constexpr const char* defaultLibrary = "libfbclient.so.2";

    // Returns the master interface of the loaded library, loading it on the first call.
    // Throws DatabaseError when the library or its entry point cannot be found.
    static Firebird::IMaster* master(const QString& libraryName = QString::fromLatin1(defaultLibrary));
};
