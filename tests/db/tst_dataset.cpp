/*
 * Exercises the database layer against real Firebird catalogues: reading in chunks, field data,
 * error texts, parameters, commits that keep cursors open, character sets, and the packed storage
 * of fetched rows. Apart from the last test, which only tries to load a library, each test builds
 * its own TestCatalogue and opens a TestSession on its settings, so no data passes from one to
 * another. The catalogue is declared before the session and so outlives it. Statements run through
 * Query or SqlStatement on the session's transaction, and databaseErrorOf turns an expected
 * failure into text that can be compared.
 */
#include "Connection.h"
#include "DatabaseError.h"
#include "DatabaseErrorText.h"
#include "FirebirdClient.h"
#include "PreparedStatement.h"
#include "Query.h"
#include "SqlStatement.h"
#include "TestCatalogue.h"
#include "TestSession.h"
#include "Transaction.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Inserts the places in a loop on the server, so any count costs one statement. They are named
// "Город 0" to "Город count-1", with keys taken from the generator. Nothing is committed here:
// until the caller commits, the rows are seen by this transaction alone.
void fillPlaces(Transaction& transaction, int count) {
    Query fill(&transaction);
    // %1 is replaced before the text is sent, while :i is the block's own variable and not a
    // parameter to be set.
    fill.setSql(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                               "insert into mesto values(gen_id(n_mesto, 1), 'Город ' || :i); i = i + 1; end end")
                    .arg(count));
    fill.execSql();
}

// The catalogue's settings, connecting through `characterSet`.
ConnectionSettings throughCharacterSet(const TestCatalogue& catalogue, const QString& characterSet) {
    ConnectionSettings settings = catalogue.settings();
    settings.characterSet = characterSet;
    return settings;
}

} // namespace

class DatasetTest : public QObject {
    Q_OBJECT

private slots:
    void opensOneChunkAndReadsOnLazily();
    void firstAndLastNeedAnOpenDataset();
    void fieldsAsTheServerReportsThem();
    void displayTextOfNullsAndDates();
    void executeRefusesEmptyTextAndSelects_data();
    void executeRefusesEmptyTextAndSelects();
    void parametersTravelAsValuesNotText();
    void commitRetainingKeepsCursorsAndPublishesTheChange();
    void textReadsTheSameThroughEveryCharacterSet_data();
    void textReadsTheSameThroughEveryCharacterSet();
    void textFieldsGiveTheirLengthInCharacters_data();
    void textFieldsGiveTheirLengthInCharacters();
    void textsAtTheirLongestReadBackWhole_data();
    void textsAtTheirLongestReadBackWhole();
    void datasetOpenedAnewReadsIntoTheMemoryItKept();
    void valuesOfEveryKindAndLengthReadBackWhole();
    void textsThatBeginAlikeReadBackAndAreFound_data();
    void textsThatBeginAlikeReadBackAndAreFound();
    void statementReadsProcedureOutput();
    void missingClientLibraryIsAClearError();
};

void DatasetTest::opensOneChunkAndReadsOnLazily() {
    TestCatalogue catalogue(false);
    TestSession session(catalogue.settings());
    Transaction& transaction = session.transaction;
    // Two full chunks of 1000 and a remainder of 500, so the steps below meet a partial dataset, a
    // further full chunk and the end of the data.
    fillPlaces(transaction, 2500);

    Query places(&transaction);
    places.setSql(QStringLiteral("select * from mesto"));
    // Attached before open(), or the signal of the first chunk would be missed.
    QSignalSpy fetched(&places, &Query::rowsFetched);
    places.open();
    QCOMPARE(places.rowCount(), Query::chunkSize);
    QCOMPARE(places.fetchState(), Query::FetchState::Partial);
    QCOMPARE(places.currentRow(), 0);
    QCOMPARE(fetched.size(), 1);

    places.open(); // already open: nothing is read again
    QCOMPARE(fetched.size(), 1);

    QCOMPARE(places.fetchMore(), Query::chunkSize);
    QCOMPARE(places.rowCount(), 2000);

    // Created after the opening, so placing the cursor on row 0 is not counted.
    QSignalSpy moved(&places, &Query::currentRowChanged);
    // Going to the last row has to fetch whatever is still unread: the count goes from 2000 to
    // 2500 and the state becomes Complete.
    places.last();
    QCOMPARE(places.rowCount(), 2500);
    QCOMPARE(places.fetchState(), Query::FetchState::Complete);
    QCOMPARE(places.currentRow(), 2499);
    QCOMPARE(places.currentText(1), QStringLiteral("Город 2499"));
    places.first();
    QCOMPARE(places.currentRow(), 0);
    // One signal for last() and one for first(); the rows fetched on the way add none.
    QCOMPARE(moved.size(), 2);

    // Closing drops the rows and the current position but leaves the transaction running, as other
    // datasets may be using it.
    places.close();
    QCOMPARE(places.rowCount(), 0);
    QCOMPARE(places.currentRow(), -1);
    QVERIFY(transaction.isActive());
}

