/*
 * Turns a failed client call into a DatabaseError: the status vector is rendered as text, and its
 * isc_* codes and errno values are picked out beside it. With a connection, calls run through its
 * callServer() and their errors pass through its interpret(); without one, the plain error goes to
 * the caller.
 */
#include "FirebirdStatus.h"

#include "Connection.h"
#include "TextCodec.h"

FirebirdStatus::FirebirdStatus(Connection* connection)
    : m_master(connection->master()), m_connection(connection), m_status(m_master->getStatus()) {}

DatabaseError FirebirdStatus::toError(Firebird::IMaster* master, Firebird::IStatus* status, const TextCodec* codec) {
    char buffer[2048];
    const unsigned length = master->getUtilInterface()->formatStatus(buffer, sizeof buffer, status);
    const QString text = codec ? codec->decode(buffer, length) : QString::fromLocal8Bit(buffer, length);
    return DatabaseError(text.trimmed(), errorCodes(status), systemErrors(status));
}

// The vector is a run of tagged items, closed by isc_arg_end. Most take two slots, tag and value,
// but isc_arg_cstring takes three: tag, length and pointer. A step of two there would read the
// pointer as a tag.
QList<qint64> FirebirdStatus::errorCodes(Firebird::IStatus* status) {
    QList<qint64> codes;
    for (const intptr_t* item = status->getErrors(); *item != isc_arg_end;) {
        switch (*item) {
        case isc_arg_gds:
            codes.append(item[1]);
            item += 2;
            break;
        case isc_arg_cstring:
            item += 3;
            break;
        default:
            item += 2;
            break;
        }
    }
    return codes;
}

QList<int> FirebirdStatus::systemErrors(Firebird::IStatus* status) {
    QList<int> numbers;
    for (const intptr_t* item = status->getErrors(); *item != isc_arg_end;) {
        if (*item == isc_arg_unix)
            numbers.append(static_cast<int>(item[1]));
        item += *item == isc_arg_cstring ? 3 : 2;
    }
    return numbers;
}

void FirebirdStatus::callOnConnection(const std::function<void()>& call) const {
    m_connection->callServer(call);
}

DatabaseError FirebirdStatus::givenUpError(const ServerCall::GivenUp& given) {
    const QString text = given.byUser
                             ? QStringLiteral("Ожидание ответа сервера прервано.")
                             : QStringLiteral("Сервер не ответил за %1 с.")
                                   .arg(std::chrono::duration_cast<std::chrono::seconds>(given.timeout).count());
    // Carrying the code of a failed network read lets interpret() judge a silent server by the
    // same code as a broken link.
    return DatabaseError(text, {isc_net_read_err});
}

DatabaseError FirebirdStatus::givenUp(const ServerCall::GivenUp& given) const {
    return m_connection->interpret(givenUpError(given));
}

DatabaseError FirebirdStatus::failure(Firebird::IStatus* status, const TextCodec* codec) const {
    if (!m_connection)
        return toError(m_master, status, codec);
    return m_connection->interpret(toError(m_master, status, codec ? codec : &m_connection->codec()));
}
