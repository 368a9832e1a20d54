#include "Configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

namespace {
const QString databaseKey = QStringLiteral("Database/DatabaseName");
const QString userKey = QStringLiteral("Database/UserName");
const QString passwordKey = QStringLiteral("Database/Password");
const QString charsetKey = QStringLiteral("Database/CharacterSet");
const QString dialectKey = QStringLiteral("Database/SQLDialect");
const QString promptKey = QStringLiteral("Database/LoginPrompt");
const QString roleKey = QStringLiteral("Database/Role");
const QString lockTimeoutKey = QStringLiteral("Database/LockTimeout");

constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions groupAndOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

int readInt(const QSettings& file, const QString& key, int fallback) {
    bool ok = false;
    const int value = file.value(key).toInt(&ok);
    return ok ? value : fallback;
}

ConnectionSettings read(const QSettings& file, const ConnectionSettings& defaults) {
    ConnectionSettings settings;
    settings.databaseName = file.value(databaseKey, defaults.databaseName).toString();
    settings.userName = file.value(userKey, defaults.userName).toString();
    settings.password = file.value(passwordKey, defaults.password).toString();
    settings.characterSet = file.value(charsetKey, defaults.characterSet).toString();
    settings.dialect = readInt(file, dialectKey, defaults.dialect);
    settings.loginPrompt = file.value(promptKey, defaults.loginPrompt).toBool();
    settings.role = file.value(roleKey, defaults.role).toString().trimmed();
    settings.lockTimeout = readInt(file, lockTimeoutKey, defaults.lockTimeout);
    return settings;
}

// The folder of the configuration is the program's own: it is made, or narrowed, to its owner.
bool makePrivateFolder(const QString& path) {
    const QFileInfo folder(path);
    if (!folder.exists()) {
        const QDir parent = folder.absoluteDir();
        return QDir().mkpath(parent.absolutePath()) && parent.mkdir(folder.fileName(), ownerOnlyFolder);
    }
    return !(folder.permissions() & groupAndOthers) || QFile::setPermissions(path, ownerOnlyFolder);
}

// The file is created readable by its owner only before anything is written into it; QSettings then
// writes it through a temporary file that takes the existing file's permissions.
bool writeDelivered(const QString& path, const ConnectionSettings& defaults) {
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile))
            return false;
    }
    QSettings file(path, QSettings::IniFormat);
    file.setValue(databaseKey, defaults.databaseName);
    file.setValue(userKey, defaults.userName);
    file.setValue(passwordKey, defaults.password);
    file.setValue(charsetKey, defaults.characterSet);
    file.setValue(dialectKey, defaults.dialect);
    file.setValue(promptKey, defaults.loginPrompt);
    file.setValue(roleKey, defaults.role);
    file.setValue(lockTimeoutKey, defaults.lockTimeout);
    file.sync();
    return file.status() == QSettings::NoError;
}

// Why `bytes` cannot be the program's settings, or nothing when they can. QSettings takes almost
// any bytes without complaint, so text that is no INI file would silently give the delivered values.
QString notSettings(const QByteArray& bytes, const QSettings& file) {
    if (bytes.contains('\0'))
        return QStringLiteral("в нём есть нулевые байты");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QStringLiteral("он не в кодировке UTF-8");
    if (file.status() != QSettings::NoError)
        return QStringLiteral("он не в формате INI");
    for (const QString& key :
         {databaseKey, userKey, passwordKey, charsetKey, dialectKey, promptKey, roleKey, lockTimeoutKey}) {
        if (file.contains(key))
            return QString();
    }
    return QStringLiteral("в нём нет ни одной настройки раздела [Database]");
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
    if (!makePrivateFolder(info.absolutePath())) {
        *problem = QStringLiteral("Не удалось создать папку настроек %1 с доступом только для владельца. "
                                  "Используются настройки по умолчанию.")
                       .arg(info.absolutePath());
        return defaults;
    }
    // An empty file holds nothing to mend: it is what a first start that was cut short leaves.
    if (!info.exists() || (info.isFile() && info.size() == 0)) {
        if (!writeDelivered(path, defaults))
            *problem =
                QStringLiteral("Не удалось записать файл настроек %1. Используются настройки по умолчанию.").arg(path);
        return defaults;
    }
    QFile probe(path);
    // It holds a password: an existing file that others may read is narrowed before it is read.
    if (info.isFile() && (info.permissions() & groupAndOthers))
        probe.setPermissions(ownerOnlyFile);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Не удалось прочитать файл настроек %1: %2. Используются настройки по умолчанию.")
                       .arg(path, info.isFile() ? probe.errorString() : QStringLiteral("это не обычный файл"));
        return defaults;
    }
    const QByteArray bytes = probe.readAll();
    probe.close();
    const QSettings file(path, QSettings::IniFormat);
    if (const QString reason = notSettings(bytes, file); !reason.isEmpty()) {
        *problem = QStringLiteral("Файл настроек %1 не читается как файл настроек: %2. Используются настройки по "
                                  "умолчанию; файл оставлен как есть, его можно исправить.")
                       .arg(path, reason);
        return defaults;
    }
    return read(file, defaults);
}
