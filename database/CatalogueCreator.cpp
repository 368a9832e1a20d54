#include "CatalogueCreator.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "PreparedStatement.h"
#include "Query.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString resourceText(const QString& name) {
    QFile file(QStringLiteral(":/database/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Cannot read %1").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

// Runs one statement of a script; true when it was a definition.
bool executeStatement(Transaction& transaction, const QString& statement) {
    PreparedStatement prepared(&transaction, statement);
    prepared.execute();
    return prepared.isDefinition();
}

// The initials of a nickname: the first letter of each of its first two words.
QString initials(const QString& nickname) {
    static const QRegularExpression separators(QStringLiteral("[\\s-]+"));
    QString result;
    for (const QString& word : nickname.split(separators, Qt::SkipEmptyParts).mid(0, 2))
        result += word.front().toUpper();
    return result;
}

// A round coloured emblem with the hero's initials; the colour follows the key, so every hero differs.
QImage emblem(const QString& nickname, int key) {
    constexpr int size = 160;
    QImage image(size, size, QImage::Format_RGB32);
    const QColor colour = QColor::fromHsv((key * 47) % 360, 200, 170);
    image.fill(colour.darker(180));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(240, 200, 60), 8));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(12, 12, size - 24, size - 24));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    const QString letters = initials(nickname);
    font.setPixelSize(letters.size() > 1 ? 46 : 56);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, letters);
    return image;
}

void stopWhenRequested(const CatalogueCreator::StopRequest& stopRequested) {
    if (stopRequested && stopRequested())
        throw DatabaseError(QStringLiteral("Creating the catalogue was stopped"));
}

// Where a catalogue and its folder are made, until they are whole and moved to their own names.
QString partName(const QString& path) {
    return path + QStringLiteral(".part");
}

void removeParts(const QString& databasePath) {
    QFile::remove(partName(databasePath));
    QDir(partName(CatalogueCreator::filesFolder(databasePath))).removeRecursively();
}

// Makes what was written to `path` (a file, or a folder's entries) reach the disk. Qt syncs a file
// that it saves, but has no call for one written by the database engine, nor for a folder.
void syncToDisk(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
    if (descriptor >= 0)
        ::close(descriptor);
    if (!synced)
        throw DatabaseError(QStringLiteral("Cannot write %1 to the disk").arg(QDir::toNativeSeparators(path)));
}

void syncFolderToDisk(const QString& folder) {
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        syncToDisk(QDir(folder).filePath(name));
    syncToDisk(folder);
}

void moveIntoPlace(const QString& from, const QString& to) {
    // Never over something of that name (a file, or a folder left by a start that was cut off).
    if (QFileInfo::exists(to) || !QDir().rename(from, to))
        throw DatabaseError(
            QStringLiteral("Cannot rename %1 to %2").arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to)));
}

} // namespace

void CatalogueCreator::create(const QString& databasePath, const ConnectionSettings& settings, Writes writes,
                              const StopRequest& stopRequested) {
    build(databasePath, settings, writes, true, stopRequested);
}

void CatalogueCreator::createEmpty(const QString& databasePath, const ConnectionSettings& settings, Writes writes) {
    build(databasePath, settings, writes, false, {});
}

bool CatalogueCreator::exists(const QString& databasePath) {
    return QFileInfo::exists(databasePath);
}

QString CatalogueCreator::filesFolder(const QString& databasePath) {
    const QString folderName = QStringLiteral("%1_files");
    if (Connection::isServerName(databasePath)) {
        // The server's path means nothing on this machine: the files go into the user's data folder,
        // named after the database file.
        static const QRegularExpression separators(QStringLiteral(R"([/\\:])"));
        const QString fileName = databasePath.section(separators, -1);
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' +
               folderName.arg(QFileInfo(fileName).completeBaseName());
    }
    const QFileInfo file(databasePath);
    return file.absoluteDir().filePath(folderName.arg(file.completeBaseName()));
}

QString CatalogueCreator::freeAsideName(const QString& databasePath) {
    const QFileInfo file(databasePath);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    for (int attempt = 1;; ++attempt) {
        const QString number = attempt > 1 ? u'-' + QString::number(attempt) : QString();
        const QString aside = file.absoluteDir().filePath(
            QStringLiteral("%1.set-aside-%2%3%4").arg(file.completeBaseName(), stamp, number, suffix));
        if (!QFileInfo::exists(aside) && !QFileInfo::exists(filesFolder(aside)))
            return aside;
    }
}

void CatalogueCreator::setAside(const QString& databasePath, const QString& asidePath) {
    const QString folder = filesFolder(databasePath);
    if (QFileInfo::exists(folder))
        moveIntoPlace(folder, filesFolder(asidePath));
    if (QFileInfo::exists(databasePath))
        moveIntoPlace(databasePath, asidePath);
}

QString CatalogueCreator::schemaScript() {
    return resourceText(QStringLiteral("schema.sql"));
}

QString CatalogueCreator::sampleScript() {
    return resourceText(QStringLiteral("sample.sql"));
}

