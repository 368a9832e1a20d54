/*
 * Checks how Query::locate moves the current row and how Query::lookup returns field values
 * without moving it. Most tests share six fixed rows, which initTestCase writes and commits
 * through one connection, and which people() reopens as a fresh dataset for each use. The
 * table-driven tests take their key, options and expected outcome from the matching _data slot,
 * with each case repeated per character set. Two tests use a separate, larger NumberedRows table
 * to see how many rows a search pulls in. Expected row numbers depend on the inserted data and its
 * order, so changing a row can alter many cases.
 */
#include "Connection.h"
#include "DatabaseError.h"
#include "NumberedRows.h"
#include "Query.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QSignalSpy>
#include <QTest>

using Options = Query::LocateOptions;
using Option = Query::LocateOption;

// The options travel through a test data column, where addColumn and QFETCH handle them by their
// meta-type.
Q_DECLARE_METATYPE(Query::LocateOptions)

// Locate and Lookup of the dataset over a real embedded database, once over a WIN1251 connection
// (stored bytes compared) and once over a UTF8 one (decoded text compared).
class TestLocate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void matching_data();
    void matching();
    void failedLocateKeepsTheCurrentRow();
    void locateReadsOnOnlyAsFarAsItNeeds();
    void locateThatFindsNothingReadsEveryRow();
    void lookup_data();
    void lookup();
    void lookupNamesUnknownResultField();
    void closedDatasetRefuses();

private:
    Query* people(const QString& characterSet);
    void run(const QString& sql);

    // Declared before the maps, so it is destroyed after them: the connections use its settings
    // and must not outlive it.
    std::unique_ptr<TestCatalogue> m_catalogue;
    // This map and the two below are keyed by character set name, "WIN1251" or "UTF8".
    // Transactions hold plain pointers to connections and queries hold plain pointers to
    // transactions, so each map must be emptied before the one declared above it.
    std::map<QString, std::unique_ptr<Connection>> m_connections;
    std::map<QString, std::unique_ptr<Transaction>> m_transactions;
    std::map<QString, std::unique_ptr<Query>> m_queries;
};

// Rows in order (ORDER BY ROWNO):
//   0: ID 10, NAME "Уэйн Брюс",     CODE "AB", NOTE null,      BORN 19.02.1972
//   1: ID 2,  NAME "ёжик в тумане", CODE "ab", NOTE "ночь",    BORN null
//   2: ID 3,  NAME "Superman",      CODE "XY", NOTE "",        BORN 18.06.1977
//   3: ID 12, NAME "Флэш  ",        CODE "Q",  NOTE "быстрый", BORN null
//   4: ID 20, NAME "ЁЛКА",          CODE null, NOTE "ель",     BORN null
//   5: ID 21, NAME "Елка",          CODE null, NOTE "ель",     BORN null
void TestLocate::initTestCase() {
    m_catalogue = std::make_unique<TestCatalogue>(false);
    for (const QString& characterSet : {QStringLiteral("WIN1251"), QStringLiteral("UTF8")}) {
        // Each connection gets its own copy of the settings, so the two differ in character set
        // alone.
        ConnectionSettings settings = m_catalogue->settings();
        settings.characterSet = characterSet;
        auto connection = std::make_unique<Connection>();
        connection->setSettings(settings);
        // The transaction must take the raw pointer before the next line moves the unique_ptr,
        // since connection.get() is null afterwards. The Connection object itself stays where it
        // is, so the pointer remains valid.
        m_transactions[characterSet] = std::make_unique<Transaction>(connection.get());
        m_connections[characterSet] = std::move(connection);
    }
    // The text columns are stored as WIN1251 whichever connection reads them. CODE is char(6), so
    // "AB" is padded with four blanks, while the varchar NAME keeps the two blanks typed after
    // "Флэш"; the matching cases rely on both.
    run(QStringLiteral("create table people (rowno integer, id integer, name varchar(40) character set win1251, "
                       "code char(6) character set win1251, note varchar(20) character set win1251, born date)"));
    // The table is committed first so that the inserts below can use it.
    m_transactions[QStringLiteral("WIN1251")]->commit();
    run(QStringLiteral("insert into people values (0, 10, 'Уэйн Брюс', 'AB', null, '19.02.1972')"));
    run(QStringLiteral("insert into people values (1, 2, 'ёжик в тумане', 'ab', 'ночь', null)"));
    run(QStringLiteral("insert into people values (2, 3, 'Superman', 'XY', '', '18.06.1977')"));
    run(QStringLiteral("insert into people values (3, 12, 'Флэш  ', 'Q', 'быстрый', null)"));
    run(QStringLiteral("insert into people values (4, 20, 'ЁЛКА', null, 'ель', null)"));
    run(QStringLiteral("insert into people values (5, 21, 'Елка', null, 'ель', null)"));
    // The UTF8 connection reads through its own transaction and can see these rows only once they
    // are committed.
    m_transactions[QStringLiteral("WIN1251")]->commit();
}

