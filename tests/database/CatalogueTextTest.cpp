/*
 * Sends Russian text to a catalogue through one client and reads it back through another, to show
 * that the connection's character set does not alter it, and that text which cannot be held is
 * refused instead of changed. One TestCatalogue is made before the first test and shared by the
 * tests after it. insertPlace writes a row and hands back its key, and placeName looks that key up
 * on a second connection. Since rows of earlier tests stay in the table, the round trips go by
 * key, not by the number of rows. The last test reads with isql-fb, a client outside this program.
 */
#include "Connection.h"
#include "DatabaseError.h"
#include "Isql.h"
#include "Query.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QRegularExpression>
#include <QTest>
#include <memory>

// The catalogue stores Windows-1251; whatever character set a client connects with, it reads
// back the Russian text that another client wrote.
class CatalogueTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void textRoundTrip_data();
    void textRoundTrip();
    void sampleTextThroughUtf8();
    void lengthCountsCharactersNotBytes();
    void textOutsideWindows1251IsRefused();
    void textTheConnectionCannotHoldIsNotSent_data();
    void textTheConnectionCannotHoldIsNotSent();
    void isqlReadsTheSameText();

private:
    ConnectionSettings settings(const QString& characterSet) const;
    qlonglong insertPlace(const QString& characterSet, const QString& name);
    QString placeName(const QString& characterSet, qlonglong key);

    // Held by pointer so that the catalogue begins in initTestCase and ends in cleanupTestCase,
    // not with the test object itself.
    std::unique_ptr<TestCatalogue> m_catalogue;
};

namespace {
// Letters at both ends of the code page (А 0xC0, я 0xFF), Ё/ё outside the alphabet block, and
// punctuation that Windows-1251 has and Latin-1 lacks.
const QString russian = QStringLiteral("Ёжик в тумане — «Щука» съела яблоко, ёлка №1");
} // namespace

void CatalogueTextTest::initTestCase() {
    m_catalogue = std::make_unique<TestCatalogue>();
}

void CatalogueTextTest::cleanupTestCase() {
    m_catalogue.reset();
}

// Changes the character set in a copy of the shared settings, so that connections made with
// different sets still reach the same database.
ConnectionSettings CatalogueTextTest::settings(const QString& characterSet) const {
    ConnectionSettings settings = m_catalogue->settings();
    settings.characterSet = characterSet;
    return settings;
}

// Each call has its own connection, closed on return, so the next client finds the file free.
qlonglong CatalogueTextTest::insertPlace(const QString& characterSet, const QString& name) {
    // Locals go in reverse order on return: the queries, then the transaction, then the
    // connection, so that none of them outlives the object whose address it was given.
    Connection connection;
    connection.setSettings(settings(characterSet));
    Transaction transaction(&connection);
    Query insert(&transaction);
    // A step of 1 advances the generator, and the new value becomes the key of this row.
    insert.setSql(QStringLiteral("insert into mesto values (gen_id(n_mesto, 1), :MESTO)"));
    insert.setParam(QStringLiteral("MESTO"), name);
    insert.execSql();
    Query key(&transaction);
    // A step of 0 reads the generator without moving it, which gives the key just used as long as
    // no other client inserts in between. The table rdb$database has a single row, so the query
    // yields one value.
    key.setSql(QStringLiteral("select gen_id(n_mesto, 0) from rdb$database"));
    key.open();
    const qlonglong result = key.value(0, 0).toLongLong();
    // The row has to be committed here, because placeName reads it from another transaction.
    transaction.commit();
    return result;
}

QString CatalogueTextTest::placeName(const QString& characterSet, qlonglong key) {
    Connection connection;
    connection.setSettings(settings(characterSet));
    Transaction transaction(&connection);
    Query select(&transaction);
    select.setSql(QStringLiteral("select mesto from mesto where key_mesto = :KEY_MESTO"));
    select.setParam(QStringLiteral("KEY_MESTO"), key);
    select.open();
    // A key with no row gives a null string, which a comparison with the text written then reports
    // as a mismatch.
    return select.isEmpty() ? QString() : select.displayText(0, 0);
}

// The two mixed pairs carry most of the weight: a mistake made alike in writing and in reading
// would cancel out in the first row, where both sides use one character set.
void CatalogueTextTest::textRoundTrip_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("WIN1251 to WIN1251") << "WIN1251"
                                        << "WIN1251";
    QTest::newRow("WIN1251 to UTF8") << "WIN1251"
                                     << "UTF8";
    QTest::newRow("UTF8 to WIN1251") << "UTF8"
                                     << "WIN1251";
}

void CatalogueTextTest::textRoundTrip() {
    QFETCH(QString, written);
    QFETCH(QString, read);
    const qlonglong key = insertPlace(written, russian);
    QCOMPARE(placeName(read, key), russian);
}

