/*
 * Builds one catalogue by feeding the schema and sample scripts to isql-fb, takes another from
 * TestCatalogue, and runs the same queries on both. initTestCase makes the two and opens a
 * connection with a transaction on each, which the tests share until cleanupTestCase. dump
 * flattens a result into one text, so that a single comparison covers column names, values and row
 * order. Without isql-fb the set-up is skipped, and the tests with it.
 */
#include "CatalogueCreator.h"
#include "Connection.h"
#include "Isql.h"
#include "Query.h"
#include "SqlStatement.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The shipped scripts are plain isql scripts: isql-fb builds the same catalogue from them as the
// program does.
class IsqlScriptsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void sameTables_data();
    void sameTables();
    void sameProcedureAnswer();
    void photosAreBareNames();

private:
    // The transaction points at the connection, so it is declared second and destroyed first.
    struct Catalogue {
        std::unique_ptr<Connection> connection;
        std::unique_ptr<Transaction> transaction;
    };
    static Catalogue open(const ConnectionSettings& settings);
    static QString dump(Transaction* transaction, const QString& sql);
    QString writeScript(const QString& name, const QString& text);

    // Holds the two script files and the database that isql creates. It is declared before both
    // catalogues and therefore removed after them.
    QTemporaryDir m_folder;
    std::unique_ptr<TestCatalogue> m_programs;
    Catalogue m_program;
    Catalogue m_isql;
};

IsqlScriptsTest::Catalogue IsqlScriptsTest::open(const ConnectionSettings& settings) {
    Catalogue catalogue;
    // On the heap, so that the address given to the transaction stays good when the Catalogue is
    // moved into a member.
    catalogue.connection = std::make_unique<Connection>();
    catalogue.connection->setSettings(settings);
    catalogue.transaction = std::make_unique<Transaction>(catalogue.connection.get());
    return catalogue;
}

