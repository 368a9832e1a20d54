/*
 * Builds one catalogue of 1500 heroes in a temporary folder and checks that the bulk rows are
 * consistent and resemble the sample's. Setup runs the generator once, recording its progress
 * reports, then opens a connection and a transaction that the tests share. Single figures come
 * through a one-value helper, while the name and file checks walk a whole result. The audit test
 * updates a hero in that shared transaction without committing, so later tests run with its change
 * in view.
 */
#include "CatalogueGenerator.h"
#include "CatalogueCreator.h"
#include "Connection.h"
#include "Query.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The benchmarks' large catalogue, made small: the generated rows must look like the sample's.
class CatalogueGeneratorTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void heroCountAndKeys();
    void generatedHeroesLookReal();
    void referencesAndFilesExist();
    void auditKeepsOnlyTheSampleHistory();
    void forcedWritesAtTheEnd();

private:
    QVariant single(const QString& sql);

    // Key 1000 and the keys above 100 used in the tests have to exist, so a smaller number here
    // would leave those checks without rows.
    static constexpr int heroes = 1500;
    QTemporaryDir m_folder;
    QString m_path;
    QList<int> m_progress;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Transaction> m_transaction;
};

void CatalogueGeneratorTest::initTestCase() {
    QVERIFY(m_folder.isValid());
    m_path = m_folder.filePath(QStringLiteral("large.fdb"));
    const ConnectionSettings settings = TestCatalogue::settingsFor(m_path);
    // The callback records each reported total; heroCountAndKeys later expects exactly one report,
    // equal to the full number of heroes.
    CatalogueGenerator::generate(m_path, settings, heroes, [this](int stored) { m_progress.append(stored); });
    m_connection = std::make_unique<Connection>();
    m_connection->setSettings(settings);
    m_transaction = std::make_unique<Transaction>(m_connection.get());
}

void CatalogueGeneratorTest::cleanupTestCase() {
    // The transaction was built on the connection's raw pointer, so it has to go first.
    m_transaction.reset();
    m_connection.reset();
}

// Reads row 0 without checking for an empty result, so it suits only queries that return a row,
// such as counts, maxima and selects from rdb$database.
QVariant CatalogueGeneratorTest::single(const QString& sql) {
    Query query(m_transaction.get());
    query.setSql(sql);
    query.open();
    return query.value(0, 0);
}

void CatalogueGeneratorTest::heroCountAndKeys() {
    QCOMPARE(m_progress, QList<int>{heroes});
    QCOMPARE(single(QStringLiteral("select count(*) from hero")).toInt(), heroes);
    QCOMPARE(single(QStringLiteral("select max(key_hero) from hero")).toInt(), heroes);
    // An increment of 0 reads the generator without moving it. A value of 1500, equal to the
    // largest key, means the next insert gets 1501.
    QCOMPARE(single(QStringLiteral("select gen_id(n_hero, 0) from rdb$database")).toInt(), heroes);
    QCOMPARE(single(QStringLiteral("select count(distinct nic) from hero")).toInt(), heroes);
    QCOMPARE(single(QStringLiteral("select count(*) from hero where nic = 'Tor'")).toInt(), 1);
}

void CatalogueGeneratorTest::generatedHeroesLookReal() {
    Query query(m_transaction.get());
    // Keys above 100 are taken as generated ones; the sample's own heroes, whose names need not
    // fit these patterns, stay out.
    query.setSql(QStringLiteral("select fio, nic, data_r, data_p from hero where key_hero > 100"));
    query.open();
    query.fetchAll();
    // Ё and ё are listed separately because Unicode places them outside the ranges А-Я and а-я.
    static const QRegularExpression name(QStringLiteral("^[А-ЯЁ][а-яё]+ [А-ЯЁ][а-яё]+$"));
    static const QRegularExpression nickname(QStringLiteral("^[А-ЯЁ][а-яё]+ [А-ЯЁ][а-яё]+-\\d+$"));
    int withoutBirth = 0;
    for (int row = 0; row < query.rowCount(); ++row) {
        QVERIFY2(name.match(query.displayText(row, 0)).hasMatch(), qPrintable(query.displayText(row, 0)));
        QVERIFY2(nickname.match(query.displayText(row, 1)).hasMatch(), qPrintable(query.displayText(row, 1)));
        const QDate appeared = query.value(row, 3).toDate();
        QVERIFY(appeared.isValid() && appeared <= QDate::currentDate());
        // An unknown birth date cannot be compared with the first appearance, so it is counted
        // instead; at least one must occur, as in the sample.
        if (query.isNull(row, 2))
            ++withoutBirth;
        else
            QVERIFY(query.value(row, 2).toDate() < appeared);
    }
    QVERIFY(withoutBirth > 0);
}

void CatalogueGeneratorTest::referencesAndFilesExist() {
    QVERIFY(single(QStringLiteral("select count(*) from hero where key_mesto is null")).toInt() > 10);
    QVERIFY(single(QStringLiteral("select count(*) from hero where key_alias is null")).toInt() > 10);
    QVERIFY(single(QStringLiteral("select count(distinct key_vselennay) from hero")).toInt() > 1);
    Query files(m_transaction.get());
    // The union drops duplicates, so a file shared by many heroes is looked up on disk only once.
    files.setSql(QStringLiteral("select distinct foto from hero where foto is not null union "
                                "select distinct prim from hero where prim is not null"));
    files.open();
    files.fetchAll();
    QVERIFY(files.rowCount() > 30);
    for (int row = 0; row < files.rowCount(); ++row)
        QVERIFY2(QFileInfo::exists(files.displayText(row, 0)), qPrintable(files.displayText(row, 0)));
}

void CatalogueGeneratorTest::auditKeepsOnlyTheSampleHistory() {
    const int before = single(QStringLiteral("select count(*) from audit")).toInt();
    QCOMPARE(single(QStringLiteral("select count(*) from audit where tablica = 'hero' and key_zapisi > 100")).toInt(),
             0);
    Query change(m_transaction.get());
    // Setting the nickname to itself changes no data but still has to add one audit row, which
    // shows that auditing works again on a generated hero once the bulk rows are in.
    change.setSql(QStringLiteral("update hero set nic = nic where key_hero = 1000"));
    change.execSql();
    QCOMPARE(single(QStringLiteral("select count(*) from audit")).toInt(), before + 1);
}

void CatalogueGeneratorTest::forcedWritesAtTheEnd() {
    // Firebird's monitoring table reports 1 when the database file is written synchronously.
    QCOMPARE(single(QStringLiteral("select mon$forced_writes from mon$database")).toInt(), 1);
}

QTEST_MAIN(CatalogueGeneratorTest)
#include "CatalogueGeneratorTest.moc"