void DatasetTest::firstAndLastNeedAnOpenDataset() {
    TestCatalogue catalogue(false);
    TestSession session(catalogue.settings());
    Transaction& transaction = session.transaction;
    Query places(&transaction);
    places.setSql(QStringLiteral("select * from mesto"));
    const QString closed = QStringLiteral("Данные не открыты: открыть их не удалось, поэтому это действие невозможно");
    // The refusal comes as a DatabaseError with a text meant for the user, the same for both
    // directions.
    QCOMPARE(databaseErrorOf([&] { places.first(); }), closed);
    QCOMPARE(databaseErrorOf([&] { places.last(); }), closed);
    QVERIFY(!session.connection.isOpen()); // nothing needed the database yet

    places.open();
    QVERIFY(places.isEmpty());
    // An open dataset without rows has no current row. Reading its text then gives an empty string
    // instead of an error, so a caller can show it without asking first.
    QCOMPARE(places.currentRow(), -1);
    QCOMPARE(places.currentText(1), QString());
}

void DatasetTest::fieldsAsTheServerReportsThem() {
    TestCatalogue catalogue;
    TestSession session(catalogue.settings());
    Transaction& transaction = session.transaction;
    Query heroes(&transaction);
    heroes.setSql(QStringLiteral("select * from hero "));
    heroes.open();
    QCOMPARE(heroes.fieldCount(), 11);
    // The server reports names written without quotes in upper case.
    QCOMPARE(heroes.fieldName(0), QStringLiteral("KEY_HERO"));
    QCOMPARE(heroes.fieldName(4), QStringLiteral("KEY_MESTO"));
    // Lookup by name ignores case, so "nic" finds NIC. An unknown name gives -1 here, while
    // requireField below throws, for callers that cannot go on without the field.
    QCOMPARE(heroes.fieldIndex(QStringLiteral("nic")), 2);
    QCOMPARE(heroes.fieldIndex(QStringLiteral("nothing")), -1);
    QCOMPARE(databaseErrorOf([&] { heroes.requireField(QStringLiteral("nothing")); }),
             QStringLiteral("Field 'nothing' not found"));
}

void DatasetTest::displayTextOfNullsAndDates() {
    TestCatalogue catalogue(false);
    TestSession session(catalogue.settings());
    Transaction& transaction = session.transaction;
    Query insert(&transaction);
    // Firebird reads a date written with dots as day, month, year, so '01.02.1990' is the first of
    // February, as the QDate below confirms. The last column gets an empty text rather than null.
    insert.setSql(QStringLiteral("insert into hero values(7, 'Иванов Иван', 'Ник', '01.02.1990', null, null, null, "
                                 "'31.12.2001', null, null, '')"));
    insert.execSql();

    Query heroes(&transaction);
    heroes.setSql(QStringLiteral("select * from hero"));
    heroes.open();
    QCOMPARE(heroes.currentText(0), QStringLiteral("7"));
    QCOMPARE(heroes.currentText(3), QStringLiteral("01.02.1990"));
    QCOMPARE(heroes.currentText(7), QStringLiteral("31.12.2001"));
    QVERIFY(heroes.isNull(0, 4));
    QCOMPARE(heroes.currentText(4), QString());
    // Field 4 is null and field 10 is an empty text; both display as nothing, so isNull() is what
    // tells them apart.
    QVERIFY(!heroes.isNull(0, 10));
    QCOMPARE(heroes.currentText(10), QString());
    QCOMPARE(heroes.value(0, 3).toDate(), QDate(1990, 2, 1));
    QCOMPARE(heroes.value(0, 0).toLongLong(), 7);
}