// Releases users before what they use: queries, then transactions, then connections.
void TestLocate::cleanupTestCase() {
    m_queries.clear();
    m_transactions.clear();
    m_connections.clear();
}

// Executes one statement in the WIN1251 transaction and leaves it uncommitted; the caller decides
// when to commit.
void TestLocate::run(const QString& sql) {
    Query statement(m_transactions[QStringLiteral("WIN1251")].get());
    statement.setSql(sql);
    statement.execSql();
}

// Returns the shared query for a character set, created at the first request and owned by
// m_queries, so callers must not delete it. ROWNO serves only for ordering and is not selected; as
// it counts from 0, it equals the row index the tests expect.
Query* TestLocate::people(const QString& characterSet) {
    auto& query = m_queries[characterSet];
    if (!query) {
        query = std::make_unique<Query>(m_transactions[characterSet].get());
        query->setSql(QStringLiteral("select id, name, code, note, born from people order by rowno"));
    }
    // Closing and reopening runs the select again, so a test does not inherit the position or
    // closed state that an earlier one left behind.
    query->close();
    query->open();
    return query.get();
}

void TestLocate::matching_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QString>("keyFields");
    QTest::addColumn<QVariantList>("keyValues");
    QTest::addColumn<Options>("options");
    QTest::addColumn<int>("row"); // -1: not found
    QTest::addColumn<QString>("error");

    const Options none;
    const Options partial(Option::PartialKey);
    const Options anyCase(Option::CaseInsensitive);
    const Options both = partial | anyCase;
    // When error is set, locate is expected to throw and row is not consulted; otherwise row alone
    // gives the outcome.
    struct Case {
        const char* name;
        QString keyFields;
        QVariantList keyValues;
        Options options;
        int row;
        QString error;
    };
    // Where several rows could match, the first one decides: "ab" finds row 1 exactly, but row 0
    // ("AB") in any case. An empty key skips the null NOTE of row 0: exactly it finds the empty
    // text in row 2, as a partial key already "ночь" in row 1, since every text begins with it.
    // Numbers compare as whole text even with PartialKey, so "1" finds neither 10 nor 12. Ё and ё
    // have their own cases because WIN1251 places them outside the run of the other Russian
    // letters.
    const QList<Case> cases = {
        {"exact", "NAME", {"Уэйн Брюс"}, none, 0, {}},
        {"exact wants the whole text", "NAME", {"Уэйн"}, none, -1, {}},
        {"partial: begins with", "NAME", {"Уэйн"}, partial, 0, {}},
        {"partial: not in the middle", "NAME", {"Брюс"}, partial, -1, {}},
        {"partial: typed blanks count", "NAME", {"Уэйн  "}, partial, -1, {}},
        {"letter case counts without the option", "NAME", {"уэйн брюс"}, none, -1, {}},
        {"Cyrillic in any case", "NAME", {"УЭЙН БРЮС"}, anyCase, 0, {}},
        {"Latin in any case", "NAME", {"SUPERMAN"}, anyCase, 2, {}},
        {"partial in any case", "NAME", {"super"}, both, 2, {}},
        {"partial keeps the case", "NAME", {"super"}, partial, -1, {}},
        {"ё in any case", "NAME", {"ЁЖИК В ТУМАНЕ"}, anyCase, 1, {}},
        {"Ё partial in any case", "NAME", {"Ёж"}, both, 1, {}},
        {"ёлка finds ЁЛКА", "NAME", {"ёлка"}, anyCase, 4, {}},
        {"Е is not Ё", "NAME", {"ЕЛКА"}, anyCase, 5, {}},
        {"stored trailing blanks ignored", "NAME", {"Флэш"}, none, 3, {}},
        {"typed trailing blanks ignored", "NAME", {"Флэш   "}, none, 3, {}},
        {"fixed-length text without its padding", "CODE", {"ab"}, none, 1, {}},
        {"fixed-length text in any case", "CODE", {"ab"}, anyCase, 0, {}},
        {"number by its text", "ID", {"12"}, none, 3, {}},
        {"number: no leading zero", "ID", {"012"}, none, -1, {}},
        {"number: options do not apply", "ID", {"1"}, both, -1, {}},
        {"date by its text", "BORN", {"18.06.1977"}, none, 2, {}},
        {"date in another form", "BORN", {"1977-06-18"}, none, -1, {}},
        {"null never matches", "NOTE", {""}, none, 2, {}},
        {"null never matches a partial key", "NOTE", {""}, partial, 1, {}},
        {"several fields", "NAME;CODE", {"Superman", "XY"}, none, 2, {}},
        {"several fields, one differs", "NAME;CODE", {"Superman", "AB"}, none, -1, {}},
        {"several fields with options", "CODE;NAME", {"AB", "ёж"}, both, 1, {}},
        {"a null among several fields", "NOTE;NAME", {"ель", "Е"}, partial, 5, {}},
        {"field names in any case", "name", {"Superman"}, none, 2, {}},
        {"no field named", "", {}, none, 0, {}},
        {"unknown field", "NOPE", {"x"}, none, -1, "Field 'NOPE' not found"},
        {"unknown among several", "NAME;NOPE", {"x", "y"}, none, -1, "Field 'NOPE' not found"},
        {"empty name in a list", "NAME;", {"x", "y"}, none, -1, "Field '' not found"},
        {"more names than values", "NAME;CODE", {"x"}, none, -1, "2 key fields are named but 1 values are given"},
    };
    // The character set goes into the row name too, which keeps names distinct and shows which
    // connection failed.
    for (const QString& characterSet : {QStringLiteral("WIN1251"), QStringLiteral("UTF8")}) {
        for (const Case& each : cases) {
            QTest::addRow("%s: %s", qPrintable(characterSet), each.name)
                << characterSet << each.keyFields << each.keyValues << each.options << each.row << each.error;
        }
    }
}

