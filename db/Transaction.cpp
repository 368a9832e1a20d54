#include "Transaction.h"

#include "Connection.h"
#include "FirebirdStatus.h"

using namespace Firebird;

Transaction::Transaction(Connection* connection, QObject* parent) : QObject(parent), m_connection(connection) {
    connection->registerTransaction(this);
}

Transaction::~Transaction() {
    end();
    m_connection->registerTransaction(nullptr);
}

void Transaction::ensureStarted() {
    if (!isActive())
        start();
}

void Transaction::start() {
    if (isActive())
        return;
    m_connection->ensureOpen();
    FirebirdStatus status(m_connection->master());
    m_handle = status.run([&] { return m_connection->attachment()->startTransaction(&status, 0, nullptr); },
                          &m_connection->codec());
}

void Transaction::commit() {
    if (!isActive())
        return;
    FirebirdStatus status(m_connection->master());
    status.run([&] { m_handle->commit(&status); }, &m_connection->codec());
    m_handle = nullptr;
}

void Transaction::commitRetaining() {
    if (!isActive())
        return;
    FirebirdStatus status(m_connection->master());
    status.run([&] { m_handle->commitRetaining(&status); }, &m_connection->codec());
}

void Transaction::rollback() {
    if (!isActive())
        return;
    FirebirdStatus status(m_connection->master());
    status.run([&] { m_handle->rollback(&status); }, &m_connection->codec());
    m_handle = nullptr;
}

void Transaction::end() {
    if (!isActive())
        return;
    FirebirdStatus status(m_connection->master());
    try {
        m_handle->commit(&status);
    } catch (const FbException&) {
        // A failed commit at the end is undone without a word, as the program end requires.
        try {
            m_handle->rollback(&status);
        } catch (const FbException&) {
            m_handle->release();
        }
    }
    m_handle = nullptr;
}
