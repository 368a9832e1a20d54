#pragma once

#include <QObject>

namespace Firebird {
class ITransaction;
}

class Connection;

// The one transaction of a run. It starts at the first open or execute, may be committed with
// retaining after each statement, and is committed when destroyed (rolled back if that fails).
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
    void commitRetaining();
    void rollback();
    // Commits, and rolls back without a word when the commit fails.
    void end();

    Firebird::ITransaction* handle() const { return m_handle; }

private:
    Connection* m_connection;
    Firebird::ITransaction* m_handle = nullptr;
};
