/*
 * Runs NameLocator against a catalogue over two connections that differ in character set, and
 * compares the row it returns with a name known beforehand or with a plain scan by QCollator.
 * Connections and transactions are made once in initTestCase and shared by the tests; a test that
 * writes rolls its transaction back at the end, so the next one meets the sample rows again. The
 * static nearestRow is checked for single answers, a NameLocator object for repeated answers from
 * the order it keeps.
 */
#include "Connection.h"
#include "NameLocator.h"
#include "Query.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QCollator>
#include <QTest>

// The incremental locator over the sample heroes' names (FIO), once over a WIN1251 connection
// (stored bytes compared) and once over a UTF8 one (decoded text compared).
class TestNameLocator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void nearestRow_data();
    void nearestRow();
    void readsTheWholeDataset();
    void emptyDatasetHasNoRow();
    void keptOrderAgreesWithTheCollator_data();
    void keptOrderAgreesWithTheCollator();
    void keptOrderFollowsTheDatasetOpenedAnew();

private:
    Query* heroes(const QString& characterSet);

    // Members are destroyed from the last to the first, so this order drops queries before
    // transactions, transactions before connections, and the catalogue last. Each is built on a
    // raw pointer or settings taken from the one above it, so keep the order.
    std::unique_ptr<TestCatalogue> m_catalogue;
    std::map<QString, std::unique_ptr<Connection>> m_connections;
    std::map<QString, std::unique_ptr<Transaction>> m_transactions;
    std::map<QString, std::unique_ptr<Query>> m_queries;
};

void TestNameLocator::initTestCase() {
    m_catalogue = std::make_unique<TestCatalogue>();
    for (const QString& characterSet : {QStringLiteral("WIN1251"), QStringLiteral("UTF8")}) {
        ConnectionSettings settings = m_catalogue->settings();
        settings.characterSet = characterSet;
        auto connection = std::make_unique<Connection>();
        connection->setSettings(settings);
        // The transaction takes the raw pointer before the connection goes into the map. Moving a
        // unique_ptr passes on ownership but leaves the Connection at the same address, so the
        // pointer stays valid.
        m_transactions[characterSet] = std::make_unique<Transaction>(connection.get());
        m_connections[characterSet] = std::move(connection);
    }
}

void TestNameLocator::cleanupTestCase() {
    // Dependants go first: the queries were built on the transactions, and the transactions on the
    // connections.
    m_queries.clear();
    m_transactions.clear();
    m_connections.clear();
}

Query* TestNameLocator::heroes(const QString& characterSet) {
    // Indexing inserts an empty pointer for a character set not asked for before, and the
    // reference lets the assignment below fill that same slot. Later calls find the open query and
    // return it; the map keeps ownership.
    auto& query = m_queries[characterSet];
    if (!query) {
        query = std::make_unique<Query>(m_transactions[characterSet].get());
        // Ordered by key and not by name, so the row found is not simply the alphabetical
        // position. Column 1, counted from 0, is fio.
        query->setSql(QStringLiteral("select key_hero, fio from hero order by key_hero"));
        query->open();
    }
    return query.get();
}

