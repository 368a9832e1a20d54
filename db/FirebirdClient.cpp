#include "FirebirdClient.h"

#include "DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <firebird/Interface.h>

namespace {
using MasterEntry = Firebird::IMaster* (*)();

// The embedded engine keeps its lock files in /tmp/firebird, which the server package makes private
// to its own user. A user who cannot write there gets a folder of their own instead.
void useWritableLockFolder() {
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return;
    const QFileInfo shared(QStringLiteral("/tmp/firebird"));
    if (!shared.exists() || (shared.isDir() && shared.isWritable() && shared.isExecutable()))
        return;
    const QString own = QDir::tempPath() + QStringLiteral("/firebird-") + qEnvironmentVariable("USER", "user");
    QDir().mkpath(own);
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
}
} // namespace

Firebird::IMaster* FirebirdClient::master(const QString& libraryName) {
    static QHash<QString, Firebird::IMaster*> loaded;
    if (auto found = loaded.constFind(libraryName); found != loaded.constEnd())
        return found.value();

    useWritableLockFolder();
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

QFunctionPointer FirebirdClient::entryPoint(const char* name, const QString& libraryName) {
    master(libraryName);
    return QLibrary::resolve(libraryName, name);
}
