/*
 * Exercises the database's own rules by running SQL against a fresh sample catalogue: column
 * order, generators, foreign keys, audit rows, age calculation and date views. Small helpers run a
 * statement, read one value, list column names or call the age procedure, all in one transaction
 * that these tests never commit. Rows added or deleted by one test are therefore seen by those
 * after it, so expectations are read from the current state wherever an earlier test could have
 * changed them. Statements the database must refuse are expected to surface as DatabaseError.
 */
#include "CatalogueCreator.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Query.h"
#include "SqlStatement.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QDate>
#include <QTest>
#include <memory>

// The database that the program relies on: table shapes, generators, constraints, audit, the
// date views and the AGE procedure. The tests share one fresh catalogue and each leaves it fit
// for the others.
class CatalogueSchemaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void tableColumns_data();
    void tableColumns();
    void insertByPositionWithGenerator();
    void generatorsFollowTheSampleKeys_data();
    void generatorsFollowTheSampleKeys();
    void foreignKeyRefusesDeletingAPlaceInUse();
    void foreignKeyRefusesAnUnknownReference();
    void unusedReferenceDeletes();
    void auditRecordsEveryChange_data();
    void auditRecordsEveryChange();
    void ageAroundTheBirthday_data();
    void ageAroundTheBirthday();
    void ageIsNullForUnknownNicknameOrDate_data();
    void ageIsNullForUnknownNicknameOrDate();
    void ageTakesTheNicknameAsAValue();
    void fullYears_data();
    void fullYears();
    void dateViews();

private:
    QStringList columns(const QString& sql);
    QVariant single(const QString& sql);
    void exec(const QString& sql);
    QVariant age(const QString& nickname);

    std::unique_ptr<TestCatalogue> m_catalogue;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Transaction> m_transaction;
};

void CatalogueSchemaTest::initTestCase() {
    m_catalogue = std::make_unique<TestCatalogue>();
    m_connection = std::make_unique<Connection>();
    m_connection->setSettings(m_catalogue->settings());
    m_transaction = std::make_unique<Transaction>(m_connection.get());
}

void CatalogueSchemaTest::cleanupTestCase() {
    // Reverse of the order in initTestCase: each object is released before the one it was built
    // on.
    m_transaction.reset();
    m_connection.reset();
    m_catalogue.reset();
}

// Takes the names from the result's description and not from its rows, so it works for an empty
// table as well.
QStringList CatalogueSchemaTest::columns(const QString& sql) {
    Query query(m_transaction.get());
    query.setSql(sql);
    query.open();
    QStringList names;
    for (int i = 0; i < query.fieldCount(); ++i)
        names.append(query.fieldName(i));
    return names;
}

// An empty result gives an invalid QVariant, which also counts as null; callers that need a row
// check for that. A query calling gen_id with a non-zero increment moves the generator even though
// it is only a select.
QVariant CatalogueSchemaTest::single(const QString& sql) {
    Query query(m_transaction.get());
    query.setSql(sql);
    query.open();
    return query.isEmpty() ? QVariant() : query.value(0, 0);
}

// A refused statement throws DatabaseError to the caller, which the foreign key tests rely on.
void CatalogueSchemaTest::exec(const QString& sql) {
    Query query(m_transaction.get());
    query.setSql(sql);
    query.execSql();
}

// Calls the procedure with the nickname as a parameter, so quotes in it need no escaping, and
// reads the age from the output field RESULT. The value is null when the age cannot be worked out.
QVariant CatalogueSchemaTest::age(const QString& nickname) {
    SqlStatement statement(m_transaction.get());
    statement.setSql(QStringLiteral("execute procedure AGE(:NIC)"));
    statement.setParam(QStringLiteral("NIC"), nickname);
    statement.execute();
    return statement.field(QStringLiteral("RESULT"));
}