// The layer's own texts stay as they are; the errors that users meet get a Russian sentence before the
// server's text in full.
void DatasetTest::executeRefusesEmptyTextAndSelects_data() {
    // Each case is a statement that execSql must refuse, with the complete message expected. The
    // server's part names lines and columns, so changing the spacing of a statement changes its
    // message.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QString() << QStringLiteral("Текст запроса пуст: выполнять нечего.\nEmpty SQL Statement");
    QTest::newRow("select") << QStringLiteral("select * from mesto")
                            << QStringLiteral("use Open for a Select Statement");
    QTest::newRow("syntax") << QStringLiteral("inser into mesto")
                            << QStringLiteral("Сервер не может разобрать запрос: в его тексте ошибка.\n"
                                              "Dynamic SQL Error\n-SQL error code = -104\n-Token unknown - line 1, "
                                              "column 1\n-inser");
    // Depends on the test inserting place 1 beforehand; without that row the statement would
    // succeed.
    QTest::newRow("key violation")
        << QStringLiteral("insert into mesto values(1, 'x')")
        << QStringLiteral("Такое значение уже есть, а повторяться оно не может.\n"
                          "violation of PRIMARY or UNIQUE KEY constraint \"PK_MESTO\" on table \"MESTO\"\n"
                          "-Problematic key value is (\"KEY_MESTO\" = 1)");
    QTest::newRow("unknown table") << QStringLiteral("insert into mesta values(2, 'x')")
                                   << QStringLiteral("В запросе названа таблица, столбец или процедура, которой в "
                                                     "базе нет.\nDynamic SQL Error\n-SQL error code = -204\n-Table "
                                                     "unknown\n-MESTA\n-At line 1, column 13");
    // The column holds 100 characters and the text has 101, one more than fits.
    QTest::newRow("text too long for its column")
        << QStringLiteral("insert into mesto values(2, '%1')").arg(QString(101, u'ж'))
        << QStringLiteral("Текст длиннее, чем вмещает столбец.\narithmetic exception, numeric overflow, or string "
                          "truncation\n-string right truncation\n-expected length 100, actual 101");
    // Only the beginning of the message is given here; the test recognises this case by the end of
    // its SQL and compares just that beginning.
    QTest::newRow("unclosed quote") << QStringLiteral("insert into mesto values(2, 'x)")
                                    << QStringLiteral("Текст запроса оборвался: проверьте, что все кавычки и скобки "
                                                      "закрыты.\nDynamic SQL Error\n-SQL error code = -104\n");
    // The text around the filler is 37 characters long, so a filler of the limit less 36 makes the
    // statement one byte too long: 37 + 10485760 - 36 = 10485761. All of it is ASCII, so
    // characters and bytes agree.
    const QString tooLong = QStringLiteral("insert into mesto values(2, 'x') /*%1*/")
                                .arg(QString(PreparedStatement::maxStatementBytes - 36, u' '));
    QTest::newRow("statement longer than the server takes")
        << tooLong
        << QStringLiteral("Запрос не отправлен: его текст занимает 10485761 байт, а сервер принимает не больше "
                          "10485760 байт.");
}

void DatasetTest::executeRefusesEmptyTextAndSelects() {
    QFETCH(QString, sql);
    QFETCH(QString, error);
    TestCatalogue catalogue(false);
    TestSession session(catalogue.settings());
    Transaction& transaction = session.transaction;
    Query setup(&transaction);
    setup.setSql(QStringLiteral("insert into mesto values(1, 'Готем')"));
    // Left uncommitted: the refused statement runs in the same transaction and sees this row, and
    // so does the count at the end.
    setup.execSql();

    Query statement(&transaction);
    statement.setSql(sql);
    const QString shown = databaseErrorOf([&] { statement.execSql(); });
    // The server's text for a statement with no end names a line and column of its own making.
    if (sql.endsWith(QLatin1String("'x)")))
        QVERIFY2(shown.startsWith(error), qPrintable(shown));
    else
        QCOMPARE(shown, error);
    // The refused statement changed nothing: the place is there once.
    Query places(&transaction);
    // Counting in the same transaction also shows that it stays usable after a failed statement.
    places.setSql(QStringLiteral("select count(*) from mesto"));
    places.open();
    QCOMPARE(places.currentText(0), QStringLiteral("1"));
}

