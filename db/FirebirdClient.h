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

    // Once a program attaches, the library catches SIGINT and SIGTERM itself and shuts its engine down,
    // after which every database call fails with "connection shutdown". A program that ends through its
    // own handler for these signals refuses that shutdown (and accepts every other) while this is on.
    // Does nothing without the library: start-up reports it missing.
    static void refuseShutdownOnSignal(bool refuse);

private:
    // An entry point of the library's ISC API, for what the object interfaces do not offer; null when
    // the library has none. Loads the library as master() does; throws as it does.
    static QFunctionPointer entryPoint(const char* name,
                                       const QString& libraryName = QString::fromLatin1(defaultLibrary));
};