void CatalogueSchemaTest::tableColumns_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");
    // The order counts as much as the names: new heroes are inserted by position, so two swapped
    // columns would put values in the wrong fields.
    QTest::newRow("hero") << QStringLiteral("hero") << QStringList{"KEY_HERO",      "FIO",       "NIC",
                                                                   "DATA_R",        "KEY_MESTO", "KEY_SPOSOBNOST",
                                                                   "KEY_VSELENNAY", "DATA_P",    "KEY_ALIAS",
                                                                   "FOTO",          "PRIM"};
    QTest::newRow("mesto") << QStringLiteral("mesto") << QStringList{"KEY_MESTO", "MESTO"};
    QTest::newRow("sposobnost") << QStringLiteral("sposobnost") << QStringList{"KEY_SPOSOBNOST", "SPOSOBNOST"};
    QTest::newRow("vselennay") << QStringLiteral("vselennay") << QStringList{"KEY_VSELENNAY", "VSELENNAY"};
    QTest::newRow("alias") << QStringLiteral("alias") << QStringList{"KEY_ALIAS", "ALIAS"};
}

void CatalogueSchemaTest::tableColumns() {
    QFETCH(QString, table);
    QFETCH(QStringList, expected);
    QCOMPARE(columns(QStringLiteral("select * from ") + table), expected);
}

// The statement the program builds for a new hero names no columns.
void CatalogueSchemaTest::insertByPositionWithGenerator() {
    // Reads the key the insert is about to get without using it up: the increment is 0 and the 1
    // is added outside the generator.
    const QVariant next = single(QStringLiteral("select gen_id(n_hero, 0) + 1 from rdb$database"));
    // The values follow the column order checked by tableColumns. The place, ability, universe and
    // alliance keys 3, 1, 2 and 4 must exist in the sample, or a foreign key would refuse the row.
    // Dates are passed as day.month.year text, which the database converts.
    exec(QStringLiteral("INSERT INTO hero VALUES(gen_id(n_hero,1),'Иванов Иван','Ник','01.02.1990',3,1,2,"
                        "'05.06.1995',4,'C:\\a.bmp','C:\\a.rtf')"));

    Query hero(m_transaction.get());
    hero.setSql(QStringLiteral("select * from hero where NIC = 'Ник'"));
    hero.open();
    QCOMPARE(hero.rowCount(), 1);
    // The whole row is compared as display text, so a value that landed in a neighbouring column
    // shows up, and so does a date converted with day and month swapped.
    const QStringList expected{next.toString(), "Иванов Иван", "Ник",       "01.02.1990", "3", "1", "2",
                               "05.06.1995",    "4",           "C:\\a.bmp", "C:\\a.rtf"};
    QStringList actual;
    for (int field = 0; field < hero.fieldCount(); ++field)
        actual.append(hero.displayText(0, field));
    QCOMPARE(actual, expected);
}

void CatalogueSchemaTest::generatorsFollowTheSampleKeys_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("generator");
    QTest::newRow("hero") << QStringLiteral("hero") << QStringLiteral("n_hero");
    QTest::newRow("mesto") << QStringLiteral("mesto") << QStringLiteral("n_mesto");
    QTest::newRow("sposobnost") << QStringLiteral("sposobnost") << QStringLiteral("n_sposobnost");
    QTest::newRow("vselennay") << QStringLiteral("vselennay") << QStringLiteral("n_vselennay");
    QTest::newRow("alias") << QStringLiteral("alias") << QStringLiteral("n_alias");
}

void CatalogueSchemaTest::generatorsFollowTheSampleKeys() {
    QFETCH(QString, table);
    QFETCH(QString, generator);
    // Both %1 marks are replaced by the one argument: for mesto this reads "select max(key_mesto)
    // from mesto".
    const qlonglong lastKey = single(QStringLiteral("select max(key_%1) from %1").arg(table)).toLongLong();
    QVERIFY(lastKey > 0);
    const qlonglong current =
        single(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(generator)).toLongLong();
    // The generator may be ahead of the largest key, because a deleted or refused row leaves a
    // gap, but it must never be behind.
    QVERIFY2(current >= lastKey, "the next key would collide with a stored one");
    // This step really moves the generator, so it leaves a gap of one in the keys. The other tests
    // do not mind, as they read the generator or the largest key afresh.
    QCOMPARE(single(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator)).toLongLong(), current + 1);
}