void DatasetTest::parametersTravelAsValuesNotText() {
    TestCatalogue catalogue(false);
    TestSession session(catalogue.settings());
    Transaction& transaction = session.transaction;
    // Pasted into the text of a statement, the quote after О would end the literal and the rest
    // would be read as SQL. As a value it has to come back letter for letter.
    const QString name = QStringLiteral("О'Нил ёЁ ' or 1=1 --");
    Query insert(&transaction);
    insert.setSql(QStringLiteral("insert into mesto values(:key, :name)"));
    insert.setParam(QStringLiteral("key"), 5);
    insert.setParam(QStringLiteral("name"), name);
    insert.execSql();

    Query lookup(&transaction);
    // The parameter is written :NAME and set as "name", so case must not matter. The :ignored in
    // the trailing comment must not count as a parameter, since no value is ever given for it.
    lookup.setSql(QStringLiteral("select key_mesto, mesto from mesto where mesto = :NAME -- :ignored"));
    lookup.setParam(QStringLiteral("name"), name);
    lookup.open();
    QCOMPARE(lookup.rowCount(), 1);
    QCOMPARE(lookup.currentText(0), QStringLiteral("5"));
    QCOMPARE(lookup.currentText(1), name);
}

void DatasetTest::commitRetainingKeepsCursorsAndPublishesTheChange() {
    TestCatalogue catalogue(false);
    TestSession session(catalogue.settings());
    Transaction& transaction = session.transaction;
    // One full chunk and a half: 500 rows are still unread on the server when the commit happens.
    fillPlaces(transaction, 1500);
    Query places(&transaction);
    places.setSql(QStringLiteral("select * from mesto"));
    places.open();
    QCOMPARE(places.rowCount(), 1000);

    // A plain commit would close the open cursor on the server; the retaining one keeps it and the
    // transaction alive.
    transaction.commitRetaining();
    QVERIFY(transaction.isActive());
    // fetchMore() gives the number of rows actually read, here less than a full chunk because the
    // data ends.
    QCOMPARE(places.fetchMore(), 500); // the open cursor reads on after the commit

    // A second connection sees committed rows only, so its count proves that the change was
    // published and not merely kept within the first transaction.
    TestSession other(catalogue.settings());
    Query count(&other.transaction);
    count.setSql(QStringLiteral("select count(*) from mesto"));
    count.open();
    QCOMPARE(count.currentText(0), QStringLiteral("1500"));
}

// These rows also serve textFieldsGiveTheirLengthInCharacters, so a character set added here is
// tried by both tests.
void DatasetTest::textReadsTheSameThroughEveryCharacterSet_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::newRow("WIN1251") << QStringLiteral("WIN1251");
    QTest::newRow("UTF8") << QStringLiteral("UTF8");
    QTest::newRow("NONE") << QStringLiteral("NONE");
}

void DatasetTest::textReadsTheSameThroughEveryCharacterSet() {
    QFETCH(QString, characterSet);
    TestCatalogue catalogue(false);
    const QString name = QStringLiteral("Ёжиков Щукин-Жёлудев «Эхо»");
    {
        // The block ends the writer's session before the reader starts. No commit is called here,
        // so the row must be committed by the time the session is gone for the reader to find it.
        TestSession writer(throughCharacterSet(catalogue, characterSet));
        Query insert(&writer.transaction);
        insert.setSql(QStringLiteral("insert into mesto values(1, :name)"));
        insert.setParam(QStringLiteral("name"), name);
        insert.execSql();
    }
    TestSession reader(catalogue.settings());
    Query places(&reader.transaction);
    // octet_length shows how the column stores the text whatever the connection uses. The name has
    // 26 characters and takes 26 bytes in Windows-1251; left in UTF-8 by mistake it would take 49.
    places.setSql(QStringLiteral("select mesto, octet_length(mesto) from mesto"));
    places.open();
    QCOMPARE(places.currentText(0), name);
    QCOMPARE(places.currentText(1), QString::number(name.size())); // stored as one byte a letter
}

void DatasetTest::textFieldsGiveTheirLengthInCharacters_data() {
    textReadsTheSameThroughEveryCharacterSet_data();
}

