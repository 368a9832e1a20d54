#include "Connection.h"
#include "NameLocator.h"
#include "Query.h"
#include "ServerSearch.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QRegularExpression>
#include <QTest>
#include <optional>

using Options = Query::LocateOptions;
using Option = Query::LocateOption;

Q_DECLARE_METATYPE(Query::LocateOptions)

namespace {

constexpr int fillerRows = Query::chunkSize;
// The rows between the fillers, in the order of their insertion, which is the table's natural order:
//   +0: ID 1, NAME "Ёжик",     CODE "ab", BORN 02.01.2000
//   +1: ID 2, NAME "ёлка",     CODE "AB", BORN null
//   +2: ID 3, NAME "Елка",     CODE null, BORN 31.12.1999
//   +3: ID 4, NAME "Флэш  ",   CODE "Q",  BORN null
//   +4: ID 5, NAME "",         CODE "X",  BORN null
//   +5: ID 6, NAME "SuperMan", CODE "xy", BORN 02.01.2000
//   +6: ID 7, NAME null,       CODE "ab", BORN null
//   +7: ID 8, NAME "Ёжик",     CODE "ZZ", BORN 05.05.2001
//   +8: ID 9, NAME "superman", CODE "xy", BORN null
//   +9: ID 10, NAME "ёлка ель" with a no-break space, CODE null, BORN null
const char* const rows[] = {
    "1, 'Ёжик', 'ab', '02.01.2000'",
    "2, 'ёлка', 'AB', null",
    "3, 'Елка', null, '31.12.1999'",
    "4, 'Флэш  ', 'Q', null",
    "5, '', 'X', null",
    "6, 'SuperMan', 'xy', '02.01.2000'",
    "7, null, 'ab', null",
    "8, 'Ёжик', 'ZZ', '05.05.2001'",
    "9, 'superman', 'xy', null",
    "10, 'ёлка\u00a0ель', null, null",
};

} // namespace

// Each search run both ways over one table: by the server, on a dataset whose rows are not all read,
// and by the client, on the same dataset with every row read; over WIN1251, UTF8 and NONE catalogues,
// and over the WIN1251 one through UTF8 and NONE connections.
// The two must find the same record, and the server must answer where it can be exact.
class TestServerSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void bothWays_data();
    void bothWays();
    void locatorBothWays_data();
    void locatorBothWays();
    void lookupGivesTheFirstOfManyInTheTablesOrder();
    void sharpSInAnyCaseStaysOnTheClient();
    void onlyWholeTablesInTheirNaturalOrder();

private:
    struct Catalogue {
        std::unique_ptr<TestCatalogue> files;
        std::unique_ptr<Connection> connection;
        std::unique_ptr<Transaction> transaction;
    };
    void run(Transaction& transaction, const QString& sql);
    std::unique_ptr<Query> people(const QString& characterSet, bool readAll);

    std::map<QString, Catalogue> m_catalogues;
};

void TestServerSearch::initTestCase() {
    for (const QString& characterSet : {QStringLiteral("WIN1251"), QStringLiteral("UTF8"), QStringLiteral("NONE")}) {
        Catalogue& catalogue = m_catalogues[characterSet];
        catalogue.files = characterSet == QLatin1String("WIN1251") ? std::make_unique<TestCatalogue>(false)
                                                                   : std::make_unique<TestCatalogue>(characterSet);
        catalogue.connection = std::make_unique<Connection>();
        catalogue.connection->setSettings(catalogue.files->settings());
        catalogue.transaction = std::make_unique<Transaction>(catalogue.connection.get());
        Transaction& transaction = *catalogue.transaction;
        run(transaction, QStringLiteral("create table people (id integer, name varchar(12) character set %1, "
                                        "code char(4) character set %1, born date)")
                             .arg(characterSet));
        run(transaction, QStringLiteral("create index people_name_upper on people computed by (upper(name))"));
        transaction.commit();
        const QString fillers = QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                               "insert into people (id) values (%2 + :i); i = i + 1; end end")
                                    .arg(fillerRows);
        run(transaction, fillers.arg(10000));
        for (const char* row : rows)
            run(transaction, QStringLiteral("insert into people values (%1)").arg(QString::fromUtf8(row)));
        run(transaction, fillers.arg(20000));
        transaction.commit();
    }
    // The WIN1251 catalogue through connections of the other two character sets as well.
    for (const QString& connectionSet : {QStringLiteral("UTF8"), QStringLiteral("NONE")}) {
        Catalogue& catalogue = m_catalogues[QStringLiteral("WIN1251 through ") + connectionSet];
        ConnectionSettings settings = m_catalogues[QStringLiteral("WIN1251")].files->settings();
        settings.characterSet = connectionSet;
        catalogue.connection = std::make_unique<Connection>();
        catalogue.connection->setSettings(settings);
        catalogue.transaction = std::make_unique<Transaction>(catalogue.connection.get());
    }
}

