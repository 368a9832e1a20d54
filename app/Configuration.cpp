#include "Configuration.h"

#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

namespace {
const QString databaseKey = QStringLiteral("Database/DatabaseName");
const QString userKey = QStringLiteral("Database/UserName");
const QString passwordKey = QStringLiteral("Database/Password");
const QString charsetKey = QStringLiteral("Database/CharacterSet");
const QString dialectKey = QStringLiteral("Database/SQLDialect");
const QString promptKey = QStringLiteral("Database/LoginPrompt");
const QString roleKey = QStringLiteral("Database/Role");
const QString lockTimeoutKey = QStringLiteral("Database/LockTimeout");
const QString wireCryptKey = QStringLiteral("Database/WireCrypt");
const QString networkTimeoutKey = QStringLiteral("Database/NetworkTimeout");
const QStringList allKeys = {databaseKey, userKey, passwordKey,    charsetKey,        dialectKey,
                             promptKey,   roleKey, lockTimeoutKey, networkTimeoutKey, wireCryptKey};
constexpr int maxLockTimeout = 32767;
// The client library takes the connect timeout as a 16-bit count of seconds.
constexpr int maxNetworkTimeout = 32766;

constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions groupAndOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// A value as the file holds it: QSettings reads a value with commas as a list.
QString rawValue(const QSettings& file, const QString& key) {
    const QVariant value = file.value(key);
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
}

std::optional<int> integerIn(const QString& text, int lowest, int highest) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// What QSettings writes for a flag, and the digits; QVariant::toBool() would take any other word as true.
std::optional<bool> flag(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// A character set that the program can convert text to and from; the names are Firebird's.
bool knownCharacterSet(const QString& name) {
    static const QRegularExpression firebirdName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return firebirdName.match(name.trimmed()).hasMatch() &&
           QStringDecoder(TextCodec::qtCodecName(name).toLatin1().constData()).isValid();
}

// Firebird's own names for the levels, in any case.
std::optional<ConnectionSettings::WireCrypt> wireCryptLevel(const QString& text) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("required"))
        return ConnectionSettings::WireCrypt::Required;
    if (word == QLatin1String("enabled"))
        return ConnectionSettings::WireCrypt::Enabled;
    if (word == QLatin1String("disabled"))
        return ConnectionSettings::WireCrypt::Disabled;
    return std::nullopt;
}

QString keyName(const QString& key) {
    return key.section(u'/', 1);
}

// The most bytes in UTF-8 that Firebird 3 takes: a path as long as the system's, a user name and a
// role name of 31 (the quotes around a role not counted), and a password as long as one item of the
// database parameter block holds. Longer ones fail only when connecting, with the client's own words,
// or take seconds and hundreds of megabytes on the way.
const qsizetype databaseNameLimit = 4095;
const qsizetype userNameLimit = 31;
const qsizetype roleLimit = 31;
const qsizetype passwordLimit = 255;