void TestLocate::matching() {
    QFETCH(QString, characterSet);
    QFETCH(QString, keyFields);
    QFETCH(QVariantList, keyValues);
    QFETCH(Options, options);
    QFETCH(int, row);
    QFETCH(QString, error);
    Query* query = people(characterSet);
    // Starting at row 3 shows that the search begins at the first row and not at the current one,
    // as many cases expect rows 0 to 2. It also gives failures a position other than 0 to
    // preserve.
    query->setCurrentRow(3);

    try {
        const bool found = query->locate(keyFields, keyValues, options);
        // Reached only if locate did not throw, so a case that expects an error fails here. In the
        // opposite case, an unexpected DatabaseError fails below because its text is compared with
        // an empty string.
        QVERIFY2(error.isEmpty(), "an error was expected");
        QCOMPARE(found, row >= 0);
        QCOMPARE(query->currentRow(), row >= 0 ? row : 3);
    } catch (const DatabaseError& failure) {
        QCOMPARE(failure.text(), error);
        QCOMPARE(query->currentRow(), 3);
    }
}

void TestLocate::failedLocateKeepsTheCurrentRow() {
    Query* query = people(QStringLiteral("WIN1251"));
    query->setCurrentRow(2);
    // Created after setCurrentRow, so that the move to row 2 is not counted.
    QSignalSpy moves(query, &Query::currentRowChanged);

    QVERIFY(!query->locate(QStringLiteral("NAME"), {QStringLiteral("Нет такого")}, Option::PartialKey));

    QCOMPARE(query->currentRow(), 2);
    QCOMPARE(moves.count(), 0);
}

void TestLocate::locateReadsOnOnlyAsFarAsItNeeds() {
    NumberedRows database;
    Query query(database.transaction());
    query.setSql(QStringLiteral("select n, name from numbers order by n"));
    query.open();
    // Opening reads just one chunk, so row 1500 is not loaded yet and locate has to fetch further.
    QCOMPARE(query.rowCount(), Query::chunkSize);
    QSignalSpy moves(&query, &Query::currentRowChanged);

    QVERIFY(query.locate(QStringLiteral("NAME"), {QStringLiteral("ГЕРОЙ 1500")}, Option::CaseInsensitive));

    QCOMPARE(query.currentRow(), 1500);
    QCOMPARE(query.displayText(1500, 1), NumberedRows::nameOf(1500));
    // One more chunk was enough to reach row 1500. The Partial state below confirms that the rest
    // was left unread.
    QCOMPARE(query.rowCount(), 2 * Query::chunkSize);
    QCOMPARE(query.fetchState(), Query::FetchState::Partial);
    // Fetching more rows must not announce moves of its own: the single signal carries the final
    // row.
    QCOMPARE(moves.count(), 1);
    QCOMPARE(moves.first().first().toInt(), 1500);
}

