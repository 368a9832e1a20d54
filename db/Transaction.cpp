#include "Transaction.h"

#include "Connection.h"
#include "ErrorExplanation.h"
#include "FirebirdStatus.h"

#include <memory>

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
    FirebirdStatus status(m_connection);
    const auto dispose = [](IXpbBuilder* builder) { builder->dispose(); };
    // Held outside the lambda, so the builder is disposed of even when a call inside throws, and
    // only after startTransaction() has read its buffer.
    std::unique_ptr<IXpbBuilder, decltype(dispose)> tpb(nullptr, dispose);
    m_handle = status.run([&] {
        tpb.reset(m_connection->util()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        // Reads see the latest committed version of a record, even while another transaction has
        // an uncommitted change to it.
        tpb->insertTag(&status, isc_tpb_rec_version);
        const int lockTimeout = m_connection->settings().lockTimeout;
        // With 10, a lock conflict waits up to 10 seconds; with 0 or less it fails at once.
        if (lockTimeout > 0) {
            tpb->insertTag(&status, isc_tpb_wait);
            tpb->insertInt(&status, isc_tpb_lock_timeout, lockTimeout);
        } else {
            tpb->insertTag(&status, isc_tpb_nowait);
        }
        return m_connection->attachment()->startTransaction(&status, tpb->getBufferLength(&status),
                                                            tpb->getBuffer(&status));
    });
}

void Transaction::commit() {
    if (!isActive())
        return;
    FirebirdStatus status(m_connection);
    status.run([&] { m_handle->commit(&status); });
    // Reached only when run() returns: if it throws, the handle stays and rollback() can still be
    // called.
    m_handle = nullptr;
}

void Transaction::commitRetaining() {
    if (!isActive())
        return;
    try {
        m_connection->requireFileInPlace();
        FirebirdStatus status(m_connection);
        status.run([&] { m_handle->commitRetaining(&status); });
    } catch (const DatabaseError& error) {
        // A lost attachment has let go of the transaction: whether the server stored the work is
        // not known here, and the error says what happened.
        if (!isActive())
            throw;
        // Work left in the transaction would be stored with the next commit that succeeds.
        undoUncommitted();
        throw ErrorExplanation::withSentence(QStringLiteral("Изменения не сохранены: они отменены."), error);
    }
}

void Transaction::undoUncommitted() {
    FirebirdStatus status(m_connection->master());
    try {
        m_connection->callServer([&] { m_handle->rollbackRetaining(&status); });
    } catch (const FbException&) {
        // Without a rollback the transaction is never committed: the server undoes it when the
        // attachment ends.
        abandon();
        m_connection->markLost();
    } catch (const ServerCall::GivenUp&) {
        // A server gone silent: its link is closed already, and it undoes the work when it notices.
        abandon();
        m_connection->markLost();
    }
}

void Transaction::rollback() {
    if (!isActive())
        return;
    FirebirdStatus status(m_connection);
    status.run([&] { m_handle->rollback(&status); });
    m_handle = nullptr;
}

void Transaction::end() {
    if (!isActive())
        return;
    FirebirdStatus status(m_connection->master());
    // A transaction that commits or rolls back is released by the client; one that does neither is not.
    bool ended = false;
    bool linkClosed = false;
    try {
        m_connection->callServer(
            [&] {
                try {
                    m_handle->commit(&status);
                    ended = true;
                } catch (const FbException&) {
                    // A failed commit at the end is undone without a word, as the program end requires.
                    try {
                        m_handle->rollback(&status);
                        ended = true;
                    } catch (const FbException&) {
                    }
                }
            },
            Connection::endLimit);
    } catch (const ServerCall::GivenUp&) {
        // The server rolls the transaction back once it notices the link closed.
        linkClosed = true;
    }
    if (!ended)
        m_handle->release();
    m_handle = nullptr;
    if (linkClosed)
        m_connection->letGo();
}

void Transaction::abandon() {
    if (!isActive())
        return;
    // Neither commit nor rollback is called; only the reference is given up.
    m_handle->release();
    m_handle = nullptr;
}
