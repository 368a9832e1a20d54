#pragma once

#include "DatabaseError.h"

#include <firebird/Interface.h>

class Connection;
class TextCodec;

// A throwing status for one call sequence on the client API; turns the client's exception into
// the layer's DatabaseError with the server's own text.
class FirebirdStatus {
public:
    explicit FirebirdStatus(Firebird::IMaster* master) : m_master(master), m_status(master->getStatus()) {}
    // For calls on `connection`: its errors go through Connection::interpret(), which marks the
    // connection lost when they show it dead and explains what the user can do.
    explicit FirebirdStatus(Connection* connection);
    ~FirebirdStatus() { m_status.dispose(); }
    FirebirdStatus(const FirebirdStatus&) = delete;
    FirebirdStatus& operator=(const FirebirdStatus&) = delete;

    Firebird::ThrowStatusWrapper* operator&() { return &m_status; }

    // Runs `call` and rethrows the client's error as DatabaseError.
    template <typename Call> auto run(Call&& call, const TextCodec* codec = nullptr) -> decltype(call()) {
        try {
            return call();
        } catch (const Firebird::FbException& error) {
            throw failure(error.getStatus(), codec);
        }
    }

    static DatabaseError toError(Firebird::IMaster* master, Firebird::IStatus* status, const TextCodec* codec);
    // The isc_* codes of a status vector, outermost first.
    static QList<qint64> errorCodes(Firebird::IStatus* status);
    // The operating system's error numbers that a status vector carries (errno values).
    static QList<int> systemErrors(Firebird::IStatus* status);

private:
    DatabaseError failure(Firebird::IStatus* status, const TextCodec* codec) const;

    Firebird::IMaster* m_master;
    Connection* m_connection = nullptr;
    Firebird::ThrowStatusWrapper m_status;
};