// Here the text is in the query as well as in the answer: the nickname goes out in UTF8 and has to
// match the Windows-1251 text stored in the sample rows, or no row is found.
void CatalogueTextTest::sampleTextThroughUtf8() {
    Connection connection;
    connection.setSettings(settings(QStringLiteral("UTF8")));
    Transaction transaction(&connection);
    Query query(&transaction);
    query.setSql(QStringLiteral("select fio from hero where nic = :NIC"));
    query.setParam(QStringLiteral("NIC"), QStringLiteral("Чёрная вдова"));
    query.open();
    // Checked before the text, so that row 0 is known to exist when it is read.
    QCOMPARE(query.rowCount(), 1);
    QCOMPARE(query.displayText(0, 0), QStringLiteral("Романова Наталья"));
}

// A name of 100 Russian letters is 100 bytes in the catalogue but 200 on a UTF8 connection.
void CatalogueTextTest::lengthCountsCharactersNotBytes() {
    const QString longest(100, QChar(u'Щ'));
    const qlonglong key = insertPlace(QStringLiteral("UTF8"), longest);
    QCOMPARE(placeName(QStringLiteral("WIN1251"), key), longest);
    // One letter more makes 101 characters, 202 bytes in UTF8, and has to be refused. The test
    // passes on a DatabaseError and fails if nothing is thrown.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, insertPlace(QStringLiteral("UTF8"), longest + u'Щ'));
}

void CatalogueTextTest::textOutsideWindows1251IsRefused() {
    // A UTF8 connection can carry these characters, so the text reaches the server, and it is the
    // server that finds no place for them in the column's Windows-1251.
    try {
        insertPlace(QStringLiteral("UTF8"), QStringLiteral("Город 東京"));
        QFAIL("text outside Windows-1251 was stored");
    } catch (const DatabaseError& error) {
        // Looks for the server's phrase within the message, leaving the words around it open.
        QVERIFY2(error.text().contains(QStringLiteral("Cannot transliterate")), qPrintable(error.text()));
    }
}

// The expected refusals count positions from 1. In "Город 😀" five letters and a blank come first,
// so the emoji is at 7; in the second statement 47 characters stand before it, the opening
// apostrophe being the last of them.
void CatalogueTextTest::textTheConnectionCannotHoldIsNotSent_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");

    const QString insert = QStringLiteral("insert into mesto values (gen_id(n_mesto, 1), :MESTO)");
    QTest::newRow("emoji as a value") << "WIN1251" << insert << "Город 😀"
                                      << "Символ «😀» в значении параметра MESTO (позиция 7) нельзя сохранить в "
                                         "кодировке WIN1251";
    QTest::newRow("emoji in the statement")
        << "NONE"
        << "insert into mesto values (gen_id(n_mesto, 1), '😀')" << QString()
        << "Символ «😀» в тексте запроса (позиция 48) нельзя сохранить в кодировке NONE";
    // Half of a surrogate pair has no encoding in UTF-8 and cannot be shown as a character, so the
    // refusal names its code, U+D83D.
    QTest::newRow("a lone surrogate") << "UTF8" << insert << QStringLiteral("Город ") + QChar(0xD83D)
                                      << "Символ U+D83D в значении параметра MESTO (позиция 7) нельзя сохранить в "
                                         "кодировке UTF8";
}

void CatalogueTextTest::textTheConnectionCannotHoldIsNotSent() {
    // Code pages would store another character in its place: nothing goes to the server.
    QFETCH(QString, characterSet);
    QFETCH(QString, sql);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    Connection connection;
    connection.setSettings(settings(characterSet));
    Transaction transaction(&connection);
    Query insert(&transaction);
    insert.setSql(sql);
    // Set for the statement without a :MESTO too; there the refusal expected is still the one
    // about the text of the statement.
    insert.setParam(QStringLiteral("MESTO"), name);
    // The refusal has to come from execSql: an exception from the lines above would escape the
    // test function.
    try {
        insert.execSql();
        QFAIL("the text was sent");
    } catch (const DatabaseError& error) {
        QCOMPARE(error.text(), refusal);
    }
}

void CatalogueTextTest::isqlReadsTheSameText() {
    if (Isql::program().isEmpty())
        QSKIP("isql-fb is not installed (Debian package firebird3.0-utils)");
    // Written through WIN1251 while isql reads through UTF8, so the server converts the text on
    // its way out.
    const qlonglong key = insertPlace(QStringLiteral("WIN1251"), russian);
    const Isql::Result result =
        Isql::run({m_catalogue->databasePath()},
                  QStringLiteral("set list on;\nselect mesto from mesto where key_mesto = %1;\n").arg(key));
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    // In list mode isql prints the column name, blanks, then the value.
    static const QRegularExpression line(QStringLiteral(R"(^MESTO\s+(.*)$)"), QRegularExpression::MultilineOption);
    // With the multiline option ^ and $ match at line breaks, so the MESTO line is found wherever
    // it stands in the output.
    const QRegularExpressionMatch match = line.match(result.output);
    QVERIFY2(match.hasMatch(), qPrintable(result.output));
    // The group runs to the end of the line, so blanks that follow the value are trimmed before
    // comparing.
    QCOMPARE(match.captured(1).trimmed(), russian);
}

QTEST_MAIN(CatalogueTextTest)
#include "CatalogueTextTest.moc"