void TestServerSearch::cleanupTestCase() {
    m_catalogues.clear();
}

void TestServerSearch::run(Transaction& transaction, const QString& sql) {
    Query statement(&transaction);
    statement.setSql(sql);
    statement.execSql();
}

std::unique_ptr<Query> TestServerSearch::people(const QString& characterSet, bool readAll) {
    auto query = std::make_unique<Query>(m_catalogues[characterSet].transaction.get());
    query->setSql(QStringLiteral("select * from people"));
    query->open();
    if (readAll)
        query->fetchAll();
    return query;
}

void TestServerSearch::bothWays_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QString>("keyFields");
    QTest::addColumn<QVariantList>("keyValues");
    QTest::addColumn<Options>("options");
    QTest::addColumn<int>("row"); // after the first fillers; -1: none
    QTest::addColumn<bool>("byServer");

    const Options none;
    const Options partial(Option::PartialKey);
    const Options anyCase(Option::CaseInsensitive);
    const Options both = partial | anyCase;
    struct Case {
        const char* name;
        QString keyFields;
        QVariantList keyValues;
        Options options;
        int row;
        // Where a UTF8 connection, which pads a CHAR to its bytes, finds another row: the client's.
        std::optional<int> rowInUtf8 = std::nullopt;
    };
    const QList<Case> cases = {
        {"ё in any case", "NAME", {"ЁЖИК"}, anyCase, 0},
        {"ё keeps its case without the option", "NAME", {"ёжик"}, none, -1},
        {"Ё finds ёлка", "NAME", {"ЁЛКА"}, anyCase, 1},
        {"Е is not Ё", "NAME", {"ЕЛКА"}, anyCase, 2},
        {"е begins only Е", "NAME", {"е"}, both, 2},
        {"stored trailing blanks", "NAME", {"Флэш"}, none, 3},
        {"typed trailing blanks", "NAME", {"Флэш   "}, none, 3},
        {"partial with the stored blanks", "NAME", {"Флэш  "}, partial, 3},
        {"partial with more blanks than stored", "NAME", {"Флэш   "}, partial, -1},
        {"empty value", "NAME", {""}, none, 4},
        {"empty value, partial", "NAME", {""}, partial, 0},
        {"fixed-length text", "CODE", {"ab"}, none, 0},
        {"fixed-length text with blanks", "CODE", {"ab  "}, none, 0},
        {"fixed-length text in any case", "CODE", {"AB"}, anyCase, 0},
        {"fixed-length text, partial with its padding", "CODE", {"ab  "}, partial, 0},
        {"fixed-length text, partial with more blanks than the column", "CODE", {"ab   "}, partial, -1, 0},
        {"number as text", "ID", {"5"}, none, 4},
        {"number with a leading zero", "ID", {"05"}, none, -1},
        {"number with a blank", "ID", {"5 "}, none, -1},
        {"number that is no number", "ID", {"пять"}, none, -1},
        {"date as text", "BORN", {"02.01.2000"}, none, 0},
        {"date in another form", "BORN", {"2000-01-02"}, none, -1},
        {"date without zeros", "BORN", {"2.1.2000"}, none, -1},
        {"several fields", "NAME;CODE", {"Ёжик", "ZZ"}, none, 7},
        {"several fields in any case", "NAME;CODE", {"ёжик", "zz"}, anyCase, 7},
        {"several fields, partial", "CODE;NAME", {"ab", "Ёж"}, partial, 0},
        {"a null among several", "NAME;BORN", {"ёлка", ""}, none, -1},
        {"nulls skipped", "CODE;NAME", {"ab", ""}, partial, 0},
        {"mixed case in any case", "NAME", {"superMAN"}, anyCase, 5},
        {"mixed case exactly", "NAME", {"superman"}, none, 8},
        {"beginning keeps the case", "NAME", {"SUPER"}, partial, -1},
        {"beginning in any case", "NAME", {"sUpEr"}, both, 5},
        {"longer than the column", "NAME", {"Ёжик и медведь"}, none, -1},
        {"longer than the column, partial", "NAME", {"Ёжик и медведь"}, both, -1},
        {"longer only by blanks", "NAME", {"Флэш          "}, none, 3},
        {"the first of several", "NAME", {"Ёжик"}, none, 0},
        {"the first of several in any case", "NAME", {"S"}, both, 5},
        {"nothing begins so", "NAME", {"Я"}, both, -1},
    };
    for (const auto& [characterSet, catalogue] : m_catalogues) {
        const QString columnSet = characterSet.section(u' ', 0, 0);
        const QString connectionSet = characterSet.section(u' ', -1);
        for (const Case& each : cases) {
            // UPPER folds as the client does in WIN1251, and in UTF8 a value without Latin letters;
            // through a NONE connection it is not asked.
            const qsizetype name = each.keyFields.split(u';').indexOf(QStringLiteral("NAME"));
            const bool latin = name >= 0 && each.keyValues.at(name).toString().contains(QRegularExpression("[A-Za-z]"));
            const bool folds =
                connectionSet != QLatin1String("NONE") &&
                (columnSet == QLatin1String("WIN1251") || (columnSet == QLatin1String("UTF8") && !latin));
            const bool byServer = !each.options.testFlag(Option::CaseInsensitive) || name < 0 || folds;
            const bool codeAnyCase =
                each.keyFields.contains(QLatin1String("CODE")) && each.options.testFlag(Option::CaseInsensitive);
            const bool utf8Differs = connectionSet == QLatin1String("UTF8") && each.rowInUtf8;
            QTest::addRow("%s: %s", qPrintable(characterSet), each.name)
                << characterSet << each.keyFields << each.keyValues << each.options
                << (utf8Differs ? *each.rowInUtf8 : each.row) << (byServer && !codeAnyCase && !utf8Differs);
        }
    }
}