void DatasetTest::textFieldsGiveTheirLengthInCharacters() {
    QFETCH(QString, characterSet);
    TestCatalogue catalogue;
    TestSession session(throughCharacterSet(catalogue, characterSet));
    Query heroes(&session.transaction);
    // Covers two text columns, a number, a date, a fixed-length text and a text blob, since only
    // some of these have a length in characters.
    heroes.setSql(QStringLiteral("select fio, foto, key_hero, data_r, cast('ab' as char(3)), "
                                 "cast('ab' as blob sub_type text) from hero"));
    heroes.open();

    // The server gives the length in bytes of the connection's character set, four a character in UTF8.
    QCOMPARE(heroes.field(0).characterLength, 100);
    // Through UTF8 the server reports 1020 bytes for this column and through WIN1251 255; both
    // have to come out as 255 characters.
    QCOMPARE(heroes.field(1).characterLength, 255);
    // Zero stands for "no length to speak of": numbers, dates and, in the last check, blobs, whose
    // size is not declared.
    QCOMPARE(heroes.field(2).characterLength, 0);
    QCOMPARE(heroes.field(3).characterLength, 0);
    // The declared size counts, not the two letters in the value.
    QCOMPARE(heroes.field(4).characterLength, 3);
    QCOMPARE(heroes.field(5).characterLength, 0);
}

void DatasetTest::textsAtTheirLongestReadBackWhole_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::newRow("WIN1251: a byte a letter") << QStringLiteral("WIN1251");
    QTest::newRow("UTF8: two bytes a letter") << QStringLiteral("UTF8");
}

// The row store keeps a text's length in one byte where the field's longest text fits in one.
void DatasetTest::textsAtTheirLongestReadBackWhole() {
    QFETCH(QString, characterSet);
    TestCatalogue catalogue(false);
    TestSession session(throughCharacterSet(catalogue, characterSet));
    Query run(&session.transaction);
    // The columns lie on both sides of the one-byte limit: 255 is the largest length a byte can
    // hold, 256 needs more. The integer comes last because a length misread in any text before it
    // would shift the place it is read from.
    run.setSql(QStringLiteral("create table texts (short_text varchar(255) character set win1251, "
                              "long_text varchar(256) character set win1251, fixed char(255) character set win1251, "
                              "after_them integer)"));
    run.execSql();
    // Firebird lets a new table be used once the statement that made it is committed, so the
    // insert below needs this.
    session.transaction.commit();
    // 254 letters and a different last one make 255 in all, and the '!' makes 256. With a distinct
    // ending, a text cut by one character cannot pass for the whole.
    const QString longest = QString(254, QChar(u'Ж')) + QChar(u'я');
    const QString longer = longest + QChar(u'!');
    run.setSql(QStringLiteral("insert into texts values (:short_text, :long_text, :fixed, 7)"));
    run.setParam(QStringLiteral("short_text"), longest);
    run.setParam(QStringLiteral("long_text"), longer);
    run.setParam(QStringLiteral("fixed"), longest);
    run.execSql();

    Query texts(&session.transaction);
    texts.setSql(QStringLiteral("select * from texts"));
    texts.open();
    QCOMPARE(texts.currentText(0), longest);
    QCOMPARE(texts.currentText(1), longer);
    // A fixed-length text comes padded with blanks to its length in bytes.
    QCOMPARE(texts.currentText(2).trimmed(), longest);
    QCOMPARE(texts.currentText(3), QStringLiteral("7"));
}

