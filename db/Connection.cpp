#include "Connection.h"

#include "FirebirdClient.h"
#include "FirebirdStatus.h"
#include "Transaction.h"

#include <QFile>
#include <QScopeGuard>
#include <cstring>
#include <firebird/Interface.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

using namespace Firebird;

namespace {

// The codes by which the client says that an attachment is gone: the network or the server went
// away, or the server shut the attachment down (restarted, database shut down, attachment killed).
bool showsConnectionDead(const DatabaseError& error) {
    for (const qint64 code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                              isc_conn_lost, isc_att_shutdown, isc_shutdown, isc_bad_db_handle}) {
        if (error.hasCode(code))
            return true;
    }
    return false;
}

// A record that another transaction is changing, or changed while this one waited for it: Firebird 3
// says "deadlock" and "update conflicts with concurrent update" for both, and for a wait that ran out.
bool showsLockedRecord(const DatabaseError& error) {
    for (const qint64 code : {isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout}) {
        if (error.hasCode(code))
            return true;
    }
    return false;
}

struct DisposeBuilder {
    void operator()(IXpbBuilder* builder) const { builder->dispose(); }
};
struct ReleaseProvider {
    void operator()(IProvider* provider) const { provider->release(); }
};
using ParameterBlock = std::unique_ptr<IXpbBuilder, DisposeBuilder>;
using Provider = std::unique_ptr<IProvider, ReleaseProvider>;

// The database parameters that every attachment starts with: the file name in UTF-8 and the login.
ParameterBlock loginParameters(IMaster* master, FirebirdStatus& status, const QString& userName,
                               const QString& password) {
    ParameterBlock dpb(master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertTag(&status, isc_dpb_utf8_filename);
    dpb->insertString(&status, isc_dpb_user_name, userName.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_password, password.toUtf8().constData());
    return dpb;
}

// A file of this machine is opened by the embedded engine alone. Otherwise, when the engine refuses
// the file (one it may only read, say), the client tries a server on this machine's default port
// with the same login: a server that the settings never named, which may wait silently, and whose
// error would hide the engine's.
void insertEmbeddedOnly(FirebirdStatus& status, IXpbBuilder* dpb, const QString& databaseName) {
    if (!Connection::isServerName(databaseName))
        dpb->insertString(&status, isc_dpb_config, "Providers = Engine12");
}

// A link to a server carries the configured encryption level as the client's own configuration for
// this attachment; Firebird's client then refuses a server that cannot meet it. An embedded file has no link.
void insertWireCrypt(FirebirdStatus& status, IXpbBuilder* dpb, const ConnectionSettings& settings) {
    if (!Connection::isServerName(settings.databaseName))
        return;
    const char* level = "Required";
    if (settings.wireCrypt == ConnectionSettings::WireCrypt::Enabled)
        level = "Enabled";
    else if (settings.wireCrypt == ConnectionSettings::WireCrypt::Disabled)
        level = "Disabled";
    dpb->insertString(&status, isc_dpb_config, (QByteArray("WireCrypt = ") + level).constData());
}

} // namespace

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
    std::optional<LoginAnswer> prompted;
    if (!m_loginAfterLoss || !attachAgain(*m_loginAfterLoss))
        prompted = attachAfterLogin();
    m_loginAfterLoss.reset();
    if (prompted)
        emit loginAccepted(*prompted);
    if (!configuredRoleInEffect())
        emit roleNotInEffect(m_settings.role, m_loginInEffect.roleInEffect);
    if (m_restorePending) {
        m_restorePending = false;
        emit restored();
    }
}

std::optional<Connection::LoginAnswer> Connection::attachAfterLogin() {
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
        attach(userName, password, false);
        return answer;
    }
    attach(userName, password, false);
    return std::nullopt;
}

bool Connection::attachAgain(const LoginAnswer& login) {
    try {
        attach(login.userName, login.password, false);
        return true;
    } catch (const DatabaseError& error) {
        // Anything but a refused login (the server still down, say) is the next attempt's to try again.
        if (!error.hasCode(isc_login))
            throw;
        m_loginAfterLoss.reset();
        return false;
    }
}

void Connection::ensureOpen() {
    if (!isOpen())
        open();
}

// Firebird 3 attaches without a role, and without a word, when the configured one is not granted to
// the user or does not exist. SYSDBA has every right whatever the role, so for it nothing is lost.
bool Connection::configuredRoleInEffect() const {
    const QString configured = m_settings.role;
    if (configured.isEmpty() || m_loginInEffect.user.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0)
        return true;
    // A role name in double quotes is taken as written, any other in upper case.
    const bool quoted = configured.size() > 1 && configured.startsWith(u'"') && configured.endsWith(u'"');
    const QString name = quoted ? configured.mid(1, configured.size() - 2) : configured.toUpper();
    return m_loginInEffect.roleInEffect == name;
}

