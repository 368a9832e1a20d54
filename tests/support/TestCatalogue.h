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

    QString folder() const { return m_folder.path(); }
    QString databasePath() const { return m_databasePath; }
    // Where the sample pictures and notes lie.
    QString filesFolder() const;
    // Embedded connection settings: SYSDBA with no password (the embedded engine checks none),
    // WIN1251, dialect 3, no login prompt.
    ConnectionSettings settings() const { return settingsFor(m_databasePath); }
    // The same settings for another database file.
    static ConnectionSettings settingsFor(const QString& databasePath);

private:
    QTemporaryDir m_folder;
    QString m_databasePath;
};
