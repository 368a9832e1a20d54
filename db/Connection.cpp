#include "Connection.h"

#include "FirebirdClient.h"
#include "FirebirdStatus.h"
#include "Transaction.h"

#include <firebird/Interface.h>

using namespace Firebird;

Connection::Connection(QObject* parent) : QObject(parent), m_codec(std::make_unique<TextCodec>()) {
    // The client library is loaded when the connection is created, as the program's start-up expects.
    m_master = FirebirdClient::master();
}

Connection::~Connection() {
    close();
}

void Connection::setSettings(const ConnectionSettings& settings) {
    m_settings = settings;
    m_codec = std::make_unique<TextCodec>(settings.characterSet);
}

IUtil* Connection::util() const {
    return m_master->getUtilInterface();
}

void Connection::open() {
    if (isOpen())
        return;
    QString userName = m_settings.userName;
    QString password = m_settings.password;
    if (m_settings.loginPrompt && m_loginPrompt) {
        const std::optional<LoginAnswer> answer = m_loginPrompt(m_settings.databaseName, userName);
        if (!answer)
            throw DatabaseError(QString::fromLatin1(cancelledText));
        userName = answer->userName;
        // An empty password box keeps the configured password.
        if (!answer->password.isEmpty())
            password = answer->password;
    }
    attach(userName, password, false);
}

void Connection::ensureOpen() {
    if (!isOpen())
        open();
}

void Connection::createDatabase() {
    close();
    attach(m_settings.userName, m_settings.password, true);
}

void Connection::attach(const QString& userName, const QString& password, bool create) {
    FirebirdStatus status(m_master);
    IXpbBuilder* dpb = nullptr;
    IProvider* provider = nullptr;
    status.run(
        [&] {
            dpb = util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
            dpb->insertTag(&status, isc_dpb_utf8_filename);
            dpb->insertString(&status, isc_dpb_user_name, userName.toUtf8().constData());
            dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
            dpb->insertString(&status, isc_dpb_lc_ctype, m_settings.characterSet.toLatin1().constData());
            dpb->insertInt(&status, isc_dpb_sql_dialect, m_settings.dialect);
            if (create) {
                dpb->insertInt(&status, isc_dpb_page_size, 8192);
                dpb->insertString(&status, isc_dpb_set_db_charset, "WIN1251");
            }
            provider = m_master->getDispatcher();
            const QByteArray name = m_settings.databaseName.toUtf8();
            m_attachment = create ? provider->createDatabase(&status, name.constData(), dpb->getBufferLength(&status),
                                                             dpb->getBuffer(&status))
                                  : provider->attachDatabase(&status, name.constData(), dpb->getBufferLength(&status),
                                                             dpb->getBuffer(&status));
        },
        m_codec.get());
    if (provider)
        provider->release();
    if (dpb)
        dpb->dispose();
}

void Connection::close() {
    if (!m_attachment)
        return;
    if (m_transaction && m_transaction->isActive())
        m_transaction->end();
    FirebirdStatus status(m_master);
    try {
        m_attachment->detach(&status);
    } catch (const FbException&) {
        // The attachment is gone either way; what remains of it is released below.
        m_attachment->release();
    }
    m_attachment = nullptr;
}
