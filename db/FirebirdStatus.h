#pragma once

#include "DatabaseError.h"
#include "ServerCall.h"

#include <firebird/Interface.h>
#include <functional>
#include <optional>
#include <type_traits>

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

    // Runs `call` and rethrows the client's error as DatabaseError. On a connection to a server the
    // call waits no longer than the network timeout (Connection::callServer); a wait given up ends in
    // the error of a lost connection.
    template <typename Call> auto run(Call&& call, const TextCodec* codec = nullptr) -> decltype(call()) {
        using Result = decltype(call());
        try {
            if (!m_connection)
                return call();
            if constexpr (std::is_void_v<Result>) {
                callOnConnection(call);
            } else {
                std::optional<Result> result;
                callOnConnection([&] { result.emplace(call()); });
                return std::move(*result);
            }
        } catch (const Firebird::FbException& error) {
            throw failure(error.getStatus(), codec);
        } catch (const ServerCall::GivenUp& given) {
            // Without a connection the caller knows best what a wait given up means.
            if (!m_connection)
                throw;
            throw givenUp(given);
        }
    }

    static DatabaseError toError(Firebird::IMaster* master, Firebird::IStatus* status, const TextCodec* codec);
    // The isc_* codes of a status vector, outermost first.
    static QList<qint64> errorCodes(Firebird::IStatus* status);
    // The operating system's error numbers that a status vector carries (errno values).
    static QList<int> systemErrors(Firebird::IStatus* status);

    // The error of a call to a server that was given up: the link counts as lost.
    static DatabaseError givenUpError(const ServerCall::GivenUp& given);

private:
    void callOnConnection(const std::function<void()>& call) const;
    DatabaseError givenUp(const ServerCall::GivenUp& given) const;
    DatabaseError failure(Firebird::IStatus* status, const TextCodec* codec) const;

    Firebird::IMaster* m_master;
    Connection* m_connection = nullptr;
    Firebird::ThrowStatusWrapper m_status;
};
