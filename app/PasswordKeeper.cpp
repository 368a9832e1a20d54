/*
 * Decides where the login password comes from and whether it is kept. settle() runs first: it
 * records the database and user pair, moves a password from the settings file to the store or
 * reads the stored one, and notes whether a store runs and holds the pair's password. memory()
 * turns those two flags into the state of the remember box, and loginAccepted() writes or removes
 * the password and updates them.
 */
#include "PasswordKeeper.h"

#include "Configuration.h"
#include "PasswordStore.h"

using Outcome = PasswordStore::Outcome;

QString PasswordKeeper::settle(const QString& settingsPath, bool fileMayChange, ConnectionSettings& settings) {
    m_databaseName = settings.databaseName;
    m_userName = settings.userName;
    if (Configuration::holdsPassword(settingsPath)) {
        // Short enough for the status line at the main window's usual width, with the file named.
        const QString inClear = QStringLiteral("Пароль хранится открытым текстом в %1").arg(settingsPath);
        // Returning here leaves the store untouched and m_storeRuns unset by this call; the
        // password from the file stays in `settings`.
        if (!fileMayChange)
            return inClear + u'.';
        // Written first: the file loses its password only once the store holds it.
        switch (PasswordStore::write(settings.databaseName, settings.userName, settings.password)) {
        case Outcome::Done:
            m_storeRuns = true;
            m_remembered = true;
            // A failed removal leaves the password in both places, and m_remembered stays true
            // because the store does hold it.
            if (!Configuration::removePassword(settingsPath))
                return QStringLiteral("Пароль сохранён в хранилище паролей, но убрать его из файла настроек %1 не "
                                      "удалось: удалите из файла строку Password.")
                    .arg(settingsPath);
            return QStringLiteral("Пароль перенесён из файла настроек в хранилище паролей.");
        // A locked store still counts as running, so the login can offer to remember the password;
        // the file keeps its copy.
        case Outcome::Locked:
            m_storeRuns = true;
            return inClear + QStringLiteral(": хранилище паролей закрыто.");
        case Outcome::NotFound:
        case Outcome::NoStore:
            break;
        }
        return inClear + QStringLiteral(": хранилище паролей недоступно.");
    }
    const PasswordStore::Reading stored = PasswordStore::read(settings.databaseName, settings.userName);
    switch (stored.outcome) {
    case Outcome::Done:
        m_storeRuns = true;
        m_remembered = true;
        settings.password = stored.password;
        break;
    // Neither outcome changes settings.password, so whatever the settings were loaded with remains
    // in use.
    case Outcome::NotFound:
    case Outcome::Locked:
        m_storeRuns = true;
        // The first start keeps the delivered configuration's password in the store, as it would have been in
        // the file.
        if (settings.databaseName == Configuration::deliveredDatabasePath() && !settings.password.isEmpty())
            m_remembered =
                PasswordStore::write(settings.databaseName, settings.userName, settings.password) == Outcome::Done;
        break;
    case Outcome::NoStore:
        break;
    }
    return QString();
}

Dialogs::PasswordMemory PasswordKeeper::memory(const QString& databaseName, const QString& userName) const {
    if (!m_storeRuns)
        return Dialogs::PasswordMemory::Unavailable;
    // m_remembered speaks only for the settled pair, so another user name gives NotRemembered even
    // if the store has an entry for it.
    return isSettled(databaseName, userName) && m_remembered ? Dialogs::PasswordMemory::Remembered
                                                             : Dialogs::PasswordMemory::NotRemembered;
}

QString PasswordKeeper::loginAccepted(const QString& databaseName, const Connection::LoginAnswer& answer) {
    if (!m_storeRuns)
        return QString();
    const bool settled = isSettled(databaseName, answer.userName);
    if (answer.rememberPassword) {
        // An empty box logged in with the password already kept.
        if (answer.password.isEmpty())
            return QString();
        switch (PasswordStore::write(databaseName, answer.userName, answer.password)) {
        case Outcome::Done:
            // Saving for another pair must not mark the settled one as remembered: with
            // m_remembered false and settled false it stays false.
            m_remembered = m_remembered || settled;
            return QString();
        case Outcome::Locked:
            return QStringLiteral("Пароль не запомнен: хранилище паролей закрыто.");
        case Outcome::NotFound:
        case Outcome::NoStore:
            break;
        }
        // From here on memory() answers Unavailable and later calls return at the top without
        // trying the store.
        m_storeRuns = false;
        return QStringLiteral("Пароль не запомнен: хранилище паролей недоступно.");
    }
    // An unticked box removes only the settled pair's entry, and only when one is known to be
    // kept.
    if (!settled || !m_remembered)
        return QString();
    // On failure m_remembered stays true, so the box is ticked again next time and another
    // unticked login repeats the removal.
    if (PasswordStore::remove(databaseName, answer.userName) != Outcome::Done)
        return QStringLiteral("Пароль не удалось убрать из хранилища паролей.");
    m_remembered = false;
    return QString();
}

bool PasswordKeeper::isSettled(const QString& databaseName, const QString& userName) const {
    return databaseName == m_databaseName && userName == m_userName;
}
