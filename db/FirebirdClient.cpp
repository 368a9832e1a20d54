#include "FirebirdClient.h"

#include "DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <firebird/Interface.h>
#include <ibase.h>

namespace {
using MasterEntry = Firebird::IMaster* (*)();
using ShutdownCallbackEntry = ISC_STATUS (*)(ISC_STATUS*, FB_SHUTDOWN_CALLBACK, int, void*);

int refuseSignalShutdown(const int reason, int, void*) {
    // Non-zero refuses the shutdown.
    return reason == fb_shutrsn_signal ? 1 : 0;
}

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

void FirebirdClient::refuseShutdownOnSignal(bool refuse) {
    try {
        const auto entry = reinterpret_cast<ShutdownCallbackEntry>(entryPoint("fb_shutdown_callback"));
        if (!entry)
            return;
        ISC_STATUS_ARRAY status;
        // A mask of 0 takes the callback off the library's list.
        entry(status, refuseSignalShutdown, refuse ? fb_shut_confirmation : 0, nullptr);
    } catch (const DatabaseError&) {
        // Without the client library there is no engine to keep running.
    }
}