// The expected name is the first that sorts at or after the typed text, or the last of all if
// there is none. "Кз" begins no name: it sorts after Кент Кларк and before Ксавьер Чарльз, so the
// latter is expected. "Я" sorts after Хоулетт Джеймс, the last name, which is therefore the
// answer.
void TestNameLocator::nearestRow_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");

    struct Case {
        const char* name;
        const char* text;
        const char* found;
    };
    // The sample's names, in alphabetical order: Аллен Барри, Беннер Брюс, Гордон Барбара, Грейсон Дик,
    // Гром Игорь, Кайл Селина, Карри Артур, Кент Кларк, Ксавьер Чарльз, Куин Оливер, Манро Ороро, ...,
    // Уэйн Брюс, Хоулетт Джеймс.
    const QList<Case> cases = {
        {"a whole name", "Кент Кларк", "Кент Кларк"},
        {"a beginning", "Кен", "Кент Кларк"},
        {"any letter case", "кЕНТ", "Кент Кларк"},
        {"the next name after a gap", "Кз", "Ксавьер Чарльз"},
        {"alphabetical, not by code", "Гр", "Грейсон Дик"},
        {"after the common beginning", "Гро", "Гром Игорь"},
        {"Ё between Е and Ж", "Ё", "Кайл Селина"},
        {"Latin after Cyrillic, as Russian sorts", "A", "Хоулетт Джеймс"},
        {"a blank before letters", "Гром ", "Гром Игорь"},
        {"after every name: the last", "Я", "Хоулетт Джеймс"},
    };
    for (const QString& characterSet : {QStringLiteral("WIN1251"), QStringLiteral("UTF8")}) {
        for (const Case& each : cases) {
            QTest::addRow("%s: %s", qPrintable(characterSet), each.name)
                << characterSet << QString::fromUtf8(each.text) << QString::fromUtf8(each.found);
        }
    }
}

void TestNameLocator::nearestRow() {
    QFETCH(QString, characterSet);
    QFETCH(QString, text);
    Query* query = heroes(characterSet);

    const int row = NameLocator::nearestRow(*query, 1, text);

    // Stops on -1 before the row number is used to read a name.
    QVERIFY(row >= 0);
    QTEST(query->displayText(row, 1), "name");
}

// The one match is put where a partly fetched dataset would not show it: 2,500 rows "Город 0" to
// "Город 2499" go in first, then "Ясное" with the highest key, which the order by key puts at the
// end. The locator must itself fetch up to there, hence the check for Complete.
void TestNameLocator::readsTheWholeDataset() {
    Transaction* transaction = m_transactions[QStringLiteral("WIN1251")].get();
    Query fill(transaction);
    // Here :i is the block's own variable, not a query parameter, so nothing is bound before
    // execSql.
    fill.setSql(QStringLiteral("execute block as declare i int = 0; begin while (i < 2500) do begin "
                               "insert into mesto values (gen_id(n_mesto, 1), 'Город ' || :i); i = i + 1; end end"));
    fill.execSql();
    fill.setSql(QStringLiteral("insert into mesto values (gen_id(n_mesto, 1), 'Ясное')"));
    fill.execSql();
    Query places(transaction);
    places.setSql(QStringLiteral("select * from mesto order by key_mesto"));
    places.open();

    const int row = NameLocator::nearestRow(places, 1, QStringLiteral("я"));

    QCOMPARE(places.fetchState(), Query::FetchState::Complete);
    QCOMPARE(places.displayText(row, 1), QStringLiteral("Ясное"));
    // Takes the added places out again. Generator values are not rolled back in Firebird, so later
    // inserts get higher keys and no test should count on the next one.
    transaction->rollback();
}

// The condition matches no row, and -1 is the answer for "no row at all". With at least one row,
// the last name would be the fallback instead.
void TestNameLocator::emptyDatasetHasNoRow() {
    Query none(m_transactions[QStringLiteral("WIN1251")].get());
    none.setSql(QStringLiteral("select * from mesto where key_mesto < 0"));
    none.open();
    QCOMPARE(NameLocator::nearestRow(none, 1, QStringLiteral("А")), -1);
}

void TestNameLocator::keptOrderAgreesWithTheCollator_data() {
    QTest::addColumn<QString>("characterSet");
    QTest::newRow("WIN1251") << QStringLiteral("WIN1251");
    QTest::newRow("UTF8") << QStringLiteral("UTF8");
}