// A closed dataset keeps its rows' memory for the next opening: rows of another shape, fewer or
// more, or too large for the blocks kept, read back whole.
void DatasetTest::datasetOpenedAnewReadsIntoTheMemoryItKept() {
    TestCatalogue catalogue(false);
    TestSession session(catalogue.settings());
    fillPlaces(session.transaction, 2500);
    Query query(&session.transaction);
    // The same Query is used throughout, as the memory it keeps is what is being tested. It is
    // closed first because open() on an open dataset reads nothing.
    const auto readAll = [&query](const QString& sql) {
        query.close();
        query.setSql(sql);
        query.open();
        query.fetchAll();
    };

    readAll(QStringLiteral("select key_mesto, mesto from mesto order by key_mesto"));
    // Fills the store with many small rows, leaving blocks behind for the next openings to reuse.
    QCOMPARE(query.rowCount(), 2500);
    QCOMPARE(query.displayText(2499, 1), QStringLiteral("Город 2499"));

    readAll(QStringLiteral("select mesto || ' и ' || mesto from mesto where key_mesto <= 10 order by key_mesto"));
    QCOMPARE(query.rowCount(), 10);
    // Generator keys begin at 1 in a new catalogue, so "Город 0" has key 1 and the tenth row, with
    // key 10, is "Город 9".
    QCOMPARE(query.displayText(9, 0), QStringLiteral("Город 9 и Город 9"));

    // Two texts of 60,000 letters make a row larger than the first block kept.
    readAll(QStringLiteral("select cast(lpad('', 30000, 'ж') as blob sub_type text character set win1251) || "
                           "cast(lpad('', 30000, 'ж') as blob sub_type text character set win1251), key_mesto "
                           "from mesto where key_mesto <= 3 order by key_mesto"));
    // lpad fills an empty text up to 30,000 letters. The halves are cast to blobs before they are
    // joined, because 60,000 letters are more than a Firebird varchar can hold.
    QCOMPARE(query.rowCount(), 3);
    QCOMPARE(query.displayText(2, 0), QString(60000, QChar(u'ж')));
    // The key stands after the long text, so it also shows that reading goes on at the right place
    // behind it.
    QCOMPARE(query.displayText(2, 1), QStringLiteral("3"));

    // Back to many small rows, now in reverse order: anything left in the reused blocks from the
    // first reading would show as a name in the wrong row.
    readAll(QStringLiteral("select key_mesto, mesto from mesto order by key_mesto desc"));
    QCOMPARE(query.rowCount(), 2500);
    QCOMPARE(query.displayText(0, 1), QStringLiteral("Город 2499"));
    QCOMPARE(query.displayText(2499, 1), QStringLiteral("Город 0"));
}

// Rows are packed value by value: texts of every length up to the longest the store copies in one
// piece and beyond, values of each size, nulls on both sides of a byte of the null bitmap.
void DatasetTest::valuesOfEveryKindAndLengthReadBackWhole() {
    TestCatalogue catalogue(false);
    TestSession session(catalogue.settings());
    // i runs from 0 to 40, so the varchar(40) is tried empty, at every length and completely full.
    constexpr int rows = 41;
    Query values(&session.transaction);
    // Eleven columns need more than one byte of null flags. Columns 2 and 6 are null by turns
    // within the first eight and column 8 lies beyond them, so a flag looked up in the wrong byte
    // shows up as a wrong null.
    values.setSql(
        QStringLiteral(
            "with recursive n (i) as (select 0 from rdb$database union all select i + 1 from n where i < %1) "
            "select i, cast(lpad('', i, 'ж') as varchar(40) character set win1251), "
            "iif(mod(i, 2) = 0, null, cast(i as bigint) * 1000000000), cast(i as smallint), cast(cast(i as float) / 4 "
            "as float), "
            "cast(i as double precision) / 8, iif(mod(i, 3) = 0, null, i > 20), "
            "dateadd(i day to date '2000-01-01'), iif(mod(i, 5) = 0, null, cast(lpad('', i, 'x') as char(40))), "
            "cast(lpad('', i * 10, 'ю') as varchar(400) character set win1251), "
            "dateadd(i second to timestamp '2000-01-01 10:00:00') from n")
            .arg(rows - 1));
    // The recursion starts at 0 and stops at rows - 1, so %1 is 40 and 41 rows come back.
    values.open();
    values.fetchAll();
    QCOMPARE(values.rowCount(), rows);
    for (int i = 0; i < rows; ++i) {
        // The row's number goes into the failure message, since a bare QVERIFY in a loop would not
        // say which length failed.
        const QString row = QStringLiteral("row %1").arg(i);
        QCOMPARE(values.value(i, 0), QVariant(qlonglong(i)));
        QVERIFY2(values.value(i, 1) == QString(i, QChar(u'ж')), qPrintable(row));
        // From i = 3 on, the odd rows hold values such as 3000000000, which do not fit in 32 bits,
        // so a value cut to four bytes is noticed.
        QVERIFY2(values.value(i, 2) == (i % 2 == 0 ? QVariant() : QVariant(qlonglong(i) * 1000000000)),
                 qPrintable(row));
        // A smallint takes less room in the row but is handed out as the same 64-bit type as the
        // larger integers.
        QCOMPARE(values.value(i, 3), QVariant(qlonglong(i)));
        // Quarters and eighths have exact binary forms, 7 / 4 being 1.75, so float and double can
        // be compared without a tolerance.
        QCOMPARE(values.value(i, 4), QVariant(i / 4.0));
        QCOMPARE(values.value(i, 5), QVariant(i / 8.0));
        // Three outcomes: row 20 is false, row 21 is null because 3 divides it, and row 22 is
        // true.
        QVERIFY2(values.value(i, 6) == (i % 3 == 0 ? QVariant() : QVariant(i > 20)), qPrintable(row));
        // Runs past the end of a month: 40 days after the first of January is the tenth of
        // February.
        QCOMPARE(values.value(i, 7), QVariant(QDate(2000, 1, 1).addDays(i)));
        QVERIFY2(values.isNull(i, 8) == (i % 5 == 0), qPrintable(row));
        // A char(40) comes back padded with blanks, so row 3 is "xxx" and 37 blanks. Every fifth
        // row is null and has no text to compare.
        if (i % 5 != 0)
            QVERIFY2(values.value(i, 8) == QString(i, QChar(u'x')).leftJustified(40), qPrintable(row));
        // Lengths go up in tens to 400 letters, well past the 255 that a one-byte length can
        // express.
        QVERIFY2(values.value(i, 9) == QString(i * 10, QChar(u'ю')), qPrintable(row));
        QCOMPARE(values.value(i, 10), QVariant(QDateTime(QDate(2000, 1, 1), QTime(10, 0).addSecs(i))));
    }
}