void TestServerSearch::bothWays() {
    QFETCH(QString, characterSet);
    QFETCH(QString, keyFields);
    QFETCH(QVariantList, keyValues);
    QFETCH(Options, options);
    QFETCH(int, row);
    QFETCH(bool, byServer);
    const int expected = row < 0 ? -1 : fillerRows + row;

    const auto byClient = people(characterSet, true);
    QCOMPARE(byClient->locate(keyFields, keyValues, options), row >= 0);
    if (row >= 0)
        QCOMPARE(byClient->currentRow(), expected);

    const auto beyondRead = people(characterSet, false);
    QList<int> fields;
    for (const QString& name : keyFields.split(u';'))
        fields.append(beyondRead->requireField(name));
    QCOMPARE(ServerSearch(*beyondRead, fields, keyValues, options).canAnswer(), byServer);
    QCOMPARE(beyondRead->locate(keyFields, keyValues, options), row >= 0);
    if (row >= 0)
        QCOMPARE(beyondRead->currentRow(), expected);
    // What the server ruled out is not read.
    if (row < 0 && byServer)
        QCOMPARE(beyondRead->rowCount(), Query::chunkSize);

    if (options)
        return;
    const QVariant null = QVariant::fromValue(nullptr);
    const QVariant wanted = row < 0 ? null : QVariant(qlonglong(row + 1));
    QCOMPARE(byClient->lookup(keyFields, keyValues, QStringLiteral("ID")), wanted);
    const auto lookedUp = people(characterSet, false);
    QCOMPARE(lookedUp->lookup(keyFields, keyValues, QStringLiteral("ID")), wanted);
    if (byServer)
        QCOMPARE(lookedUp->rowCount(), Query::chunkSize);
}

void TestServerSearch::locatorBothWays_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byServer");
    // The server gives the texts that begin with the typed one, in upper case through the index: in
    // WIN1251, where it folds as the locator does, and where some text begins so.
    const QStringList beginSome = {"ё", "Ё", "е", "Е", "ел", "Фл", "флэш ", "ёлка ", "ЁЛКА Е", "s", "SUPERMAN", "Ёжик"};
    for (const auto& [characterSet, catalogue] : m_catalogues) {
        for (const QString& text : beginSome + QStringList{"Я", "A"}) {
            QTest::addRow("%s: %s", qPrintable(characterSet), qPrintable(text))
                << characterSet << text << (characterSet == QLatin1String("WIN1251") && beginSome.contains(text));
        }
    }
}

void TestServerSearch::locatorBothWays() {
    QFETCH(QString, characterSet);
    QFETCH(QString, text);
    QFETCH(bool, byServer);
    const int name = 1;
    const auto byClient = people(characterSet, true);
    const int expected = NameLocator::nearestRow(*byClient, name, text);
    const auto beyondRead = people(characterSet, false);
    QCOMPARE(NameLocator::nearestRow(*beyondRead, name, text), expected);
    QCOMPARE(beyondRead->fetchState() != Query::FetchState::Complete, byServer);
}