void TestLocate::locateThatFindsNothingReadsEveryRow() {
    NumberedRows database;
    Query query(database.transaction());
    query.setSql(QStringLiteral("select n, name from numbers order by n"));
    query.open();

    // A miss can be reported only after the last row has been compared, hence the Complete state
    // below, while the current row stays at 0.
    QVERIFY(!query.locate(QStringLiteral("N"), {QStringLiteral("2500")}, {}));

    QCOMPARE(query.rowCount(), NumberedRows::rowCount);
    QCOMPARE(query.fetchState(), Query::FetchState::Complete);
    QCOMPARE(query.currentRow(), 0);
}

void TestLocate::lookup_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QString>("keyFields");
    QTest::addColumn<QVariantList>("keyValues");
    QTest::addColumn<QString>("resultFields");
    QTest::addColumn<QVariant>("result");

    // A dataset's Lookup answers null for no record and for a null field alike.
    const QVariant noRecord = QVariant::fromValue(nullptr);
    const QVariant nullField = QVariant::fromValue(nullptr);
    for (const QString& characterSet : {QStringLiteral("WIN1251"), QStringLiteral("UTF8")}) {
        // Starts a data row with its character set already filled in, so each line below supplies
        // the remaining four columns.
        const auto row = [&characterSet](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", qPrintable(characterSet), name) << characterSet;
        };
        // Row 2 matches, but with no field to return the answer is the same null as for no record.
        row("no result field") << "NAME" << QVariantList{"Superman"} << "" << noRecord;
        row("one result field") << "NAME" << QVariantList{"Флэш"} << "NOTE" << QVariant(QStringLiteral("быстрый"));
        row("a number") << "NAME" << QVariantList{"Флэш"} << "ID" << QVariant(qlonglong(12));
        row("a date") << "NAME" << QVariantList{"Superman"} << "BORN" << QVariant(QDate(1977, 6, 18));
        // Several result fields come back as a list in the order asked for, not in column order.
        // The empty NOTE of row 2 stays an empty string and does not turn into null.
        row("several result fields") << "NAME" << QVariantList{"Superman"} << "NOTE;ID;name"
                                     << QVariant(QVariantList{QString(""), qlonglong(3), QStringLiteral("Superman")});
        row("a null field") << "NAME" << QVariantList{"Уэйн Брюс"} << "NOTE" << nullField;
        row("a null among several") << "NAME" << QVariantList{"Уэйн Брюс"} << "ID;NOTE"
                                    << QVariant(QVariantList{qlonglong(10), nullField});
        // lookup takes no options, so "Super" does not find "Superman" as a partial key would.
        row("no record") << "NAME" << QVariantList{"Super"} << "ID" << noRecord;
        row("matches exactly and with case") << "NAME" << QVariantList{"superman"} << "ID" << noRecord;
        row("several key fields") << "CODE;NOTE" << QVariantList{"ab", "ночь"} << "ID" << QVariant(qlonglong(2));
        // Without key fields the first row matches, hence ID 10 from row 0.
        row("no key field") << "" << QVariantList{} << "ID" << QVariant(qlonglong(10));
    }
}

void TestLocate::lookup() {
    QFETCH(QString, characterSet);
    QFETCH(QString, keyFields);
    QFETCH(QVariantList, keyValues);
    QFETCH(QString, resultFields);
    QFETCH(QVariant, result);
    Query* query = people(characterSet);
    query->setCurrentRow(4);
    QSignalSpy moves(query, &Query::currentRowChanged);

    const QVariant found = query->lookup(keyFields, keyValues, resultFields);

    // Types are compared separately because QVariant equality converts between numeric types: an
    // int 12 would equal the expected qlonglong 12.
    QCOMPARE(found.typeId(), result.typeId());
    QCOMPARE(found, result);
    QCOMPARE(query->currentRow(), 4);
    QCOMPARE(moves.count(), 0);
}

// The key matches no row, so the error has to come from checking the result field names, not from
// reading a found record.
void TestLocate::lookupNamesUnknownResultField() {
    Query* query = people(QStringLiteral("WIN1251"));
    try {
        query->lookup(QStringLiteral("NAME"), {QStringLiteral("Нет такого")}, QStringLiteral("ID;FOTO"));
        QFAIL("the unknown result field was not refused");
    } catch (const DatabaseError& error) {
        QCOMPARE(error.text(), QStringLiteral("Field 'FOTO' not found"));
    }
}

void TestLocate::closedDatasetRefuses() {
    Query* query = people(QStringLiteral("WIN1251"));
    query->close();
    // On an open dataset an empty key matches the first row, so the exceptions here can only stem
    // from the closed state.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query->locate(QString(), {}, {}));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query->lookup(QString(), {}, QStringLiteral("ID")));
}

// Supplies main() with a QCoreApplication, as the tests need no GUI. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLocate)
#include "tst_locate.moc"