// Returns the full path, or an empty string if the file cannot be opened. The file closes on
// return, so its contents are written out before isql reads them; UTF-8 matches the character set
// that Isql::run asks for.
QString IsqlScriptsTest::writeScript(const QString& name, const QString& text) {
    QFile file(m_folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(text.toUtf8());
    return file.fileName();
}

void IsqlScriptsTest::initTestCase() {
    if (Isql::program().isEmpty())
        QSKIP("isql-fb is not installed (Debian package firebird3.0-utils)");
    const QString database = m_folder.filePath(QStringLiteral("by_isql.fdb"));
    const QString schema = writeScript(QStringLiteral("schema.sql"), CatalogueCreator::schemaScript());
    const QString sample = writeScript(QStringLiteral("sample.sql"), CatalogueCreator::sampleScript());
    QVERIFY(!schema.isEmpty() && !sample.isEmpty());

    // Runs with no database argument, since the statement on standard input is what creates it.
    Isql::Result result =
        Isql::run({}, QStringLiteral("create database '%1' default character set WIN1251;\n").arg(database));
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    // The schema goes first, as the sample rows need its tables. Error output is checked beside
    // the exit code because isql by default carries on after a failed statement.
    for (const QString& script : {schema, sample}) {
        result = Isql::run({QStringLiteral("-i"), script, database});
        QVERIFY2(result.exitCode == 0 && result.errors.isEmpty(), qPrintable(result.errors));
    }

    m_programs = std::make_unique<TestCatalogue>();
    m_program = open(m_programs->settings());
    // Same settings apart from the database, so a difference between the answers comes from the
    // catalogues and not from the way of connecting.
    ConnectionSettings isqls = m_programs->settings();
    isqls.databaseName = database;
    m_isql = open(isqls);
}

void IsqlScriptsTest::cleanupTestCase() {
    // Transactions end before their connections, and both connections before the program's
    // catalogue is dropped. Resetting an empty pointer does nothing, so a set-up that stopped
    // early is covered too.
    for (Catalogue* catalogue : {&m_isql, &m_program}) {
        catalogue->transaction.reset();
        catalogue->connection.reset();
    }
    m_programs.reset();
}

// Every row of the result, fields separated by "|", rows by newlines.
QString IsqlScriptsTest::dump(Transaction* transaction, const QString& sql) {
    Query query(transaction);
    query.setSql(sql);
    query.open();
    // Opening reads just the first chunk of rows; without this a longer table would be compared in
    // part.
    query.fetchAll();
    QStringList rows;
    QStringList names;
    for (int field = 0; field < query.fieldCount(); ++field)
        names.append(query.fieldName(field));
    // The names make the first line, so a renamed or moved column shows even when there are no
    // rows.
    rows.append(names.join(u'|'));
    for (int row = 0; row < query.rowCount(); ++row) {
        QStringList fields;
        for (int field = 0; field < query.fieldCount(); ++field)
            fields.append(query.displayText(row, field));
        rows.append(fields.join(u'|'));
    }
    return rows.join(u'\n');
}

void IsqlScriptsTest::sameTables_data() {
    QTest::addColumn<QString>("sql");
    // Lists the columns without foto and prim, whose values photosAreBareNames checks on its own.
    QTest::newRow("hero") << "select key_hero, fio, nic, data_r, key_mesto, key_sposobnost, key_vselennay, data_p, "
                             "key_alias from hero order by key_hero";
    // Through the line of names in dump this compares the full set of columns, foto and prim
    // included.
    QTest::newRow("hero columns") << "select * from hero where key_hero = 0";
    QTest::newRow("mesto") << "select * from mesto order by key_mesto";
    QTest::newRow("sposobnost") << "select * from sposobnost order by key_sposobnost";
    QTest::newRow("vselennay") << "select * from vselennay order by key_vselennay";
    QTest::newRow("alias") << "select * from alias order by key_alias";
    QTest::newRow("h_date") << "select * from h_date";
    QTest::newRow("hr_date") << "select * from hr_date";
    QTest::newRow("audit of the sample rows")
        << "select tablica, key_zapisi, deystvie, polzovatel from audit where deystvie = 'Добавление' "
           "order by key_audit";
    QTest::newRow("generators") << "select rdb$generator_name from rdb$generators where rdb$system_flag = 0 "
                                   "order by 1";
    // A step of 0 reads the generators without advancing them, so the comparison leaves both
    // databases as they were.
    QTest::newRow("generator values")
        << "select gen_id(n_hero, 0), gen_id(n_mesto, 0), gen_id(n_sposobnost, 0), gen_id(n_vselennay, 0), "
           "gen_id(n_alias, 0) from rdb$database";
    QTest::newRow("triggers") << "select rdb$trigger_name, rdb$relation_name, rdb$trigger_type from rdb$triggers "
                                 "where rdb$system_flag = 0 order by 1";
}

void IsqlScriptsTest::sameTables() {
    QFETCH(QString, sql);
    QCOMPARE(dump(m_isql.transaction.get(), sql), dump(m_program.transaction.get(), sql));
}

void IsqlScriptsTest::sameProcedureAnswer() {
    for (const QString& nickname : {QStringLiteral("Tor"), QStringLiteral("Бэтмен"), QStringLiteral("Росомаха")}) {
        // Index 0 is isql's answer and 1 the program's. They are compared with each other, so the
        // test holds no age of its own.
        QVariant answers[2];
        Transaction* transactions[2] = {m_isql.transaction.get(), m_program.transaction.get()};
        for (int i = 0; i < 2; ++i) {
            SqlStatement age(transactions[i]);
            age.setSql(QStringLiteral("execute procedure AGE(:NIC)"));
            age.setParam(QStringLiteral("NIC"), nickname);
            age.execute();
            answers[i] = age.field(QStringLiteral("RESULT"));
        }
        QCOMPARE(answers[0], answers[1]);
    }
}

// Without the program to install them, the sample rows keep the bare names of their files.
void IsqlScriptsTest::photosAreBareNames() {
    Query query(m_isql.transaction.get());
    query.setSql(QStringLiteral("select foto, prim from hero where nic = 'Tor'"));
    query.open();
    QCOMPARE(query.displayText(0, 0), QStringLiteral("tor.bmp"));
    QCOMPARE(query.displayText(0, 1), QStringLiteral("tor.rtf"));
}

QTEST_MAIN(IsqlScriptsTest)
#include "IsqlScriptsTest.moc"