void CatalogueCreator::runScript(Transaction& transaction, const QString& script, const StopRequest& stopRequested) {
    static const QRegularExpression commit(QStringLiteral(R"(^COMMIT(\s+WORK)?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString& statement : SqlScript::statements(script)) {
        stopWhenRequested(stopRequested);
        if (commit.match(statement).hasMatch()) {
            transaction.commit();
            continue;
        }
        // Later statements use what a definition creates only once it is committed.
        if (executeStatement(transaction, statement))
            transaction.commit();
    }
}

void CatalogueCreator::build(const QString& databasePath, const ConnectionSettings& settings, Writes writes,
                             bool withSample, const StopRequest& stopRequested) {
    if (exists(databasePath))
        throw DatabaseError(QStringLiteral("Cannot create the catalogue %1: the file exists")
                                .arg(QDir::toNativeSeparators(databasePath)));
    // Made under other names and moved into place when whole, so that a creation cut off (a crash, a
    // power loss) leaves no half-made catalogue under its name; what an earlier one left is made anew.
    removeParts(databasePath);
    // A server's file is out of reach of a rename from here: it is made under its own name.
    const bool onServer = Connection::isServerName(databasePath);
    const QString partPath = onServer ? databasePath : partName(databasePath);
    const QString folder = filesFolder(databasePath);
    const QString partFolder = partName(folder);
    if (withSample) {
        const QFileInfo existing(folder);
        if (existing.exists() && !existing.isDir())
            throw DatabaseError(QStringLiteral("Cannot create the folder %1: a file of that name is in the way")
                                    .arg(QDir::toNativeSeparators(folder)));
        // A folder of files without its catalogue: a creation cut off between its two renames, or a
        // catalogue removed by hand. Kept, as the user may have put files there.
        if (existing.exists())
            setAside(databasePath, freeAsideName(databasePath));
    }
    ConnectionSettings creating = settings;
    creating.databaseName = partPath;
    creating.loginPrompt = false;
    // The scripts are written for these, whatever the configuration says.
    creating.characterSet = QStringLiteral("WIN1251");
    creating.dialect = 3;
    // The creator owns what it creates; the roles come with the schema.
    creating.role.clear();
    Connection connection;
    connection.setSettings(creating);
    try {
        // Inside: a creation that fails (a full disk) leaves its part-made file behind.
        connection.createDatabase();
        stopWhenRequested(stopRequested);
        // Filled without forced writes: a catalogue that fails half-way is removed anyway.
        connection.close();
        setWrites(creating, Writes::Buffered);
        stopWhenRequested(stopRequested);
        Transaction transaction(&connection);
        runScript(transaction, schemaScript(), stopRequested);
        if (withSample) {
            runScript(transaction, sampleScript(), stopRequested);
            installFiles(transaction, folder, partFolder, stopRequested);
        }
        stopWhenRequested(stopRequested);
        transaction.commit();
        connection.close();
        setWrites(creating, writes);
        const bool durable = writes == Writes::Forced;
        if (durable && !onServer)
            syncToDisk(partPath);
        if (durable && withSample)
            syncFolderToDisk(partFolder);
        // The folder first: a catalogue under its name always finds its files.
        if (withSample)
            moveIntoPlace(partFolder, folder);
        if (!onServer)
            moveIntoPlace(partPath, databasePath);
        if (durable && !onServer)
            syncToDisk(QFileInfo(databasePath).absolutePath());
    } catch (...) {
        connection.close();
        removeParts(databasePath);
        throw;
    }
}

void CatalogueCreator::setWrites(const ConnectionSettings& settings, Writes writes) {
    Connection::setForcedWrites(settings, writes == Writes::Forced);
}

// The sample rows name their picture and notes files bare; this writes the files into `partFolder` and stores
// their full paths in `folder`, where they will be.
void CatalogueCreator::installFiles(Transaction& transaction, const QString& folder, const QString& partFolder,
                                    const StopRequest& stopRequested) {
    if (!QDir().mkpath(partFolder))
        throw DatabaseError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(partFolder)));
    const QDir dir(folder);
    const QDir partDir(partFolder);

    Query heroes(&transaction);
    heroes.setSql(QStringLiteral("select key_hero, nic, foto, prim from hero"));
    heroes.open();
    heroes.fetchAll();

    Query update(&transaction);
    update.setSql(QStringLiteral("update hero set foto = :FOTO, prim = :PRIM where key_hero = :KEY_HERO"));
    for (int row = 0; row < heroes.rowCount(); ++row) {
        stopWhenRequested(stopRequested);
        const int key = heroes.value(row, 0).toInt();
        QVariant photo;
        if (!heroes.isNull(row, 2)) {
            const QString name = heroes.displayText(row, 2);
            const QString written = partDir.filePath(name);
            if (!emblem(heroes.displayText(row, 1), key).save(written, "BMP"))
                throw DatabaseError(
                    QStringLiteral("Cannot write the picture %1").arg(QDir::toNativeSeparators(written)));
            photo = QDir::toNativeSeparators(dir.filePath(name));
        }
        QVariant notes;
        if (!heroes.isNull(row, 3)) {
            const QString name = heroes.displayText(row, 3);
            const QString written = partDir.filePath(name);
            QFile source(QStringLiteral(":/database/notes/") + name);
            if (!source.copy(written))
                throw DatabaseError(QStringLiteral("Cannot write the notes %1: %2")
                                        .arg(QDir::toNativeSeparators(written), source.errorString()));
            // Resources are read-only; the copy keeps that mode.
            QFile::setPermissions(written, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            notes = QDir::toNativeSeparators(dir.filePath(name));
        }
        if (photo.isNull() && notes.isNull())
            continue;
        update.setParam(QStringLiteral("FOTO"), photo);
        update.setParam(QStringLiteral("PRIM"), notes);
        update.setParam(QStringLiteral("KEY_HERO"), key);
        update.execSql();
    }
}
