/*
 * Attaches to a database and reads rows through Firebird's own interfaces, as a lower bound to
 * compare the program with. One attachment and one transaction are opened in the constructor,
 * shared by the fetches and closed in the destructor, while each fetch prepares and frees its own
 * statement. ThrowStatusWrapper turns a failed call into an exception, so the results are used
 * without checks.
 */
#include "ClientApiReference.h"

#include "FirebirdClient.h"

#include <firebird/Interface.h>
#include <limits>
#include <vector>

using namespace Firebird;

// Defined here so that users of the header need not include Firebird's interfaces.
struct ClientApiReference::Handles {
    IMaster* master = nullptr;
    IAttachment* attachment = nullptr;
    ITransaction* transaction = nullptr;
};

ClientApiReference::ClientApiReference(const ConnectionSettings& settings) : m_handles(new Handles) {
    m_handles->master = FirebirdClient::master();
    ThrowStatusWrapper status(m_handles->master->getStatus());
    IXpbBuilder* dpb = m_handles->master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, settings.userName.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_password, settings.password.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, settings.characterSet.toLatin1().constData());
    IProvider* provider = m_handles->master->getDispatcher();
    m_handles->attachment = provider->attachDatabase(&status, settings.databaseName.toUtf8().constData(),
                                                     dpb->getBufferLength(&status), dpb->getBuffer(&status));
    // An empty parameter block asks for the engine's default transaction.
    m_handles->transaction = m_handles->attachment->startTransaction(&status, 0, nullptr);
    provider->release();
    dpb->dispose();
    status.dispose();
}

ClientApiReference::~ClientApiReference() {
    ThrowStatusWrapper status(m_handles->master->getStatus());
    // The transaction must end before its attachment is detached; on success both calls also
    // release their interfaces.
    m_handles->transaction->commit(&status);
    m_handles->attachment->detach(&status);
    status.dispose();
    delete m_handles;
}

long long ClientApiReference::fetch(const QString& sql, long long maxRows) {
    ThrowStatusWrapper status(m_handles->master->getStatus());
    const QByteArray text = sql.toUtf8();
    // Length 0 means that the text ends at its null character, and 3 is the SQL dialect.
    IStatement* statement = m_handles->attachment->prepare(&status, m_handles->transaction, 0, text.constData(), 3,
                                                           IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* output = statement->getOutputMetadata(&status);
    // Sized for one whole row; the values stay in it undecoded.
    std::vector<unsigned char> buffer(output->getMessageLength(&status));
    IResultSet* cursor = statement->openCursor(&status, m_handles->transaction, nullptr, nullptr, output, 0);
    long long rows = 0;
    // The limit is tested first, so no row beyond maxRows is fetched. The end of the data returns
    // another code than RESULT_OK and stops the loop.
    while (rows < maxRows && cursor->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK)
        ++rows;
    cursor->close(&status);
    output->release();
    statement->free(&status);
    status.dispose();
    return rows;
}