bool withinLimit(QString value, qsizetype limit, bool quotesUncounted = false) {
    if (quotesUncounted && value.size() > 1 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return value.toUtf8().size() <= limit;
}

// "не больше 31 байта", "не больше 255 байт": after "больше" a count ending in one (but not eleven)
// takes the singular.
QString limitText(qsizetype limit) {
    const bool singular = limit % 10 == 1 && limit % 100 != 11;
    return QStringLiteral("не больше %1 %2 в UTF-8 (русская буква занимает 2 байта)")
        .arg(limit)
        .arg(singular ? u"байта" : u"байт");
}

// Reads the settings, taking `defaults` for those that are missing. A value that is not understood
// is also replaced by its default, and `notUnderstood` (when given) gets a line that names the key,
// the value and what is used instead.
ConnectionSettings read(const QSettings& file, const ConnectionSettings& defaults, QStringList* notUnderstood) {
    const auto report = [&](const QString& key, const QString& expected, const QString& used) {
        if (notUnderstood)
            *notUnderstood << QStringLiteral("%1=%2 не подходит: %3. Используется %4.")
                                  .arg(keyName(key), rawValue(file, key), expected, used);
    };
    // The value is not repeated: it may be a password, and is too long to read anyway.
    const auto refuseLength = [&](const QString& key, qsizetype limit) {
        if (notUnderstood)
            *notUnderstood << QStringLiteral("Значение %1 слишком длинное: Firebird принимает %2. Используется "
                                             "значение по умолчанию.")
                                  .arg(keyName(key), limitText(limit));
    };
    ConnectionSettings settings;
    settings.databaseName = rawValue(file, databaseKey).trimmed();
    if (!withinLimit(settings.databaseName, databaseNameLimit)) {
        refuseLength(databaseKey, databaseNameLimit);
        settings.databaseName = defaults.databaseName;
    } else if (settings.databaseName.isEmpty()) {
        settings.databaseName = defaults.databaseName;
        if (notUnderstood)
            *notUnderstood << QStringLiteral("%1 не задан: открывается каталог по умолчанию %2.")
                                  .arg(keyName(databaseKey), defaults.databaseName);
    }
    settings.userName = file.value(userKey, defaults.userName).toString();
    if (!withinLimit(settings.userName, userNameLimit)) {
        refuseLength(userKey, userNameLimit);
        settings.userName = defaults.userName;
    }
    settings.password = file.value(passwordKey, defaults.password).toString();
    if (!withinLimit(settings.password, passwordLimit)) {
        refuseLength(passwordKey, passwordLimit);
        settings.password = defaults.password;
    }
    settings.characterSet = defaults.characterSet;
    if (file.contains(charsetKey)) {
        if (const QString name = rawValue(file, charsetKey).trimmed(); knownCharacterSet(name))
            settings.characterSet = name;
        else
            report(charsetKey, QStringLiteral("такой кодировки программа не знает"), defaults.characterSet);
    }
    settings.dialect = defaults.dialect;
    if (file.contains(dialectKey)) {
        if (const std::optional<int> dialect = integerIn(rawValue(file, dialectKey), 1, 3))
            settings.dialect = *dialect;
        else
            report(dialectKey, QStringLiteral("нужен диалект SQL 1, 2 или 3"), QString::number(defaults.dialect));
    }
    settings.loginPrompt = defaults.loginPrompt;
    if (file.contains(promptKey)) {
        if (const std::optional<bool> prompt = flag(rawValue(file, promptKey)))
            settings.loginPrompt = *prompt;
        else
            report(promptKey, QStringLiteral("нужно true или false"),
                   defaults.loginPrompt ? QStringLiteral("true") : QStringLiteral("false"));
    }
    settings.role = file.value(roleKey, defaults.role).toString().trimmed();
    if (!withinLimit(settings.role, roleLimit, true)) {
        refuseLength(roleKey, roleLimit);
        settings.role = defaults.role;
    }
    settings.lockTimeout = defaults.lockTimeout;
    if (file.contains(lockTimeoutKey)) {
        // The server takes a wait of at most 32767 seconds; 0 fails at once.
        if (const std::optional<int> seconds = integerIn(rawValue(file, lockTimeoutKey), 0, maxLockTimeout))
            settings.lockTimeout = *seconds;
        else
            report(lockTimeoutKey, QStringLiteral("нужно целое число секунд от 0 до %1").arg(maxLockTimeout),
                   QString::number(defaults.lockTimeout));
    }
    settings.networkTimeout = defaults.networkTimeout;
    if (file.contains(networkTimeoutKey)) {
        // A silent server is always given up at some time: 0 would wait forever.
        if (const std::optional<int> seconds = integerIn(rawValue(file, networkTimeoutKey), 1, maxNetworkTimeout))
            settings.networkTimeout = *seconds;
        else
            report(networkTimeoutKey, QStringLiteral("нужно целое число секунд от 1 до %1").arg(maxNetworkTimeout),
                   QString::number(defaults.networkTimeout));
    }
    settings.wireCrypt = defaults.wireCrypt;
    if (file.contains(wireCryptKey)) {
        if (const std::optional<ConnectionSettings::WireCrypt> level = wireCryptLevel(rawValue(file, wireCryptKey)))
            settings.wireCrypt = *level;
        else
            report(wireCryptKey, QStringLiteral("нужно Required, Enabled или Disabled"),
                   Configuration::wireCryptName(defaults.wireCrypt));
    }
    return settings;
}

// Keys of the program's section that it does not know (a misspelt name) would silently do nothing. Their
// values are not repeated: a misspelt Password holds a password.
QStringList unknownKeys(const QSettings& file) {
    QStringList unknown;
    for (const QString& key : file.allKeys()) {
        if (key.startsWith(QLatin1String("Database/")) && !allKeys.contains(key))
            unknown << QStringLiteral("Настройки %1 нет, она не действует.").arg(keyName(key));
    }
    return unknown;
}

} // namespace