// One locator answers keystroke after keystroke from the order it made once, as a scan of every
// name with the collator would; letters outside the code page (Ä, Ω) and long names that share
// their first 21 characters or more included.
void TestNameLocator::keptOrderAgreesWithTheCollator() {
    QFETCH(QString, characterSet);
    Transaction* transaction = m_transactions[characterSet].get();
    Query add(transaction);
    for (const char* name : {"Александровская-Петрова Анна", "Александровская-Петрова", "Александровская-Петрова Ан",
                             "Александровская-Петрова Анна", "Александровская-Петрова Алла"}) {
        add.setSql(QStringLiteral("insert into hero (key_hero, fio, nic) values (gen_id(n_hero, 1), :fio, 'x')"));
        add.setParam(QStringLiteral("fio"), QString::fromUtf8(name));
        add.execSql();
    }
    // The newest first: the long names begin as the first one does, and the dataset keeps them in parts.
    Query names(transaction);
    names.setSql(QStringLiteral("select key_hero, fio from hero order by key_hero desc"));
    names.open();
    QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The yardstick: one pass keeps the smallest name not below the text and, for the fallback,
    // the greatest name. Both comparisons are strict, so among equal names the earliest row wins.
    // "Александровская-Петрова Анна" is inserted first and fourth; in descending key order the
    // fourth comes first, and that row is expected.
    const auto scanned = [&](const QString& text) {
        int nearest = -1;
        int last = -1;
        for (int row = 0; row < names.rowCount(); ++row) {
            const QString name = names.displayText(row, 1);
            if (collator.compare(name, text) >= 0 &&
                (nearest < 0 || collator.compare(name, names.displayText(nearest, 1)) < 0))
                nearest = row;
            if (last < 0 || collator.compare(name, names.displayText(last, 1)) > 0)
                last = row;
        }
        return nearest >= 0 ? nearest : last;
    };

    // Made outside the loop on purpose: after the first text the answers come from the kept order,
    // which a new locator for each text would not exercise.
    NameLocator locator;
    for (const char* text : {"К",
                             "Ке",
                             "Кен",
                             "Кент",
                             "кз",
                             "Гр",
                             "Гро",
                             "Гром ",
                             "Ä",
                             "Ω",
                             "Кä",
                             "ё",
                             "Ёж",
                             "Я",
                             "A",
                             "Б",
                             "Бэ",
                             "Уэйн Брюс",
                             "Уэйн Брюсс",
                             "Александровская-Петрова",
                             "Александровская-Петрова А",
                             "александровская-петрова ал",
                             "Александровская-Петрова Анн",
                             "Александровская-Петрова Анна",
                             "Александровская-Петрова Анна!"}) {
        const QString typed = QString::fromUtf8(text);
        QCOMPARE(locator.nearest(names, 1, typed), scanned(typed));
    }
    transaction->rollback();
}

// The first lookup makes the locator keep an order in which Хоулетт Джеймс is last. After the
// rename and reopening, "Я" has a name at or after it, Яковлев Ян, so an answer from the old order
// would fail. The row count is unchanged and cannot serve as the sign of new data.
void TestNameLocator::keptOrderFollowsTheDatasetOpenedAnew() {
    Transaction* transaction = m_transactions[QStringLiteral("WIN1251")].get();
    Query names(transaction);
    names.setSql(QStringLiteral("select key_hero, fio from hero order by key_hero"));
    names.open();
    NameLocator locator;
    QCOMPARE(names.displayText(locator.nearest(names, 1, QStringLiteral("Я")), 1), QStringLiteral("Хоулетт Джеймс"));

    // The same number of rows, another name.
    Query rename(transaction);
    rename.setSql(QStringLiteral("update hero set fio = 'Яковлев Ян' where key_hero = 1"));
    rename.execSql();
    // The dataset has to be opened anew to run the select again; the update is made in the same
    // transaction, so the select sees it without a commit.
    names.close();
    names.open();

    QCOMPARE(names.displayText(locator.nearest(names, 1, QStringLiteral("Я")), 1), QStringLiteral("Яковлев Ян"));
    transaction->rollback();
}

QTEST_MAIN(TestNameLocator)
#include "tst_namelocator.moc"
