#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

// One copy of the program at a time on an embedded catalogue: the embedded engine lets one process
// have the file, so a second copy could do nothing but fail on every action. The copy that holds
// the catalogue keeps a lock file beside it (a copy that was killed leaves a stale lock, which the
// next one takes over) and a local socket on which a later copy asks it to bring its window to the
// front.
class RunningCopy : public QObject {
    Q_OBJECT
public:
    // For the embedded catalogue file `databasePath`; `bringToFront` shows the main window when a
    // later copy asks.
    RunningCopy(const QString& databasePath, std::function<void()> bringToFront, QObject* parent = nullptr);
    ~RunningCopy() override;

    // What a copy that finds the catalogue held says.
    static QString heldText() { return QStringLiteral("Каталог уже открыт другой копией программы."); }

    // Takes the catalogue for this copy. False when another running copy has it. A lock that cannot be written at all
    // (a folder that is not writable), or a name that is no file (a device, a folder), takes nothing and gives true:
    // the engine then says what it says.
    bool take();
    // Asks the copy that holds the catalogue to bring its window to the front.
    void askHolderToComeForward() const;

private:
    void answer();

    QString m_databasePath;
    QString m_socketName;
    QLockFile m_lock;
    std::function<void()> m_bringToFront;
    std::unique_ptr<QLocalServer> m_server;
};