bool Configuration::makePrivateFolder(const QString& path) {
    const QFileInfo folder(path);
    if (!folder.exists()) {
        const QDir parent = folder.absoluteDir();
        return QDir().mkpath(parent.absolutePath()) && parent.mkdir(folder.fileName(), ownerOnlyFolder);
    }
    return !(folder.permissions() & groupAndOthers) || QFile::setPermissions(path, ownerOnlyFolder);
}

bool Configuration::makePrivateFile(const QString& path) {
    return !(QFileInfo(path).permissions() & groupAndOthers) || QFile::setPermissions(path, ownerOnlyFile);
}

namespace {

// The file is created readable by its owner only before anything is written into it; QSettings then
// writes it through a temporary file that takes the existing file's permissions. The password is no
// file's: it goes to the secret store (PasswordKeeper).
bool writeDelivered(const QString& path, const ConnectionSettings& defaults) {
    if (!QFileInfo::exists(path)) {
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile))
            return false;
    }
    QSettings file(path, QSettings::IniFormat);
    file.setValue(databaseKey, defaults.databaseName);
    file.setValue(userKey, defaults.userName);
    file.setValue(charsetKey, defaults.characterSet);
    file.setValue(dialectKey, defaults.dialect);
    file.setValue(promptKey, defaults.loginPrompt);
    file.setValue(roleKey, defaults.role);
    file.setValue(lockTimeoutKey, defaults.lockTimeout);
    file.setValue(networkTimeoutKey, defaults.networkTimeout);
    file.setValue(wireCryptKey, Configuration::wireCryptName(defaults.wireCrypt));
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
    for (const QString& key : allKeys) {
        if (file.contains(key))
            return QString();
    }
    return QStringLiteral("в нём нет ни одной настройки раздела [Database]");
}
} // namespace

QString Configuration::wireCryptName(ConnectionSettings::WireCrypt level) {
    switch (level) {
    case ConnectionSettings::WireCrypt::Enabled:
        return QStringLiteral("Enabled");
    case ConnectionSettings::WireCrypt::Disabled:
        return QStringLiteral("Disabled");
    case ConnectionSettings::WireCrypt::Required:
        break;
    }
    return QStringLiteral("Required");
}

bool Configuration::holdsPassword(const QString& path) {
    return QSettings(path, QSettings::IniFormat).contains(passwordKey);
}

bool Configuration::removePassword(const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    file.remove(passwordKey);
    file.sync();
    return file.status() == QSettings::NoError && !file.contains(passwordKey);
}

QString Configuration::filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/superheroes.ini");
}

QString Configuration::deliveredDatabasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/SUPERHERO.FDB");
}

ConnectionSettings Configuration::delivered() {
    QSettings file(QStringLiteral(":/delivered.ini"), QSettings::IniFormat);
    ConnectionSettings defaults;
    defaults.databaseName = deliveredDatabasePath();
    return read(file, defaults, nullptr);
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
    QStringList notUnderstood;
    const ConnectionSettings settings = read(file, defaults, &notUnderstood);
    notUnderstood << unknownKeys(file);
    if (!notUnderstood.isEmpty())
        *problem = QStringLiteral("Файл настроек %1 (он оставлен как есть):\n").arg(path) + notUnderstood.join(u'\n');
    return settings;
}