void DatasetTest::textsThatBeginAlikeReadBackAndAreFound_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::newRow("WIN1251") << QStringLiteral("WIN1251");
    // In UTF-8, Б is D0 91, А is D0 90 and С is D0 A1. File names beginning with these letters
    // therefore share one byte more than the folder, and a text put together from the shared part
    // must not be decoded in halves.
    QTest::newRow("UTF8: the shared beginning may end inside a letter") << QStringLiteral("UTF8");
}

// Paths in one folder store the folder once: a path beside a first one that is null, empty, shorter
// than the folder, the same, or another folder altogether reads back whole and is found.
void DatasetTest::textsThatBeginAlikeReadBackAndAreFound() {
    QFETCH(QString, characterSet);
    TestCatalogue catalogue(false);
    TestSession session(throughCharacterSet(catalogue, characterSet));
    session.run(QStringLiteral("create table files (n integer, path varchar(255) character set win1251)"));
    session.transaction.commit();
    Query run(&session.transaction);
    const QString folder = QStringLiteral("/home/пользователь/Каталог героев_files/");
    // The order matters: the row numbers expected from the searches below are positions in this
    // list, from the null at 0 to Супермен.bmp at 10. The first entry is a null string and the
    // second an empty one, two different cases for the insert and for the store.
    const QStringList paths = {QString(),
                               QString(""),
                               folder + QStringLiteral("Бэтмен.bmp"),
                               folder + QStringLiteral("Бэтмен.bmp"),
                               folder + QStringLiteral("Аквамен.rtf"),
                               folder.left(10),
                               folder,
                               QStringLiteral("/home/пользователь/Каталог"),
                               QStringLiteral("D:/картинки/Бэтмен.bmp"),
                               folder + QStringLiteral("Б"),
                               folder + QStringLiteral("Супермен.bmp")};
    run.setSql(QStringLiteral("insert into files values (:n, :path)"));
    for (int i = 0; i < paths.size(); ++i) {
        run.setParam(QStringLiteral("n"), i);
        // An invalid QVariant is what stores a null; passing the null string itself would leave it
        // unclear whether null or an empty text is meant.
        run.setParam(QStringLiteral("path"), paths[i].isNull() ? QVariant() : QVariant(paths[i]));
        run.execSql();
    }

    Query files(&session.transaction);
    files.setSql(QStringLiteral("select n, path from files order by n"));
    files.open();
    QCOMPARE(files.rowCount(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        // displayText() is empty for the first two rows alike, so the null has to be checked
        // separately.
        QCOMPARE(files.isNull(i, 1), paths[i].isNull());
        QCOMPARE(files.displayText(i, 1), paths[i]);
    }
    // Gives -1 when nothing is found, so a failed search cannot be mistaken for the row that
    // happened to be current.
    const auto located = [&](const QString& text, Query::LocateOptions options) {
        return files.locate(QStringLiteral("path"), {text}, options) ? files.currentRow() : -1;
    };
    QCOMPARE(located(folder + QStringLiteral("Аквамен.rtf"), {}), 4);
    // Needs both options: the folder is in capitals and only the first three letters of the file
    // name are given. Of all the paths, the one in row 10 alone fits.
    QCOMPARE(located(folder.toUpper() + QStringLiteral("СУП"),
                     Query::LocateOption::PartialKey | Query::LocateOption::CaseInsensitive),
             10);
    // Without PartialKey the whole value must be equal, so the search passes over row 2, which
    // merely begins with the folder, and stops at row 6, which is the folder itself.
    QCOMPARE(located(folder, {}), 6);
    // Rows 2 and 3 begin with this text but go on with ".bmp", so an exact search has to find
    // nothing.
    QCOMPARE(located(folder + QStringLiteral("Бэтмен"), {}), -1);
    // Returns the n of the matching row. The path ending in a single Б shares its beginning with
    // rows 2 and 3 and must not be taken for either.
    QCOMPARE(files.lookup(QStringLiteral("path"), {folder + QStringLiteral("Б")}, QStringLiteral("n")),
             QVariant(qlonglong(9)));
}

void DatasetTest::statementReadsProcedureOutput() {
    TestCatalogue catalogue;
    TestSession session(catalogue.settings());
    Transaction& transaction = session.transaction;
    SqlStatement age(&transaction);
    age.setSql(QStringLiteral("execute procedure AGE(:NIC)"));
    // The quote inside the value would break the statement if it were put into the text. No hero
    // has this name, which leads to the null result checked below.
    age.setParam(QStringLiteral("NIC"), QStringLiteral("нет такого ' героя"));
    age.execute();
    QVERIFY(age.field(QStringLiteral("RESULT")).isNull());
    // As an integer a null reads as 0, so a caller for whom the difference matters has to ask
    // isNull() first.
    QCOMPARE(age.fieldAsInteger(QStringLiteral("RESULT")), 0);
    // Outputs are looked up by their own names; AGE is the procedure, not one of its outputs.
    QCOMPARE(databaseErrorOf([&] { age.field(QStringLiteral("AGE")); }), QStringLiteral("Field 'AGE' not found"));

    // A text blob longer than two bytes can count reads back whole, as a statement's output and in a row.
    const QString piece = QStringLiteral("cast(lpad('', 30000, '%1') as blob sub_type text character set win1251)");
    // Four pieces of 30,000 letters make 120,000, more than the 65,535 that two bytes can count.
    // Alternating the letters shows a piece that is lost or out of place, which a single repeated
    // letter would not.
    const QString notes = QStringLiteral("execute block returns (notes blob sub_type text character set win1251, n "
                                         "integer) as begin notes = %1 || %2 || %1 || %2; n = 1; suspend; end")
                              .arg(piece.arg(QStringLiteral("ж")), piece.arg(QStringLiteral("ю")));
    const QString whole = (QString(30000, QChar(u'ж')) + QString(30000, QChar(u'ю'))).repeated(2);
    SqlStatement block(&transaction);
    block.setSql(notes);
    // The block suspends once, so the same text works both ways: as the output of an executed
    // statement here and as a one-row dataset below.
    block.execute();
    QCOMPARE(block.field(QStringLiteral("NOTES")).toString(), whole);
    Query rows(&transaction);
    rows.setSql(notes);
    rows.open();
    QCOMPARE(rows.currentText(0), whole);
    // The number follows the long text in the row, so it would be wrong if the text's length were
    // kept too small.
    QCOMPARE(rows.currentText(1), QStringLiteral("1"));
}

void DatasetTest::missingClientLibraryIsAClearError() {
    // Asks for a library by a name that does not exist, so this test needs neither a catalogue nor
    // a session.
    const QString error = databaseErrorOf([] { FirebirdClient::master(QStringLiteral("libfbclient-missing.so.9")); });
    // Only the beginning is compared, leaving the message free to go on with further details.
    QVERIFY2(error.startsWith(QStringLiteral("Firebird library libfbclient-missing.so.9 not found in the path")),
             qPrintable(error));
}

QTEST_MAIN(DatasetTest)
#include "tst_dataset.moc"
