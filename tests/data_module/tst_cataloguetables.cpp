/*
 * Pins down the static descriptions of the catalogue's tables: captions, column names, generators
 * and SQL texts, compared character by character with no database involved. Two data-driven tests
 * feed expected rows to the lookups by table index and by hero column position, and also check
 * that these lookups return the very elements of the shared arrays. The remaining tests cover what
 * has no answer, such as an index out of range or a hero column that refers to no other table, and
 * the separate texts for nicknames.
 */
#include "CatalogueTables.h"

#include <QTest>

// Every text of the catalogue's tables, as the windows show them and the statements name them.
class CatalogueTablesTest : public QObject {
    Q_OBJECT
private slots:
    void tables_data();
    void tables();
    void references_data();
    void references();
    void positionsWithoutReference();
    void noTable();
    void nickname();
};

// Qt Test runs this before tables() and then calls tables() once per row. The index is the table's
// place in CatalogueTables::all(), so reordering that array breaks these rows.
void CatalogueTablesTest::tables_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keyCaption");
    QTest::addColumn<QString>("nameCaption");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("generator");
    QTest::addColumn<QString>("listQuery");
    QTest::addColumn<QString>("duplicateWarning");

    // The list query ends with a space and the name column is in capitals, unlike in the other
    // rows; the comparison is exact, so both details count.
    QTest::newRow("hero") << 0 << "Супер герои"
                          << "hero"
                          << "Ключ героя"
                          << "Фамилия Имя"
                          << "key_hero"
                          << "FIO"
                          << "n_hero"
                          << "select * from hero "
                          << "Данный герой существует";
    QTest::newRow("mesto") << 1 << "Место рождения"
                           << "mesto"
                           << "Ключ места"
                           << "Место рождения"
                           << "key_mesto"
                           << "mesto"
                           << "n_mesto"
                           << "select * from mesto"
                           << "Данное место рождения уже существует";
    QTest::newRow("sposobnost") << 2 << "Способность"
                                << "sposobnost"
                                << "Ключ способности"
                                << "Способность"
                                << "key_sposobnost"
                                << "sposobnost"
                                << "n_sposobnost"
                                << "select * from sposobnost"
                                << "Данная способность уже существует";
    QTest::newRow("vselennay") << 3 << "Вселенная"
                               << "vselennay"
                               << "Ключ вселенной"
                               << "Вселенная"
                               << "key_vselennay"
                               << "vselennay"
                               << "n_vselennay"
                               << "select * from vselennay"
                               << "Данная вселенная уже существует";
    QTest::newRow("alias") << 4 << "Альянс"
                           << "alias"
                           << "Ключ альянса"
                           << "Альянс"
                           << "key_alias"
                           << "alias"
                           << "n_alias"
                           << "select * from alias"
                           << "Данный альянс уже существует";
}

void CatalogueTablesTest::tables() {
    // Only the index is fetched by hand, because QTEST looks up the expected value itself from the
    // data column named in its second argument.
    QFETCH(int, index);
    const CatalogueTable* table = CatalogueTables::ofTable(index);
    // Stops the test here on a null result, before the lines below dereference it.
    QVERIFY(table);
    // Comparing addresses proves that the lookup hands out the array's own element and not an
    // equal copy.
    QCOMPARE(table, &CatalogueTables::all()[index]);
    // The descriptions hold plain char strings with Cyrillic text, so they are decoded as UTF-8
    // before being compared.
    QTEST(QString::fromUtf8(table->caption), "caption");
    QTEST(QString::fromUtf8(table->columns.table), "name");
    QTEST(QString::fromUtf8(table->keyCaption), "keyCaption");
    QTEST(QString::fromUtf8(table->nameCaption), "nameCaption");
    QTEST(QString::fromUtf8(table->columns.keyColumn), "keyColumn");
    QTEST(QString::fromUtf8(table->columns.nameColumn), "nameColumn");
    QTEST(QString::fromUtf8(table->generator), "generator");
    QTEST(QString::fromUtf8(table->listQuery), "listQuery");
    QTEST(QString::fromUtf8(table->duplicateWarning), "duplicateWarning");
}

