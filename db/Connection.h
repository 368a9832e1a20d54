#pragma once

#include "ConnectionSettings.h"
#include "DatabaseError.h"
#include "ErrorExplanation.h"
#include "TextCodec.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Firebird {
class IMaster;
class IAttachment;
class IUtil;
} // namespace Firebird

class Transaction;

// The one attachment to a catalogue database. Connecting asks the login prompt first when the
// settings say so; a cancelled prompt fails with the same text as a refused attempt would carry.
// An attachment found dead (server stopped, network gone, attachment killed) is let go: the error
// that showed it says so once, and the next open() attaches again with the user name and password
// that worked, asking the login prompt only when the server refuses them.
class Connection : public QObject {
    Q_OBJECT
public:
    struct LoginAnswer {
        QString userName;
        QString password;
        // Whether the user asked that the password be kept for the next start; the connection leaves
        // that to whoever keeps passwords (loginAccepted()).
        bool rememberPassword = false;
    };
    // Returns no answer when the user cancels.
    using LoginPrompt = std::function<std::optional<LoginAnswer>(const QString& databaseName, const QString& userName)>;

    static constexpr const char* cancelledText = "Operation cancelled at user's request";
    // The longest the program waits for a silent server when it ends: for the final commit, for the detach.
    // Under 5 s, so that the rest of the shutdown still fits in them.
    static constexpr std::chrono::milliseconds endLimit{4000};

    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void setSettings(const ConnectionSettings& settings);
    const ConnectionSettings& settings() const { return m_settings; }
    void setLoginPrompt(LoginPrompt prompt) { m_loginPrompt = std::move(prompt); }
    // Whether a lost link's message tells the user that the next action attaches again: not for a run
    // that ends with its one action.
    void setNextActionReattaches(bool reattaches) { m_nextActionReattaches = reattaches; }

    // Attaches (after the login prompt when enabled, unless attaching again after a loss); throws
    // DatabaseError.
    void open();
    void ensureOpen();
    // Commits an active transaction of this connection first (rolls it back when that fails).
    void close();
    bool isOpen() const { return m_attachment != nullptr; }

    // Creates the database file named by the settings and leaves the connection open on it.
    void createDatabase();
    // Sets whether every commit to the database file named by `settings` reaches the disk before it
    // returns: the mode belongs to the file, and an attachment that asks for one sets it.
    static void setForcedWrites(const ConnectionSettings& settings, bool forced);
    // Whether a database name names a database on a server ("host:path", "host/port:path",
    // "inet://host/path") rather than a file of this machine.
    static bool isServerName(const QString& databaseName);

    void registerTransaction(Transaction* transaction) { m_transaction = transaction; }

    // Throws DatabaseError when the path of a catalogue file that this connection opened no longer
    // names that file (deleted, or replaced by another): the engine would store into a file that no
    // one sees again. Once found, every later call throws too. Does nothing for a server's database.
    void requireFileInPlace();

    // The error of a call on this connection as the user reads it. One that shows the attachment
    // dead marks the connection lost first; it and a wait for another user's lock that ran out get
    // a line that says what happened and what to do; the other errors that users meet get a sentence
    // before the server's text (ErrorExplanation).
    DatabaseError interpret(const DatabaseError& error);
    // The user and role that the open attachment works as (CURRENT_USER, CURRENT_ROLE), and the
    // configured role.
    const ErrorExplanation::Login& loginInEffect() const { return m_loginInEffect; }
    // Lets go of a dead attachment and its transaction without asking the server, and says so (lost()).
    void markLost();
    // Lets go of the attachment without asking the server and without a word, as the program ends.
    void letGo();

    // Runs a call on the open attachment. On a server it waits at most the network timeout (and at most
    // `limit`) for the call; a call that was given up has closed the attachment's link and throws
    // ServerCall::GivenUp. A file of this machine is called directly.
    void callServer(const std::function<void()>& call,
                    std::chrono::milliseconds limit = std::chrono::milliseconds::max()) const;
    std::chrono::milliseconds networkTimeout() const { return std::chrono::seconds(m_settings.networkTimeout); }

    Firebird::IMaster* master() const { return m_master; }
    Firebird::IUtil* util() const;
    Firebird::IAttachment* attachment() const { return m_attachment; }
    const TextCodec& codec() const { return *m_codec; }

signals:
    // The attachment was found dead; every dataset on it is closed.
    void lost();
    // Attached again after a loss.
    void restored();
    // Attached, but the configured role is not in effect (not granted to the user, or no such role):
    // the user has only the rights granted to the user.
    void roleNotInEffect(const QString& configured, const QString& inEffect);
    // Attached with what the login prompt answered (not emitted when no prompt was asked).
    void loginAccepted(const Connection::LoginAnswer& answer);

private:
    void attach(const QString& userName, const QString& password, bool create);
    // The prompt's answer when the prompt was asked.
    std::optional<LoginAnswer> attachAfterLogin();
    // False when the server refuses the login that worked before the loss.
    bool attachAgain(const LoginAnswer& login);
    void readLoginInEffect();
    bool configuredRoleInEffect() const;

    ConnectionSettings m_settings;
    LoginPrompt m_loginPrompt;
    Firebird::IMaster* m_master = nullptr;
    Firebird::IAttachment* m_attachment = nullptr;
    Transaction* m_transaction = nullptr;
    std::unique_ptr<TextCodec> m_codec;
    // What the open attachment logged in with, and what attaching again after a loss uses.
    std::optional<LoginAnswer> m_login;
    std::optional<LoginAnswer> m_loginAfterLoss;
    bool m_restorePending = false;
    bool m_nextActionReattaches = true;
    ErrorExplanation::Login m_loginInEffect;
    // The device and inode of the catalogue file when it was opened; none for a server's database.
    struct FileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static std::optional<FileIdentity> identityOf(const QString& path);
    std::optional<FileIdentity> m_fileOpened;
    bool m_fileOutOfPlace = false;
};
