/*
 * Creates one sample catalogue for the whole run and reads it back through a shared connection and
 * transaction, then makes further databases in temporary folders to check write modes, refusals,
 * stopped creations and leftovers. The tests of the sample data go through the helpers single and
 * column, which run their SQL in the shared transaction. The tests that create a database of their
 * own take the shared catalogue's settings and give the creator another path. initTestCase must
 * therefore have built the shared objects before any of these run, and cleanupTestCase takes them
 * down in the opposite order.
 */
#include "CatalogueCreator.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Query.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The catalogue as the program creates it on first start: sample rows, pictures and notes in the
// folder next to the database file, their full paths in the hero rows.
class CatalogueCreatorTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the private slots in the order declared here, with initTestCase before the
    // tests and cleanupTestCase after them; a slot ending in _data fills the table for the test of
    // the same name.
    void initTestCase();
    void cleanupTestCase();

    void sampleCatalogue();
    void everyPictureIsABitmapNextToTheDatabase();
    void everyNotesFileIsRussianRichText();
    void emptyCatalogueHasNoRows();
    void writeMode_data();
    void writeMode();
    void existingFileIsLeftAlone();
    void failedCreationLeavesNothing();
    void stoppedCreationLeavesNothing_data();
    void stoppedCreationLeavesNothing();
    void creationCutOffIsMadeAnewBesideWhatItLeft();
    void filesFolder_data();
    void filesFolder();

private:
    // Both helpers need the shared transaction, so they work only between initTestCase and
    // cleanupTestCase.
    QVariant single(const QString& sql);
    QStringList column(const QString& sql);

    // Declared so that each object comes after the one it depends on; if they are destroyed
    // without cleanupTestCase, the transaction still goes before its connection.
    std::unique_ptr<TestCatalogue> m_catalogue;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Transaction> m_transaction;
};

void CatalogueCreatorTest::initTestCase() {
    m_catalogue = std::make_unique<TestCatalogue>();
    // Nothing is opened explicitly here: the connection gets its settings, and the first query
    // that opens through the transaction brings the rest about.
    m_connection = std::make_unique<Connection>();
    m_connection->setSettings(m_catalogue->settings());
    // The transaction is given a plain pointer to the connection, so the connection has to outlive
    // it.
    m_transaction = std::make_unique<Transaction>(m_connection.get());
}

void CatalogueCreatorTest::cleanupTestCase() {
    // Reversing this order would leave the transaction pointing at a destroyed connection, or
    // remove the catalogue while the connection may still have it open.
    m_transaction.reset();
    m_connection.reset();
    m_catalogue.reset();
}

QVariant CatalogueCreatorTest::single(const QString& sql) {
    Query query(m_transaction.get());
    query.setSql(sql);
    query.open();
    // Without a row the result is an invalid QVariant, whose toInt() is 0, so a lower bound such
    // as "at least 20" fails as a plain comparison. A select count(*) gives one row even over an
    // empty table.
    return query.isEmpty() ? QVariant() : query.value(0, 0);
}

// The non-null values of the first column.
QStringList CatalogueCreatorTest::column(const QString& sql) {
    Query query(m_transaction.get());
    query.setSql(sql);
    query.open();
    // open() reads just the first chunk; without this call rowCount() would cover the rows fetched
    // so far and the list could come out short.
    query.fetchAll();
    QStringList values;
    for (int row = 0; row < query.rowCount(); ++row) {
        // Skipping nulls means a position in the list is not a row number. The tests of pictures
        // and notes rely on it: a hero without a photo gives no entry rather than an empty path.
        if (!query.isNull(row, 0))
            values.append(query.displayText(row, 0));
    }
    return values;
}

void CatalogueCreatorTest::sampleCatalogue() {
    // The counts are lower bounds, so the sample may grow without a change here.
    QVERIFY(single(QStringLiteral("select count(*) from hero")).toInt() >= 20);
    QVERIFY(single(QStringLiteral("select count(*) from mesto")).toInt() >= 5);
    QVERIFY(single(QStringLiteral("select count(*) from sposobnost")).toInt() >= 5);
    QVERIFY(single(QStringLiteral("select count(*) from vselennay")).toInt() >= 3);
    QVERIFY(single(QStringLiteral("select count(*) from alias")).toInt() >= 3);
    // Comparing whole lists also requires that exactly one hero with this nickname has a name.
    QCOMPARE(column(QStringLiteral("select fio from hero where nic = 'Tor'")), QStringList{"Одинсон Тор"});
    // column() takes the first field of a.*, the hero's key, so the size is the number of heroes
    // joined to that place.
    QVERIFY(column(QStringLiteral("Select a.* from hero a,mesto b where a.key_mesto=b.key_mesto and "
                                  "b.mesto='Готем'"))
                .size() >= 2);
    // Real catalogues have gaps: an unknown place or alliance, a hero without photo or notes.
    QVERIFY(single(QStringLiteral("select count(*) from hero where key_mesto is null")).toInt() > 0);
    QVERIFY(single(QStringLiteral("select count(*) from hero where key_alias is null")).toInt() > 0);
    QVERIFY(single(QStringLiteral("select count(*) from hero where foto is null")).toInt() > 0);
    QVERIFY(single(QStringLiteral("select count(*) from hero where prim is null")).toInt() > 0);
    QVERIFY(single(QStringLiteral("select count(*) from hero where foto is not null")).toInt() >= 15);
}

