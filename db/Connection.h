#pragma once

#include "ConnectionSettings.h"
#include "TextCodec.h"

#include <QObject>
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
class Connection : public QObject {
    Q_OBJECT
public:
    struct LoginAnswer {
        QString userName;
        QString password;
    };
    // Returns no answer when the user cancels.
    using LoginPrompt = std::function<std::optional<LoginAnswer>(const QString& databaseName, const QString& userName)>;

    static constexpr const char* cancelledText = "Operation cancelled at user's request";

    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void setSettings(const ConnectionSettings& settings);
    const ConnectionSettings& settings() const { return m_settings; }
    void setLoginPrompt(LoginPrompt prompt) { m_loginPrompt = std::move(prompt); }

    // Attaches (after the login prompt when enabled); throws DatabaseError.
    void open();
    void ensureOpen();
    // Commits an active transaction of this connection first (rolls it back when that fails).
    void close();
    bool isOpen() const { return m_attachment != nullptr; }

    // Creates the database file named by the settings and leaves the connection open on it.
    void createDatabase();

    void registerTransaction(Transaction* transaction) { m_transaction = transaction; }

    Firebird::IMaster* master() const { return m_master; }
    Firebird::IUtil* util() const;
    Firebird::IAttachment* attachment() const { return m_attachment; }
    const TextCodec& codec() const { return *m_codec; }

private:
    void attach(const QString& userName, const QString& password, bool create);

    ConnectionSettings m_settings;
    LoginPrompt m_loginPrompt;
    Firebird::IMaster* m_master = nullptr;
    Firebird::IAttachment* m_attachment = nullptr;
    Transaction* m_transaction = nullptr;
    std::unique_ptr<TextCodec> m_codec;
};
