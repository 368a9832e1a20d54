#include "TestCatalogue.h"

#include "CatalogueCreator.h"
#include "DatabaseError.h"

TestCatalogue::TestCatalogue(bool withSample) {
    if (!m_folder.isValid())
        throw DatabaseError(QStringLiteral("Cannot create a temporary folder: %1").arg(m_folder.errorString()));
    m_databasePath = m_folder.filePath(QStringLiteral("superhero.fdb"));
    if (withSample)
        CatalogueCreator::create(m_databasePath, settings(), CatalogueCreator::Writes::Buffered);
    else
        CatalogueCreator::createEmpty(m_databasePath, settings(), CatalogueCreator::Writes::Buffered);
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