// Records spread over many pages: the first in the table's order, which a sort by the record's key
// in the database file does not give (it compares the record number's bytes lowest first).
void TestServerSearch::lookupGivesTheFirstOfManyInTheTablesOrder() {
    for (const QString& characterSet : {QStringLiteral("WIN1251"), QStringLiteral("UTF8"), QStringLiteral("NONE")}) {
        Transaction& transaction = *m_catalogues[characterSet].transaction;
        run(transaction,
            QStringLiteral("create table twins (id integer, name varchar(20) character set %1)").arg(characterSet));
        // Through the indexes, which give their matches by record number.
        run(transaction, QStringLiteral("create index twins_name on twins (name)"));
        run(transaction, QStringLiteral("create index twins_upper on twins computed by (upper(name))"));
        transaction.commit();
        run(transaction, QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                        "insert into twins values (:i, iif(:i < %2, 'Один', 'Двойник')); "
                                        "i = i + 1; end end")
                             .arg(20 * fillerRows)
                             .arg(fillerRows + 1));
        transaction.commit();
        Query twins(&transaction);
        twins.setSql(QStringLiteral("select * from twins"));
        twins.open();
        QVERIFY(ServerSearch(twins, {1}, {QStringLiteral("Двойник")}, {}).canAnswer());
        QCOMPARE(twins.lookup(QStringLiteral("NAME"), {QStringLiteral("Двойник")}, QStringLiteral("ID")),
                 QVariant(qlonglong(fillerRows + 1)));
        QCOMPARE(twins.rowCount(), fillerRows);
        QVERIFY(twins.locate(QStringLiteral("NAME"), {QStringLiteral("двойник")}, Option::CaseInsensitive));
        QCOMPARE(twins.currentRow(), fillerRows + 1);
    }
}

// The client folds ß into SS, the server keeps it: a value with Latin letters in any case is searched
// by the client in UTF8.
void TestServerSearch::sharpSInAnyCaseStaysOnTheClient() {
    Transaction& transaction = *m_catalogues[QStringLiteral("UTF8")].transaction;
    run(transaction, QStringLiteral("create table streets (name varchar(12) character set utf8)"));
    run(transaction, QStringLiteral("create index streets_upper on streets computed by (upper(name))"));
    transaction.commit();
    run(transaction, QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                                    "insert into streets values ('Улица ' || :i); i = i + 1; end end")
                         .arg(fillerRows));
    run(transaction, QStringLiteral("insert into streets values ('Straße')"));
    transaction.commit();
    Query streets(&transaction);
    streets.setSql(QStringLiteral("select * from streets"));
    streets.open();
    QVERIFY(streets.fetchState() != Query::FetchState::Complete);

    QVERIFY(!ServerSearch(streets, {0}, {QStringLiteral("STRASSE")}, Option::CaseInsensitive).canAnswer());
    QVERIFY(streets.locate(QStringLiteral("NAME"), {QStringLiteral("strasse")}, Option::CaseInsensitive));
    QCOMPARE(streets.currentRow(), fillerRows);
}

void TestServerSearch::onlyWholeTablesInTheirNaturalOrder() {
    QCOMPARE(ServerSearch::tableOf(QStringLiteral("select * from hero ")), QStringLiteral("HERO"));
    QCOMPARE(ServerSearch::tableOf(QStringLiteral("SELECT * FROM mesto;")), QStringLiteral("MESTO"));
    for (const char* other : {"select * from hero order by fio", "select * from hero where key_hero > 1",
                              "select fio from hero", "select * from hero, mesto", "select * from \"hero\""})
        QVERIFY2(ServerSearch::tableOf(QString::fromUtf8(other)).isEmpty(), other);

    // A dataset in another order than the table's own is searched by the client.
    const auto ordered = std::make_unique<Query>(m_catalogues[QStringLiteral("WIN1251")].transaction.get());
    ordered->setSql(QStringLiteral("select * from people order by id desc"));
    ordered->open();
    QVERIFY(!ServerSearch(*ordered, {1}, {QStringLiteral("Ёжик")}, {}).canAnswer());
    QVERIFY(ordered->locate(QStringLiteral("NAME"), {QStringLiteral("Ёжик")}, {}));
    QCOMPARE(ordered->displayText(ordered->currentRow(), 0), QStringLiteral("8"));

    // A view gives its rows in an order of its own: the client searches it, and the table itself the server.
    Transaction& transaction = *m_catalogues[QStringLiteral("WIN1251")].transaction;
    run(transaction, QStringLiteral("create view people_view as select * from people"));
    transaction.commit();
    for (const auto& [sql, byServer] :
         {std::pair{"select * from people_view", false}, {"select * from people", true}}) {
        const auto whole = std::make_unique<Query>(&transaction);
        whole->setSql(QString::fromUtf8(sql));
        whole->open();
        QCOMPARE(ServerSearch(*whole, {1}, {QStringLiteral("Ёжик")}, {}).canAnswer(), byServer);
        QVERIFY(whole->locate(QStringLiteral("NAME"), {QStringLiteral("Ёжик")}, {}));
    }
}

QTEST_GUILESS_MAIN(TestServerSearch)
#include "tst_serversearch.moc"