void CatalogueSchemaTest::foreignKeyRefusesDeletingAPlaceInUse() {
    // The key is looked up by name so that the test does not depend on the numbering of the
    // sample.
    const QVariant gotham = single(QStringLiteral("select key_mesto from mesto where mesto = 'Готем'"));
    QVERIFY(!gotham.isNull());
    try {
        exec(QStringLiteral("Delete from mesto where KEY_MESTO=") + gotham.toString());
        QFAIL("deleting a place in use succeeded");
    } catch (const DatabaseError& error) {
        // The constraint's name is part of the check, so a deletion refused for any other reason
        // does not pass.
        QVERIFY2(error.text().contains(QStringLiteral("violation of FOREIGN KEY constraint \"FK_HERO_MESTO\"")),
                 qPrintable(error.text()));
    }
    // Also shows that a refused statement undoes only itself: the shared transaction can still be
    // used and the place is still there.
    QCOMPARE(single(QStringLiteral("select count(*) from mesto where mesto = 'Готем'")).toInt(), 1);
}

void CatalogueSchemaTest::foreignKeyRefusesAnUnknownReference() {
    // Only the place key 9999 is unknown; the other references use key 1, so the refusal can come
    // only from the place. The generator still moves on, since Firebird does not take generators
    // back when a statement fails.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             exec(QStringLiteral("INSERT INTO hero VALUES(gen_id(n_hero,1),'Пустов Пётр','Никто',"
                                                 "'01.02.1990',9999,1,1,'05.06.1995',1,'','')")));
}

void CatalogueSchemaTest::unusedReferenceDeletes() {
    // No hero of the sample was born here, so the foreign key lets the row go. It stays deleted
    // for the tests that follow, and none of them looks for it.
    exec(QStringLiteral("Delete from mesto where MESTO='Смолвиль'"));
    QCOMPARE(single(QStringLiteral("select count(*) from mesto where mesto = 'Смолвиль'")).toInt(), 0);
}

void CatalogueSchemaTest::auditRecordsEveryChange_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("update");
    // The text ends with the equals sign because the key is known only after the insert; the test
    // appends it.
    QTest::newRow("hero") << QStringLiteral("hero")
                          << QStringLiteral("INSERT INTO hero VALUES(gen_id(n_hero,1),'Новиков Олег','Комета',"
                                            "'01.02.1990',1,1,1,'05.06.1995',1,'','')")
                          << QStringLiteral("UPDATE hero SET NIC='Метеор' WHERE KEY_HERO=");
    for (const char* table : {"mesto", "sposobnost", "vselennay", "alias"}) {
        const QString name = QString::fromLatin1(table);
        // The four reference tables differ only in name, so one pattern serves them all. For alias
        // it gives "INSERT INTO alias VALUES(gen_id(n_alias,1),'Новое')".
        QTest::newRow(table) << name << QStringLiteral("INSERT INTO %1 VALUES(gen_id(n_%1,1),'Новое')").arg(name)
                             << QStringLiteral("UPDATE %1 SET %1='Другое' WHERE KEY_%1=").arg(name);
    }
}

