#include "Configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString databaseKey = QStringLiteral("Database/DatabaseName");
const QString userKey = QStringLiteral("Database/UserName");
const QString passwordKey = QStringLiteral("Database/Password");
const QString charsetKey = QStringLiteral("Database/CharacterSet");
const QString dialectKey = QStringLiteral("Database/SQLDialect");
const QString promptKey = QStringLiteral("Database/LoginPrompt");

ConnectionSettings read(const QSettings& file, const ConnectionSettings& defaults) {
    ConnectionSettings settings;
    settings.databaseName = file.value(databaseKey, defaults.databaseName).toString();
    settings.userName = file.value(userKey, defaults.userName).toString();
    settings.password = file.value(passwordKey, defaults.password).toString();
    settings.characterSet = file.value(charsetKey, defaults.characterSet).toString();
    settings.dialect = file.value(dialectKey, defaults.dialect).toInt();
    settings.loginPrompt = file.value(promptKey, defaults.loginPrompt).toBool();
    return settings;
}
} // namespace

QString Configuration::filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/superheroes.ini");
}

QString Configuration::deliveredDatabasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/SUPERHERO.FDB");
}

ConnectionSettings Configuration::delivered() {
    QSettings file(QStringLiteral(":/delivered.ini"), QSettings::IniFormat);
    ConnectionSettings settings = read(file, ConnectionSettings());
    settings.databaseName = deliveredDatabasePath();
    return settings;
}

ConnectionSettings Configuration::load(const QString& path, QString* problem) {
    const ConnectionSettings defaults = delivered();
    const QFileInfo info(path);
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        {
            QSettings file(path, QSettings::IniFormat);
            file.setValue(databaseKey, defaults.databaseName);
            file.setValue(userKey, defaults.userName);
            file.setValue(passwordKey, defaults.password);
            file.setValue(charsetKey, defaults.characterSet);
            file.setValue(dialectKey, defaults.dialect);
            file.setValue(promptKey, defaults.loginPrompt);
            file.sync();
            if (file.status() != QSettings::NoError) {
                *problem = QStringLiteral("Не удалось записать файл настроек %1. Используются настройки по умолчанию.")
                               .arg(path);
                return defaults;
            }
        }
        // It holds a password.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return defaults;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Не удалось прочитать файл настроек %1: %2. Используются настройки по умолчанию.")
                       .arg(path, probe.errorString());
        return defaults;
    }
    probe.close();
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        *problem = QStringLiteral("Файл настроек %1 повреждён. Используются настройки по умолчанию.").arg(path);
        return defaults;
    }
    return read(file, defaults);
}
