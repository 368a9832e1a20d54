#include "FirebirdClient.h"

#include "DatabaseError.h"

#include <QHash>
#include <QLibrary>
#include <firebird/Interface.h>

namespace {
using MasterEntry = Firebird::IMaster* (*)();
}

Firebird::IMaster* FirebirdClient::master(const QString& libraryName) {
    static QHash<QString, Firebird::IMaster*> loaded;
    if (auto found = loaded.constFind(libraryName); found != loaded.constEnd())
        return found.value();

    QLibrary library(libraryName);
    auto entry = reinterpret_cast<MasterEntry>(library.resolve("fb_get_master_interface"));
    if (!entry) {
        throw DatabaseError(QStringLiteral("Firebird library %1 not found in the path. Please install Firebird "
                                           "(Debian package libfbclient2) to use this functionality")
                                .arg(libraryName));
    }
    // The client stays loaded for the life of the process: its interfaces outlive any one connection.
    Firebird::IMaster* master = entry();
    loaded.insert(libraryName, master);
    return master;
}
