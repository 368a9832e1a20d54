#pragma once

#include <QObject>

namespace Firebird {
class ITransaction;
}

class Connection;

// The one transaction of a run. It starts at the first open or execute, may be committed with
// retaining after each statement, and is committed when destroyed (rolled back if that fails).
// It reads committed data (the latest committed version of a record, without waiting for writers)
// and waits for a record that another transaction is changing at most the connection's lock timeout:
// a statement that failed on such a record succeeds when run again once the other user has committed,
// where a snapshot would keep seeing the record as it was and fail for as long as the program runs.
class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Connection* connection, QObject* parent = nullptr);
    ~Transaction() override;

    Connection* connection() const { return m_connection; }
    bool isActive() const { return m_handle != nullptr; }

    // Connects first when needed; throws DatabaseError.
    void ensureStarted();
    void start();
    void commit();
    // Stores the work since the last commit, the transaction and its open cursors going on. When the
    // database refuses (a change it checks only at commit, a full disk) or its file is no longer in
    // place, the work is undone and the error says that it was not stored.
    void commitRetaining();
    void rollback();
    // Commits, and rolls back without a word when the commit fails. On a server that stays silent
    // longer than the program may wait at its end (Connection::endLimit) the connection is let go
    // (Connection::letGo()) and the server rolls the transaction back once it notices.
    void end();
    // Lets go of the transaction of a dead attachment without asking the server.
    void abandon();

    Firebird::ITransaction* handle() const { return m_handle; }

private:
    // Rolls back the work since the last commit, keeping the transaction; when even that fails, the
    // attachment is let go as lost, so that the work can never be committed.
    void undoUncommitted();

    Connection* m_connection;
    Firebird::ITransaction* m_handle = nullptr;
};