void Connection::readLoginInEffect() {
    FirebirdStatus status(m_master);
    const auto release = [](auto* object) { object->release(); };
    m_loginInEffect = {QString(), QString(), m_settings.role};
    status.run(
        [&] {
            callServer([&] {
                ITransaction* transaction = m_attachment->startTransaction(&status, 0, nullptr);
                std::unique_ptr<IStatement, decltype(release)> statement(
                    m_attachment->prepare(&status, transaction, 0,
                                          "select current_user, current_role from rdb$database", m_settings.dialect,
                                          IStatement::PREPARE_PREFETCH_METADATA),
                    release);
                std::unique_ptr<IMessageMetadata, decltype(release)> output(statement->getOutputMetadata(&status),
                                                                            release);
                std::vector<char> row(output->getMessageLength(&status));
                statement->execute(&status, transaction, nullptr, nullptr, output.get(), row.data());
                transaction->commit(&status);
                const auto text = [&](unsigned field) {
                    // Both are VARCHARs, which are never null.
                    const char* value = row.data() + output->getOffset(&status, field);
                    quint16 length = 0;
                    std::memcpy(&length, value, sizeof length);
                    return m_codec->decode(value + sizeof length, length).trimmed();
                };
                m_loginInEffect.user = text(0);
                m_loginInEffect.roleInEffect = text(1);
            });
        },
        m_codec.get());
}

void Connection::createDatabase() {
    close();
    attach(m_settings.userName, m_settings.password, true);
}

bool Connection::isServerName(const QString& databaseName) {
    if (databaseName.contains(QLatin1String("://")))
        return true;
    // A colon after a host, as the client reads the name; not one after a drive letter, nor one inside
    // a local path.
    const qsizetype colon = databaseName.indexOf(u':');
    return colon > 1 && !databaseName.startsWith(u'/');
}

void Connection::setForcedWrites(const ConnectionSettings& settings, bool forced) {
    IMaster* master = FirebirdClient::master();
    FirebirdStatus status(master);
    status.run([&] {
        const ParameterBlock dpb = loginParameters(master, status, settings.userName, settings.password);
        dpb->insertInt(&status, isc_dpb_force_write, forced ? 1 : 0);
        insertEmbeddedOnly(status, dpb.get(), settings.databaseName);
        insertWireCrypt(status, dpb.get(), settings);
        const Provider provider(master->getDispatcher());
        provider
            ->attachDatabase(&status, settings.databaseName.toUtf8().constData(), dpb->getBufferLength(&status),
                             dpb->getBuffer(&status))
            ->detach(&status);
    });
}

namespace {

// An attachment being made on a worker thread. The wait for it may be given up while the client
// library still waits on a silent server; the attachment that it makes after that is let go.
struct PendingAttachment {
    std::mutex mutex;
    IAttachment* attachment = nullptr;
    bool abandoned = false;

    void take(IAttachment* made) {
        const std::lock_guard lock(mutex);
        if (abandoned)
            made->release();
        else
            attachment = made;
    }
    void abandon() {
        const std::lock_guard lock(mutex);
        abandoned = true;
        if (attachment)
            attachment->release();
        attachment = nullptr;
    }
};

} // namespace