void CatalogueSchemaTest::auditRecordsEveryChange() {
    QFETCH(QString, table);
    QFETCH(QString, insert);
    QFETCH(QString, update);
    QCOMPARE(columns(QStringLiteral("select * from audit")),
             (QStringList{"KEY_AUDIT", "VREMYA", "POLZOVATEL", "TABLICA", "KEY_ZAPISI", "DEYSTVIE"}));
    // Remembers the newest audit key so that only rows added from here on are examined. On an
    // empty audit table max gives null, which coalesce turns into 0.
    const qlonglong before = single(QStringLiteral("select coalesce(max(key_audit), 0) from audit")).toLongLong();

    exec(insert);
    // The new row has the largest key only because the generator is never behind the stored keys,
    // the rule generatorsFollowTheSampleKeys checks.
    const QString key = single(QStringLiteral("select max(key_%1) from %1").arg(table)).toString();
    exec(update + key);
    exec(QStringLiteral("Delete from %1 where KEY_%1=%2").arg(table, key));

    Query audit(m_transaction.get());
    audit.setSql(QStringLiteral("select * from audit where key_audit > %1 order by key_audit").arg(before));
    audit.open();
    // Insert, update and delete must each leave exactly one row. Ordering by the audit key gives
    // them in the order they were made, which the list of actions below relies on.
    QCOMPARE(audit.rowCount(), 3);
    const QStringList actions{QStringLiteral("Добавление"), QStringLiteral("Изменение"), QStringLiteral("Удаление")};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(audit.value(row, audit.requireField("VREMYA")).toDateTime().date(), QDate::currentDate());
        QCOMPARE(audit.displayText(row, audit.requireField("POLZOVATEL")), QStringLiteral("SYSDBA"));
        QCOMPARE(audit.displayText(row, audit.requireField("TABLICA")), table);
        // The audit row keeps the key even after the record itself is deleted, so the history of a
        // removed record can still be traced.
        QCOMPARE(audit.displayText(row, audit.requireField("KEY_ZAPISI")), key);
        QCOMPARE(audit.displayText(row, audit.requireField("DEYSTVIE")), actions.at(row));
    }
}

// Birth dates are worked out from today because the procedure measures age up to the current date.
// With today as 10.05.2020, a birth on 11.05.1990 gives 29 and one on 09.05.1990 gives 30.
void CatalogueSchemaTest::ageAroundTheBirthday_data() {
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("expected");
    const QDate today = QDate::currentDate();
    QTest::newRow("birthday today") << today.addYears(-30) << 30;
    QTest::newRow("birthday tomorrow") << today.addDays(1).addYears(-30) << 29;
    QTest::newRow("birthday yesterday") << today.addDays(-1).addYears(-30) << 30;
    QTest::newRow("born today") << today << 0;
}

void CatalogueSchemaTest::ageAroundTheBirthday() {
    QFETCH(QDate, birth);
    QFETCH(int, expected);
    // The row's tag makes the nickname different for each run. All these heroes stay in the shared
    // transaction, and the age is looked up by nickname alone.
    const QString nickname = QStringLiteral("Именинник ") + QString::fromUtf8(QTest::currentDataTag());
    Query insert(m_transaction.get());
    // Only four columns are filled; the references and the date of first appearance stay null,
    // which the table allows.
    insert.setSql(QStringLiteral("insert into hero (key_hero, fio, nic, data_r) "
                                 "values (gen_id(n_hero, 1), 'Именинов Тест', :NIC, :DATA_R)"));
    insert.setParam(QStringLiteral("NIC"), nickname);
    insert.setParam(QStringLiteral("DATA_R"), birth.toString(QStringLiteral("dd.MM.yyyy")));
    insert.execSql();
    QCOMPARE(age(nickname), QVariant(qlonglong(expected)));
}

void CatalogueSchemaTest::ageIsNullForUnknownNicknameOrDate_data() {
    QTest::addColumn<QString>("nickname");
    QTest::newRow("no such hero") << QStringLiteral("Никого нет");
    QTest::newRow("empty nickname") << QString(QLatin1String(""));
    // This hero is in the sample but has no date of birth, so the null comes from the missing date
    // and not from a failed search.
    QTest::newRow("no date of birth") << QStringLiteral("Росомаха");
}

void CatalogueSchemaTest::ageIsNullForUnknownNicknameOrDate() {
    QFETCH(QString, nickname);
    QVERIFY(age(nickname).isNull());
}

void CatalogueSchemaTest::ageTakesTheNicknameAsAValue() {
    QVERIFY(age(QStringLiteral("Tor")).toInt() > 0);
    // Pasted into the SQL text, the apostrophe would end the string early and cause an error. As a
    // parameter it is just a nickname nobody has, so the age is null.
    QVERIFY(age(QStringLiteral("O'Tor")).isNull());
    // The search is case-sensitive, so "tor" does not find "Tor".
    QVERIFY(age(QStringLiteral("tor")).isNull());
}

