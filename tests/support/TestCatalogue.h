#pragma once

#include "ConnectionSettings.h"

#include <QTemporaryDir>

// A fresh catalogue for a test: the shipped schema, sample heroes, pictures and notes in an
// embedded database inside a temporary folder that goes away with the object. Create one per
// test or per test class, after the Q(Gui)Application exists; the constructor throws
// DatabaseError when the catalogue cannot be made.
class TestCatalogue {
public:
    // `withSample` false gives the tables without rows, pictures or notes.
    explicit TestCatalogue(bool withSample = true);
    // The tables without rows, their text columns in `characterSet` ("UTF8", "NONE") instead of
    // WIN1251; settings() then connects in that character set.
    explicit TestCatalogue(const QString& characterSet);

    QString folder() const { return m_folder.path(); }
    QString databasePath() const { return m_databasePath; }
    // Where the sample pictures and notes lie.
    QString filesFolder() const;
    // Embedded connection settings: SYSDBA with no password (the embedded engine checks none),
    // WIN1251 (or the catalogue's character set), dialect 3, no login prompt.
    ConnectionSettings settings() const;
    // The same settings for another database file.
    static ConnectionSettings settingsFor(const QString& databasePath);

private:
    QTemporaryDir m_folder;
    QString m_databasePath;
    QString m_characterSet = QStringLiteral("WIN1251");
};