void CatalogueCreatorTest::everyPictureIsABitmapNextToTheDatabase() {
    const QStringList photos = column(QStringLiteral("select foto from hero"));
    QVERIFY(!photos.isEmpty());
    // A set drops duplicates, so equal sizes mean that no two heroes point at the same picture
    // file.
    QCOMPARE(QSet<QString>(photos.begin(), photos.end()).size(), photos.size());
    const QDir folder(m_catalogue->filesFolder());
    // Ties the folder's name to its place: it must be a sibling of the database file.
    QCOMPARE(folder.absolutePath(), QFileInfo(m_catalogue->databasePath()).absoluteDir().filePath("superhero_files"));
    for (const QString& photo : photos) {
        const QFileInfo file(photo);
        QVERIFY2(file.isAbsolute(), qPrintable(photo));
        QCOMPARE(file.absolutePath(), folder.absolutePath());
        QCOMPARE(file.suffix(), QStringLiteral("bmp"));
        QImageReader reader(photo);
        // Asked before read(), since format() gives an empty answer once the image has been read.
        // It names the format recognised in the content, so a PNG merely called .bmp fails here.
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(160, 160));
    }
}

void CatalogueCreatorTest::everyNotesFileIsRussianRichText() {
    const QStringList notes = column(QStringLiteral("select prim from hero"));
    // Also keeps the loop below from passing over an empty list.
    QVERIFY(notes.size() >= 15);
    // The header declares code page 1251, in which a reader decodes the \'xx escapes checked
    // further down; the two have to agree for the Russian text to show.
    const QByteArray header =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\nouicompat\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 "
        "Calibri;}}";
    for (const QString& path : notes) {
        const QFileInfo info(path);
        QVERIFY2(info.isAbsolute(), qPrintable(path));
        QCOMPARE(info.absolutePath(), QDir(m_catalogue->filesFolder()).absolutePath());
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        const QByteArray text = file.readAll();
        QVERIFY2(text.startsWith(header), qPrintable(path));
        QVERIFY(text.contains("\\par"));
        // Trimmed because a line break may follow the brace that closes the document.
        QVERIFY(text.trimmed().endsWith('}'));
        // Cyrillic travels as \'xx escapes of Windows-1251, so the file itself is plain ASCII.
        QVERIFY(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    }

    // value(0) of an empty list is an empty string, so a missing hero or missing notes show up as
    // a failed open instead of an index out of range.
    QString torNotes = column(QStringLiteral("select prim from hero where nic = 'Tor'")).value(0);
    QFile tor(torNotes);
    QVERIFY(tor.open(QIODevice::ReadOnly));
    QByteArray escaped;
    // "Тор" is D2 EE F0 in Windows-1251, so the text sought is \'d2\'ee\'f0, with lower-case
    // digits. The cast matters where char is signed: D2 would be negative there and would not come
    // out as two digits.
    for (const char byte : QStringEncoder("windows-1251").encode(QStringLiteral("Тор")).operator QByteArray())
        escaped += "\\'" + QByteArray::number(static_cast<unsigned char>(byte), 16).rightJustified(2, '0');
    QVERIFY2(tor.readAll().contains(escaped), escaped.constData());
}

void CatalogueCreatorTest::emptyCatalogueHasNoRows() {
    // The argument asks for a catalogue without the sample rows; the schema is there all the same,
    // or the counts below would fail on a missing table.
    TestCatalogue empty(false);
    Connection connection;
    connection.setSettings(empty.settings());
    Transaction transaction(&connection);
    for (const char* table : {"hero", "mesto", "sposobnost", "vselennay", "alias", "audit"}) {
        Query query(&transaction);
        query.setSql(QStringLiteral("select count(*) from ") + QString::fromLatin1(table));
        query.open();
        QCOMPARE(query.value(0, 0).toInt(), 0);
    }
    // With no rows there is nothing to point at a file, so the folder must not be made either.
    QVERIFY(!QFileInfo::exists(empty.filesFolder()));
}

void CatalogueCreatorTest::writeMode_data() {
    QTest::addColumn<CatalogueCreator::Writes>("writes");
    // The value expected in mon$forced_writes: 1 when each write goes through to the disk, 0 when
    // the system may hold it back.
    QTest::addColumn<int>("forcedWrites");
    QTest::newRow("forced") << CatalogueCreator::Writes::Forced << 1;
    QTest::newRow("buffered") << CatalogueCreator::Writes::Buffered << 0;
}

void CatalogueCreatorTest::writeMode() {
    QFETCH(CatalogueCreator::Writes, writes);
    QFETCH(int, forcedWrites);
    // Declared before the connection, so it is destroyed after it and the folder is removed once
    // the database is closed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("modes.fdb"));
    ConnectionSettings settings = m_catalogue->settings();
    CatalogueCreator::createEmpty(path, settings, writes);
    // settings is a copy, so the shared connection is unaffected. Without this line the query
    // would read the write mode of the shared catalogue instead of the new one.
    settings.databaseName = path;
    Connection connection;
    connection.setSettings(settings);
    Transaction transaction(&connection);
    Query query(&transaction);
    // mon$database has a single row, describing the database this connection is attached to.
    query.setSql(QStringLiteral("select mon$forced_writes from mon$database"));
    query.open();
    QCOMPARE(query.value(0, 0).toInt(), forcedWrites);
}

void CatalogueCreatorTest::existingFileIsLeftAlone() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("taken.fdb"));
    QFile taken(path);
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("not a database");
    // Closing flushes the bytes to the disk, so the creator meets the whole file and the
    // comparison below has something to compare with.
    taken.close();
    QVERIFY(CatalogueCreator::exists(path));

    // The content is no database at all, yet its presence is enough for the creation to be
    // refused.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, CatalogueCreator::create(path, m_catalogue->settings()));
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("not a database"));
}