void CatalogueSchemaTest::fullYears_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("on the birthday") << "10.05.1990"
                                     << "10.05.2020" << QVariant(qlonglong(30));
    QTest::newRow("day before the birthday") << "10.05.1990"
                                             << "09.05.2020" << QVariant(qlonglong(29));
    // The calendar year has changed but only one day has passed, so subtracting years alone would
    // wrongly give 1.
    QTest::newRow("new year's eve") << "31.12.1999"
                                    << "01.01.2000" << QVariant(qlonglong(0));
    // Someone born on 29 February completes a year on the 28th when the year has no 29th. In 2001
    // that day gives 1 and the 27th still gives 0, while in the leap year 2004 the 28th gives only
    // 3.
    QTest::newRow("29 February, common year, 28th") << "29.02.2000"
                                                    << "28.02.2001" << QVariant(qlonglong(1));
    QTest::newRow("29 February, common year, 27th") << "29.02.2000"
                                                    << "27.02.2001" << QVariant(qlonglong(0));
    QTest::newRow("29 February, leap year, 28th") << "29.02.2000"
                                                  << "28.02.2004" << QVariant(qlonglong(3));
    QTest::newRow("unknown date") << QString() << "01.01.2000" << QVariant();
}

void CatalogueSchemaTest::fullYears() {
    QFETCH(QString, from);
    QFETCH(QString, on);
    QFETCH(QVariant, expected);
    Query query(m_transaction.get());
    // The casts tell the database that both parameters are dates, so day.month.year text can be
    // bound to them.
    query.setSql(
        QStringLiteral("select full_years(cast(:FROM_DATE as date), cast(:ON_DATE as date)) from rdb$database"));
    // An empty text in the data row stands for an unknown date and is bound as SQL NULL, for which
    // the function has to return null.
    query.setParam(QStringLiteral("FROM_DATE"), from.isEmpty() ? QVariant() : QVariant(from));
    query.setParam(QStringLiteral("ON_DATE"), on);
    query.open();
    QCOMPARE(query.value(0, 0), expected);
}

void CatalogueSchemaTest::dateViews() {
    QCOMPARE(columns(QStringLiteral("select * from h_date")), (QStringList{"FIO", "NIC", "DATA_R", "DATA_P"}));
    QCOMPARE(columns(QStringLiteral("select * from hr_date")),
             (QStringList{"FIO", "NIC", "VOZRAST", "LET_V_KOMIKSAH"}));
    // Counted now and not fixed in advance, since earlier tests have added heroes. Equal counts
    // mean that the views keep heroes whose dates are missing.
    const int heroes = single(QStringLiteral("select count(*) from hero")).toInt();
    QCOMPARE(single(QStringLiteral("select count(*) from h_date")).toInt(), heroes);
    QCOMPARE(single(QStringLiteral("select count(*) from hr_date")).toInt(), heroes);

    QCOMPARE(single(QStringLiteral("select data_r from h_date where nic = 'Tor'")).toDate(), QDate(1975, 12, 21));
    // The view and the procedure must agree on the age, so a change to one way of calculating it
    // has to be made in the other.
    QCOMPARE(single(QStringLiteral("select vozrast from hr_date where nic = 'Tor'")), age(QStringLiteral("Tor")));
    QVERIFY(single(QStringLiteral("select vozrast from hr_date where nic = 'Росомаха'")).isNull());
    // Full years since 1 August 1962. The comparison counts as 1 until the anniversary: on 31 July
    // 2024 this gives 2024 - 1962 - 1 = 61, and on 1 August 2024 it gives 62.
    const int inPrint =
        QDate::currentDate().year() - 1962 - (QDate::currentDate() < QDate(QDate::currentDate().year(), 8, 1));
    QCOMPARE(single(QStringLiteral("select let_v_komiksah from hr_date where nic = 'Tor'")).toInt(), inPrint);
}

QTEST_MAIN(CatalogueSchemaTest)
#include "CatalogueSchemaTest.moc"