// The hero position is the zero-based index of the referring key in a row of the hero table.
// Counting KEY_HERO as 0, KEY_MESTO is 4, KEY_SPOSOBNOST 5, KEY_VSELENNAY 6 and KEY_ALIAS 8;
// position 7 is the date DATA_P, hence the jump.
void CatalogueTablesTest::references_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("heroPosition");
    QTest::addColumn<QString>("nameListQuery");
    QTest::addColumn<QString>("keyByName");
    QTest::addColumn<QString>("nameByKey");

    // This list query starts with a capital S while the other three do not. SQL ignores the
    // difference, but this comparison does not.
    QTest::newRow("mesto") << 1 << 4 << "Select mesto from mesto"
                           << "Select key_mesto from mesto where mesto=:NAME"
                           << "Select mesto from mesto where key_mesto=:KEY";
    QTest::newRow("sposobnost") << 2 << 5 << "select sposobnost from sposobnost"
                                << "Select key_sposobnost from sposobnost where sposobnost=:NAME"
                                << "Select sposobnost from sposobnost where key_sposobnost=:KEY";
    QTest::newRow("vselennay") << 3 << 6 << "select vselennay from vselennay"
                               << "Select key_vselennay from vselennay where vselennay=:NAME"
                               << "Select vselennay from vselennay where key_vselennay=:KEY";
    QTest::newRow("alias") << 4 << 8 << "select alias from alias"
                           << "Select key_alias from alias where alias=:NAME"
                           << "Select alias from alias where key_alias=:KEY";
}

void CatalogueTablesTest::references() {
    QFETCH(int, table);
    QFETCH(int, heroPosition);
    // The references leave out the hero table at index 0, so they are shifted by one: table 4,
    // alias, is references()[3].
    const CatalogueTable& reference = CatalogueTables::references()[table - 1];
    QCOMPARE(&reference, CatalogueTables::ofTable(table));
    QCOMPARE(reference.heroPosition, heroPosition);
    // The way back from a hero column has to reach the same element, so that a column and its
    // table's description cannot drift apart.
    QCOMPARE(CatalogueTables::referenceAt(heroPosition), &reference);
    QTEST(QString::fromUtf8(reference.nameListQuery), "nameListQuery");
    // These two statements are assembled from the table and column names, unlike the list query,
    // which is stored whole. The parameter names :NAME and :KEY are part of the expected text.
    QTEST(reference.columns.keyByName(), "keyByName");
    QTEST(reference.columns.nameByKey(), "nameByKey");
}

// Covers the hero columns that hold plain values. For them the lookup has to return null, which
// tells a caller that the column has no list of names behind it.
void CatalogueTablesTest::positionsWithoutReference() {
    for (int position : {HeroPosition::Key, HeroPosition::Name, HeroPosition::Nickname, HeroPosition::BirthDate,
                         HeroPosition::FirstAppearance, HeroPosition::Photo, HeroPosition::Notes})
        QVERIFY2(!CatalogueTables::referenceAt(position), qPrintable(QString::number(position)));
    const CatalogueTable& hero = CatalogueTables::all()[CatalogueTables::Hero];
    // The hero table is not referred to by its own rows, so it carries -1, which is no column
    // index, and a null list query. Code that walks all tables has to allow for both.
    QCOMPARE(hero.heroPosition, -1);
    QVERIFY(!hero.nameListQuery);
}

void CatalogueTablesTest::noTable() {
    // Tests both edges of the range: one below the first index and one past the last. Either has
    // to give null and not an element outside the array.
    QVERIFY(!CatalogueTables::ofTable(-1));
    QVERIFY(!CatalogueTables::ofTable(CatalogueTables::count));
}

void CatalogueTablesTest::nickname() {
    // Heroes are also looked up by nickname, so the same key-by-name builder is used with NIC in
    // place of the FIO column from the hero's table description.
    QCOMPARE(CatalogueTables::nicknameColumns.keyByName(), "Select key_hero from hero where NIC=:NAME");
    QCOMPARE(QString::fromUtf8(CatalogueTables::nicknameWarning), "Данный ник существует");
}

// No application object is created, since the tests only compare constant texts and need neither
// an event loop nor a database.
QTEST_APPLESS_MAIN(CatalogueTablesTest)
#include "tst_cataloguetables.moc"
