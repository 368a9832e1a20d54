#include "RunningCopy.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace {

// The catalogue named the same however the path is spelled (a link, "..", a relative path).
QString catalogueKey(const QString& databasePath) {
    const QFileInfo file(databasePath);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? file.absoluteFilePath() : canonical;
}

constexpr char comeForward[] = "come forward\n";

} // namespace

RunningCopy::RunningCopy(const QString& databasePath, std::function<void()> bringToFront, QObject* parent)
    : QObject(parent), m_databasePath(databasePath),
      m_socketName(QStringLiteral("superheroes-%1-%2")
                       .arg(::getuid())
                       .arg(QString::fromLatin1(
                           QCryptographicHash::hash(catalogueKey(databasePath).toUtf8(), QCryptographicHash::Sha256)
                               .toHex()
                               .left(32)))),
      m_lock(catalogueKey(databasePath) + QStringLiteral(".lock")), m_bringToFront(std::move(bringToFront)) {
    // A lock is stale only when its process is gone, never by its age: a copy may run for days.
    m_lock.setStaleLockTime(0);
}

RunningCopy::~RunningCopy() = default;

bool RunningCopy::take() {
    // A device or a folder is no catalogue that a copy could hold, and no lock is put beside it.
    const QFileInfo catalogue(m_databasePath);
    if (catalogue.exists() && !catalogue.isFile())
        return true;
    if (!m_lock.tryLock(0))
        return m_lock.error() != QLockFile::LockFailedError;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that was killed: the lock says that no copy serves it.
    QLocalServer::removeServer(m_socketName);
    connect(m_server.get(), &QLocalServer::newConnection, this, &RunningCopy::answer);
    // Without the socket this copy still holds the catalogue; a later one just cannot call it forward.
    m_server->listen(m_socketName);
    return true;
}

void RunningCopy::askHolderToComeForward() const {
    QLocalSocket socket;
    socket.connectToServer(m_socketName);
    if (!socket.waitForConnected(1000))
        return;
    socket.write(comeForward);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
}

void RunningCopy::answer() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readRequest = [this, socket] {
            if (socket->canReadLine() && socket->readLine() == comeForward && m_bringToFront)
                m_bringToFront();
        };
        connect(socket, &QLocalSocket::readyRead, this, readRequest);
        // What came with the connection itself signals no more.
        readRequest();
    }
}