void Connection::attach(const QString& userName, const QString& password, bool create) {
    FirebirdStatus status(m_master);
    ParameterBlock dpb;
    const bool onServer = isServerName(m_settings.databaseName);
    try {
        status.run(
            [&] {
                dpb = loginParameters(m_master, status, userName, password);
                dpb->insertString(&status, isc_dpb_lc_ctype, m_settings.characterSet.toLatin1().constData());
                dpb->insertInt(&status, isc_dpb_sql_dialect, m_settings.dialect);
                insertWireCrypt(status, dpb.get(), m_settings);
                if (!m_settings.role.isEmpty())
                    dpb->insertString(&status, isc_dpb_sql_role_name, m_settings.role.toUtf8().constData());
                insertEmbeddedOnly(status, dpb.get(), m_settings.databaseName);
                if (create) {
                    dpb->insertInt(&status, isc_dpb_page_size, 8192);
                    dpb->insertString(&status, isc_dpb_set_db_charset, "WIN1251");
                }
                // The client's own bound on the connect, a second after the program's own, so that the
                // worker below also ends by itself.
                if (onServer)
                    dpb->insertInt(&status, isc_dpb_connect_timeout, m_settings.networkTimeout + 1);
            },
            m_codec.get());
        const auto* bytes = dpb->getBuffer(&status);
        const std::vector<unsigned char> parameters(bytes, bytes + dpb->getBufferLength(&status));
        const QByteArray name = m_settings.databaseName.toUtf8();
        auto pending = std::make_shared<PendingAttachment>();
        // Owns all it uses: on a silent server it may outlive the wait for it.
        const auto attachNow = [master = m_master, pending, parameters, name, create] {
            const Provider provider(master->getDispatcher());
            ThrowStatusWrapper status(master->getStatus());
            const auto dispose = qScopeGuard([&status] { status.dispose(); });
            const auto length = static_cast<unsigned>(parameters.size());
            pending->take(create ? provider->createDatabase(&status, name.constData(), length, parameters.data())
                                 : provider->attachDatabase(&status, name.constData(), length, parameters.data()));
        };
        try {
            status.run(
                [&] {
                    if (onServer)
                        ServerCall::run(nullptr, networkTimeout(), attachNow);
                    else
                        attachNow();
                },
                m_codec.get());
        } catch (const ServerCall::GivenUp& given) {
            pending->abandon();
            throw ErrorExplanation::withSentence(
                ErrorExplanation::sentence(DatabaseError(QString(), {isc_network_error})),
                FirebirdStatus::givenUpError(given));
        }
        m_attachment = pending->attachment;
    } catch (const DatabaseError& error) {
        // Creating the catalogue has its own failures, which these sentences would misname.
        if (create)
            throw;
        // Before an attachment exists, the one right refused is that to write the file: the engine
        // could open it only for reading.
        if (error.hasCode(isc_no_priv))
            throw ErrorExplanation::withSentence(QStringLiteral("Файл базы данных нельзя записать: он на диске только "
                                                                "для чтения, или у программы нет права записи в него."),
                                                 error);
        throw ErrorExplanation::explained(error);
    }
    m_login = LoginAnswer{userName, password};
    m_fileOpened = isServerName(m_settings.databaseName) ? std::nullopt : identityOf(m_settings.databaseName);
    m_fileOutOfPlace = false;
    if (!create) {
        try {
            readLoginInEffect();
        } catch (const DatabaseError&) {
            close();
            throw;
        } catch (const ServerCall::GivenUp& given) {
            letGo();
            throw ErrorExplanation::withSentence(
                ErrorExplanation::sentence(DatabaseError(QString(), {isc_network_error})),
                FirebirdStatus::givenUpError(given));
        }
    }
}

std::optional<Connection::FileIdentity> Connection::identityOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

void Connection::requireFileInPlace() {
    if (!isOpen() || !m_fileOpened)
        return;
    if (!m_fileOutOfPlace && identityOf(m_settings.databaseName) == m_fileOpened)
        return;
    m_fileOutOfPlace = true;
    throw DatabaseError(QStringLiteral("Файла каталога %1 больше нет на месте: его удалили или заменили другим, пока "
                                       "программа работала, и изменения в него сохранить нельзя.")
                            .arg(m_settings.databaseName));
}

void Connection::callServer(const std::function<void()>& call, std::chrono::milliseconds limit) const {
    if (!m_attachment || !isServerName(m_settings.databaseName)) {
        call();
        return;
    }
    ServerCall::run(m_attachment, std::min(limit, networkTimeout()), call);
}

DatabaseError Connection::interpret(const DatabaseError& error) {
    if (isOpen() && showsConnectionDead(error)) {
        markLost();
        return ErrorExplanation::withSentence(
            m_nextActionReattaches
                ? QStringLiteral("Соединение с базой данных потеряно. Следующее действие откроет его снова.")
                : QStringLiteral("Соединение с базой данных потеряно."),
            error);
    }
    if (showsLockedRecord(error)) {
        const QString wait = m_settings.lockTimeout > 0
                                 ? QStringLiteral("; её ждут не дольше %1 с").arg(m_settings.lockTimeout)
                                 : QString();
        return ErrorExplanation::withSentence(
            QStringLiteral("Запись изменяет другой пользователь%1. Повторите действие, когда он сохранит изменения.")
                .arg(wait),
            error);
    }
    return ErrorExplanation::explained(error, m_loginInEffect);
}

void Connection::markLost() {
    if (!m_attachment)
        return;
    const std::optional<LoginAnswer> login = m_login;
    // A detach would only wait on a server that is not there.
    letGo();
    m_loginAfterLoss = login;
    m_restorePending = true;
    emit lost();
}

void Connection::letGo() {
    if (!m_attachment)
        return;
    if (m_transaction)
        m_transaction->abandon();
    m_attachment->release();
    m_attachment = nullptr;
    m_login.reset();
}

void Connection::close() {
    m_loginAfterLoss.reset();
    m_restorePending = false;
    if (!m_attachment)
        return;
    if (m_transaction && m_transaction->isActive())
        m_transaction->end();
    if (!m_attachment)
        return;
    FirebirdStatus status(m_master);
    // A detached attachment is released by the client; what remains of one that failed to detach, or
    // whose server stayed silent, is released here.
    bool detached = false;
    try {
        callServer(
            [&] {
                try {
                    m_attachment->detach(&status);
                    detached = true;
                } catch (const FbException&) {
                    // The attachment is gone either way.
                }
            },
            endLimit);
    } catch (const ServerCall::GivenUp&) {
        // Its link is closed already.
    }
    if (!detached)
        m_attachment->release();
    m_attachment = nullptr;
    m_login.reset();
}
