#include "CatalogueCreator.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "PreparedStatement.h"
#include "Query.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>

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

void removeCatalogue(const QString& databasePath) {
    QFile::remove(databasePath);
    QDir(CatalogueCreator::filesFolder(databasePath)).removeRecursively();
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
    ConnectionSettings creating = settings;
    creating.databaseName = databasePath;
    creating.loginPrompt = false;
    // The scripts are written for these, whatever the configuration says.
    creating.characterSet = QStringLiteral("WIN1251");
    creating.dialect = 3;
    // The creator owns what it creates; the roles come with the schema.
    creating.role.clear();
    Connection connection;
    connection.setSettings(creating);
    // An existing file makes this fail with the server's message before anything is touched.
    connection.createDatabase();
    try {
        stopWhenRequested(stopRequested);
        // Filled without forced writes: a catalogue that fails half-way is removed anyway.
        connection.close();
        setWrites(creating, Writes::Buffered);
        stopWhenRequested(stopRequested);
        Transaction transaction(&connection);
        runScript(transaction, schemaScript(), stopRequested);
        if (withSample) {
            runScript(transaction, sampleScript(), stopRequested);
            installFiles(transaction, filesFolder(databasePath), stopRequested);
        }
        stopWhenRequested(stopRequested);
        transaction.commit();
        connection.close();
        setWrites(creating, writes);
    } catch (...) {
        connection.close();
        removeCatalogue(databasePath);
        throw;
    }
}

void CatalogueCreator::setWrites(const ConnectionSettings& settings, Writes writes) {
    Connection::setForcedWrites(settings, writes == Writes::Forced);
}

// The sample rows name their picture and notes files bare; this writes the files and stores their full paths.
void CatalogueCreator::installFiles(Transaction& transaction, const QString& folder, const StopRequest& stopRequested) {
    if (!QDir().mkpath(folder))
        throw DatabaseError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);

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
            photo = QDir::toNativeSeparators(dir.filePath(heroes.displayText(row, 2)));
            if (!emblem(heroes.displayText(row, 1), key).save(photo.toString(), "BMP"))
                throw DatabaseError(QStringLiteral("Cannot write the picture %1").arg(photo.toString()));
        }
        QVariant notes;
        if (!heroes.isNull(row, 3)) {
            const QString name = heroes.displayText(row, 3);
            notes = QDir::toNativeSeparators(dir.filePath(name));
            QFile::remove(notes.toString());
            if (!QFile::copy(QStringLiteral(":/database/notes/") + name, notes.toString()))
                throw DatabaseError(QStringLiteral("Cannot write the notes %1").arg(notes.toString()));
            // Resources are read-only; the copy keeps that mode.
            QFile::setPermissions(notes.toString(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        if (photo.isNull() && notes.isNull())
            continue;
        update.setParam(QStringLiteral("FOTO"), photo);
        update.setParam(QStringLiteral("PRIM"), notes);
        update.setParam(QStringLiteral("KEY_HERO"), key);
        update.execSql();
    }
}