void CatalogueCreatorTest::failedCreationLeavesNothing() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("broken.fdb"));
    // A plain file where the pictures' folder should go makes the last step fail.
    QFile blocker(CatalogueCreator::filesFolder(path));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // QFAIL records the failure and returns from the function without throwing, so the handler
    // below cannot swallow it.
    try {
        CatalogueCreator::create(path, m_catalogue->settings(), CatalogueCreator::Writes::Buffered);
        QFAIL("creation succeeded");
    } catch (const DatabaseError& error) {
        QVERIFY2(error.text().startsWith(QStringLiteral("Cannot create the folder ")), qPrintable(error.text()));
    }
    // The database had been started before the folder failed, so this shows that it is taken away
    // again.
    QVERIFY(!CatalogueCreator::exists(path));
}

void CatalogueCreatorTest::stoppedCreationLeavesNothing_data() {
    QTest::addColumn<int>("stepsBeforeStop");
    // The number is how many times the callback lets the creation go on: 0 stops at the first
    // call, 10 at the eleventh. -1 is a marker that the test replaces with a count it measures
    // itself.
    QTest::newRow("at the first step") << 0;
    QTest::newRow("in the schema") << 10;
    QTest::newRow("after the last step") << -1;
}

// A creation asked to stop (the program received a quit signal) ends at the next step, and what it had
// made is removed.
void CatalogueCreatorTest::stoppedCreationLeavesNothing() {
    QFETCH(int, stepsBeforeStop);
    QTemporaryDir folder;
    int steps = 0;
    if (stepsBeforeStop < 0) {
        // The last step is the check before the commit, once every statement and file is done.
        CatalogueCreator::create(folder.filePath(QStringLiteral("whole.fdb")), m_catalogue->settings(),
                                 CatalogueCreator::Writes::Buffered, [&] {
                                     ++steps;
                                     return false;
                                 });
        // One call less than a complete run makes: if that run asks 50 times, 49 calls are let
        // through and the 50th stops the creation. The counter goes back to zero because the
        // second callback shares it.
        stepsBeforeStop = steps - 1;
        steps = 0;
    }
    const QString path = folder.filePath(QStringLiteral("stopped.fdb"));
    try {
        CatalogueCreator::create(path, m_catalogue->settings(), CatalogueCreator::Writes::Buffered,
                                 [&] { return steps++ >= stepsBeforeStop; });
        QFAIL("creation was not stopped");
    } catch (const DatabaseError& error) {
        QCOMPARE(error.text(), QStringLiteral("Creating the catalogue was stopped"));
    }
    QVERIFY(!CatalogueCreator::exists(path));
    QVERIFY(!QFileInfo::exists(CatalogueCreator::filesFolder(path)));
    // Looks for the temporary names rather than for an empty folder, since whole.fdb from the
    // counting run may be there too. AllEntries covers a folder left under such a name as well as
    // a file.
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.part")}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// What a creation killed part-way left (its catalogue and folder under their temporary names, or a
// folder of files whose catalogue never came) stands in the way of no later creation; a folder under
// the catalogue's own name is kept under another, as the user may have put files into it.
void CatalogueCreatorTest::creationCutOffIsMadeAnewBesideWhatItLeft() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cut.fdb"));
    const QString files = CatalogueCreator::filesFolder(path);
    // Makes the parent folders first and gives false as soon as a step fails. The file is closed
    // when the lambda returns, so its bytes are in place before the creation starts.
    const auto put = [](const QString& file, const QByteArray& bytes) {
        QFile written(file);
        return QDir().mkpath(QFileInfo(file).absolutePath()) && written.open(QIODevice::WriteOnly) &&
               written.write(bytes) == bytes.size();
    };
    QVERIFY(put(path + QStringLiteral(".part"), "half a database"));
    QVERIFY(put(files + QStringLiteral(".part/batman.bmp"), "half a picture"));
    QVERIFY(put(files + QStringLiteral("/mine.txt"), "the user's own"));

    CatalogueCreator::create(path, m_catalogue->settings(), CatalogueCreator::Writes::Buffered);

    // The middle of the name is chosen by the creator, hence the pattern; exactly one folder may
    // match.
    const QStringList asides = QDir(folder.path()).entryList({QStringLiteral("cut.set-aside-*_files")}, QDir::Dirs);
    QCOMPARE(asides.size(), 1);
    // Comparing the complete listing also proves that both .part leftovers are gone. The expected
    // order follows from sorting by name: '.' comes before '_', and "cut.f" before "cut.s".
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"cut.fdb", asides.front(), "cut_files"}));
    QCOMPARE(QDir(folder.filePath(asides.front())).entryList(QDir::Files), QStringList{"mine.txt"});
    // The user's file stays in the folder set aside and is not copied into the new one.
    QVERIFY(!QFileInfo::exists(QDir(files).filePath(QStringLiteral("mine.txt"))));
    // The leftover of this name held "half a picture", so a readable image shows that it was made
    // anew.
    QVERIFY(QImageReader(QDir(files).filePath(QStringLiteral("batman.bmp"))).canRead());
}

