#pragma once

#include "DatabaseError.h"

#include <firebird/Interface.h>

class TextCodec;

// A throwing status for one call sequence on the client API; turns the client's exception into
// the layer's DatabaseError with the server's own text.
class FirebirdStatus {
public:
    explicit FirebirdStatus(Firebird::IMaster* master) : m_master(master), m_status(master->getStatus()) {}
    ~FirebirdStatus() { m_status.dispose(); }
    FirebirdStatus(const FirebirdStatus&) = delete;
    FirebirdStatus& operator=(const FirebirdStatus&) = delete;

    Firebird::ThrowStatusWrapper* operator&() { return &m_status; }

    // Runs `call` and rethrows the client's error as DatabaseError.
    template <typename Call> auto run(Call&& call, const TextCodec* codec = nullptr) -> decltype(call()) {
        try {
            return call();
        } catch (const Firebird::FbException& error) {
            throw toError(m_master, error.getStatus(), codec);
        }
    }

    static DatabaseError toError(Firebird::IMaster* master, Firebird::IStatus* status, const TextCodec* codec);

private:
    Firebird::IMaster* m_master;
    Firebird::ThrowStatusWrapper m_status;
};
