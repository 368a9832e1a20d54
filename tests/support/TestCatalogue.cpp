/*
 * Builds a throwaway database file in a temporary folder and hands out the settings to connect to
 * it. One constructor leaves the work to CatalogueCreator; the other runs the schema script itself
 * after rewriting its column character sets. Both check the folder and set m_databasePath first,
 * since settings() and the creation calls depend on it.
 */
#include "TestCatalogue.h"

#include "CatalogueCreator.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Transaction.h"

#include <QRegularExpression>

TestCatalogue::TestCatalogue(bool withSample) {
    if (!m_folder.isValid())
        throw DatabaseError(QStringLiteral("Cannot create a temporary folder: %1").arg(m_folder.errorString()));
    m_databasePath = m_folder.filePath(QStringLiteral("superhero.fdb"));
    if (withSample)
        CatalogueCreator::create(m_databasePath, settings(), CatalogueCreator::Writes::Buffered);
    else
        CatalogueCreator::createEmpty(m_databasePath, settings(), CatalogueCreator::Writes::Buffered);
}

TestCatalogue::TestCatalogue(const QString& characterSet) : m_characterSet(characterSet) {
    if (!m_folder.isValid())
        throw DatabaseError(QStringLiteral("Cannot create a temporary folder: %1").arg(m_folder.errorString()));
    m_databasePath = m_folder.filePath(QStringLiteral("superhero.fdb"));
    // The shipped schema, read over the WIN1251 connection it is written for, with its text columns
    // in the other character set (the age procedure's parameter is as long as WIN1251 allows, and
    // stays so).
    static const QRegularExpression column(QStringLiteral(R"((VARCHAR\(\d{1,4}\)) CHARACTER SET WIN1251)"),
                                           QRegularExpression::CaseInsensitiveOption);
    Connection connection;
    // Uses settingsFor() rather than settings(), which would already connect in the new character
    // set.
    connection.setSettings(settingsFor(m_databasePath));
    connection.createDatabase();
    Transaction transaction(&connection);
    CatalogueCreator::runScript(transaction, CatalogueCreator::schemaScript().replace(
                                                 column, QStringLiteral("\\1 CHARACTER SET %1").arg(characterSet)));
    transaction.commit();
}

ConnectionSettings TestCatalogue::settings() const {
    ConnectionSettings settings = settingsFor(m_databasePath);
    // Replaces the WIN1251 default from settingsFor(), so tests connect in the character set the
    // columns were made with.
    settings.characterSet = m_characterSet;
    return settings;
}

QString TestCatalogue::filesFolder() const {
    return CatalogueCreator::filesFolder(m_databasePath);
}

ConnectionSettings TestCatalogue::settingsFor(const QString& databasePath) {
    ConnectionSettings settings;
    settings.databaseName = databasePath;
    settings.userName = QStringLiteral("SYSDBA");
    settings.characterSet = QStringLiteral("WIN1251");
    settings.dialect = 3;
    settings.loginPrompt = false;
    return settings;
}