void CatalogueCreatorTest::filesFolder_data() {
    QTest::addColumn<QString>("databaseName");
    // Empty for the user's data folder.
    QTest::addColumn<QString>("parent");
    // The file's name without its extension, followed by _files; letter case is kept.
    QTest::addColumn<QString>("folderName");

    QTest::newRow("local file") << "/home/user/bd/SUPERHERO.FDB"
                                << "/home/user/bd"
                                << "SUPERHERO_files";
    // The path starts with a slash, so its colon does not separate a server from a file.
    QTest::newRow("colon inside a local path") << "/tmp/a:b/x.fdb"
                                               << "/tmp/a:b"
                                               << "x_files";
    QTest::newRow("server and port") << "127.0.0.1/3095:/srv/x.fdb"
                                     << ""
                                     << "x_files";
    QTest::newRow("server") << "catalogue.example.org:/srv/bd/SUPERHERO.FDB"
                            << ""
                            << "SUPERHERO_files";
    // The last part has to be found after a backslash too, whatever system the test runs on.
    QTest::newRow("server with a drive") << "server:C:\\bd\\SUPERHERO.GDB"
                                         << ""
                                         << "SUPERHERO_files";
    QTest::newRow("server by URL") << "inet://server:3050//srv/x.fdb"
                                   << ""
                                   << "x_files";
}

// A database on a server keeps its pictures and notes on this machine, where the user finds them:
// never in a tree under the current folder named after the server.
void CatalogueCreatorTest::filesFolder() {
    // Works on names alone, so neither the servers nor the paths in the table need to exist.
    QFETCH(QString, databaseName);
    QFETCH(QString, parent);
    QFETCH(QString, folderName);
    if (parent.isEmpty())
        parent = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(CatalogueCreator::filesFolder(databaseName), parent + u'/' + folderName);
}

// The class is declared in a .cpp file, so the moc output has to be included below it; without
// that its meta-object would be undefined at link time.
QTEST_MAIN(CatalogueCreatorTest)
#include "CatalogueCreatorTest.moc"
