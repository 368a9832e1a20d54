/*
 * Checks the SQL text that StatementBuilder makes, as plain strings, with no database and no
 * window. Each row of build_data gives a mode, a table number, panel values and a key; build()
 * packs them into a StatementInput and compares the optional result with the expected text. The
 * table number leads to a name in tableNames and from there to the column names the builder puts
 * into its statements. quoted_data and quoted do the same for the helper that turns one value into
 * an SQL literal.
 */
#include "StatementBuilder.h"

#include <QTest>

namespace {

// The order carries meaning: index 0 is the key, and the panel's value at position n belongs to
// the column at index n. So position 3, the first date, goes with DATA_R and position 8 with
// KEY_ALIAS.
const QStringList heroColumns = {"KEY_HERO",      "FIO",    "NIC",       "DATA_R", "KEY_MESTO", "KEY_SPOSOBNOST",
                                 "KEY_VSELENNAY", "DATA_P", "KEY_ALIAS", "FOTO",   "PRIM"};
// Ten characters, the dots of dd.mm.yyyy with blanks for the digits. The number of blanks matters,
// as the expected statements repeat this text in quotes.
const QString untouchedDate = QStringLiteral("  .  .    ");

// Builds the two column names from the table's own name: "mesto" gives KEY_MESTO and MESTO. hero
// does not follow this pattern and has its list above.
QStringList referenceColumns(const QString& table) {
    return {QStringLiteral("KEY_") + table.toUpper(), table.toUpper()};
}

// Indexed by the table column of build_data, 0 for hero up to 4 for alias, so reordering the names
// changes what the rows test.
const char* const tableNames[] = {"hero", "mesto", "sposobnost", "vselennay", "alias"};

} // namespace

class StatementBuilderTest : public QObject {
    Q_OBJECT
private slots:
    void build_data();
    void build();
    void quoted_data();
    void quoted();
};

void StatementBuilderTest::build_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("table");
    // The panel's values from position 1 on; the other positions stay empty.
    QTest::addColumn<QStringList>("panel");
    // Add rows may carry a key too; their statements take the new key from gen_id and leave this
    // one out.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("built");
    QTest::addColumn<QString>("statement");

    const int add = int(Mode::Add), change = int(Mode::Change), del = int(Mode::Delete);
    // Ten values for positions 1 to 10, so index i here is position i + 1. Names, dates and paths
    // come out in quotes, while the four keys 3, 1, 2 and 4 come out bare.
    const QStringList hero = {"Иванов Иван", "Ник",        "01.02.1990", "3",         "1",
                              "2",           "05.06.1995", "4",          "C:\\a.bmp", "C:\\a.rtf"};
    const QStringList emptyHero = {"", "", untouchedDate, "", "", "", untouchedDate, "", "", ""};

    // The worked examples.
    QTest::newRow("add mesto") << add << 1 << QStringList{"Москва"} << "7" << true
                               << "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Москва')";
    QTest::newRow("change mesto") << change << 1 << QStringList{"Москва"} << "7" << true
                                  << "UPDATE mesto SET MESTO='Москва' WHERE KEY_MESTO=7";
    QTest::newRow("delete mesto") << del << 1 << QStringList{"Москва"} << "7" << true
                                  << "Delete from mesto where KEY_MESTO=7";
    QTest::newRow("add hero") << add << 0 << hero << "7" << true
                              << "INSERT INTO hero VALUES(gen_id(n_hero,1),'Иванов Иван','Ник','01.02.1990',3,1,2,"
                                 "'05.06.1995',4,'C:\\a.bmp','C:\\a.rtf')";

    // The other tables in every mode.
    QTest::newRow("change hero")
        << change << 0 << hero << "12" << true
        << "UPDATE hero SET FIO='Иванов Иван',NIC='Ник',DATA_R='01.02.1990',KEY_MESTO=3,KEY_SPOSOBNOST=1,"
           "KEY_VSELENNAY=2,DATA_P='05.06.1995',KEY_ALIAS=4,FOTO='C:\\a.bmp',PRIM='C:\\a.rtf' WHERE KEY_HERO=12";
    QTest::newRow("delete hero") << del << 0 << hero << "12" << true << "Delete from hero where KEY_HERO=12";
    QTest::newRow("add sposobnost") << add << 2 << QStringList{"Полёт"} << "3" << true
                                    << "INSERT INTO sposobnost VALUES(gen_id(n_sposobnost,1),'Полёт')";
    QTest::newRow("change sposobnost") << change << 2 << QStringList{"Полёт"} << "3" << true
                                       << "UPDATE sposobnost SET SPOSOBNOST='Полёт' WHERE KEY_SPOSOBNOST=3";
    QTest::newRow("delete sposobnost") << del << 2 << QStringList{"Полёт"} << "3" << true
                                       << "Delete from sposobnost where KEY_SPOSOBNOST=3";
    QTest::newRow("add vselennay") << add << 3 << QStringList{"Вселенная Valiant"} << "5" << true
                                   << "INSERT INTO vselennay VALUES(gen_id(n_vselennay,1),'Вселенная Valiant')";
    QTest::newRow("change vselennay") << change << 3 << QStringList{"Вселенная Valiant"} << "5" << true
                                      << "UPDATE vselennay SET VSELENNAY='Вселенная Valiant' WHERE KEY_VSELENNAY=5";
    QTest::newRow("delete vselennay") << del << 3 << QStringList{"Вселенная Valiant"} << "5" << true
                                      << "Delete from vselennay where KEY_VSELENNAY=5";
    QTest::newRow("add alias") << add << 4 << QStringList{"Мстители"} << "2" << true
                               << "INSERT INTO alias VALUES(gen_id(n_alias,1),'Мстители')";
    QTest::newRow("change alias") << change << 4 << QStringList{"Мстители"} << "2" << true
                                  << "UPDATE alias SET ALIAS='Мстители' WHERE KEY_ALIAS=2";
    QTest::newRow("delete alias") << del << 4 << QStringList{"Мстители"} << "2" << true
                                  << "Delete from alias where KEY_ALIAS=2";

    // Empty values, untouched dates, keys not picked: nothing is filled in or checked.
    QTest::newRow("add hero, nothing filled")
        << add << 0 << emptyHero << "" << true
        << "INSERT INTO hero VALUES(gen_id(n_hero,1),'','','  .  .    ',,,,'  .  .    ',,'','')";
    QTest::newRow("change hero, nothing filled")
        << change << 0 << emptyHero << "12" << true
        << "UPDATE hero SET FIO='',NIC='',DATA_R='  .  .    ',KEY_MESTO=,KEY_SPOSOBNOST=,KEY_VSELENNAY=,"
           "DATA_P='  .  .    ',KEY_ALIAS=,FOTO='',PRIM='' WHERE KEY_HERO=12";
    // A half-typed date passes through blank for blank. Of the four keys just position 5 is
    // picked, which gives ,,1,, between the two dates.
    QTest::newRow("add hero, half a date")
        << add << 0 << QStringList{"А", "Б", "01.0 .    ", "", "1", "", " 5.  .1995", "", "", ""} << "" << true
        << "INSERT INTO hero VALUES(gen_id(n_hero,1),'А','Б','01.0 .    ',,1,,' 5.  .1995',,'','')";
    QTest::newRow("add mesto, empty name")
        << add << 1 << QStringList{""} << "" << true << "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'')";
    QTest::newRow("add alias, blanks kept") << add << 4 << QStringList{"  Мстители "} << "" << true
                                            << "INSERT INTO alias VALUES(gen_id(n_alias,1),'  Мстители ')";
    QTest::newRow("change mesto, table without records")
        << change << 1 << QStringList{"Москва"} << "" << true << "UPDATE mesto SET MESTO='Москва' WHERE KEY_MESTO=";
    QTest::newRow("delete mesto, table without records")
        << del << 1 << QStringList{""} << "" << true << "Delete from mesto where KEY_MESTO=";

    // An apostrophe inside a value is doubled, so the literal stores exactly what was typed.
    QStringList apostrophes = hero;
    // Index 0 is position 1, FIO, and index 8 is position 9, FOTO, so both a name and a path carry
    // an apostrophe.
    apostrophes[0] = "О'Нил Шон";
    apostrophes[8] = "C:\\O'Neil\\a.bmp";
    QTest::newRow("add hero, apostrophes")
        << add << 0 << apostrophes << "" << true
        << "INSERT INTO hero VALUES(gen_id(n_hero,1),'О''Нил Шон','Ник','01.02.1990',3,1,2,'05.06.1995',4,"
           "'C:\\O''Neil\\a.bmp','C:\\a.rtf')";
    QTest::newRow("change mesto, apostrophe") << change << 1 << QStringList{"Кот-д'Ивуар"} << "7" << true
                                              << "UPDATE mesto SET MESTO='Кот-д''Ивуар' WHERE KEY_MESTO=7";
    // Two typed apostrophes become four, and the enclosing pair makes six.
    QTest::newRow("add sposobnost, apostrophes only") << add << 2 << QStringList{"''"} << "" << true
                                                      << "INSERT INTO sposobnost VALUES(gen_id(n_sposobnost,1),'''''')";

    // No table chosen: the table name is empty and nothing follows.
    QTest::newRow("add, no table") << add << -1 << QStringList{"Москва"} << "" << true << "INSERT INTO  VALUES(";
    QTest::newRow("change, no table") << change << -1 << QStringList{"Москва"} << "" << true << "UPDATE  SET ";
    // With no table an add or a change still yields its opening words, but a delete yields no
    // statement, hence false.
    QTest::newRow("delete, no table") << del << -1 << QStringList{"Москва"} << "" << false << QString();

    // Modes that build nothing.
    QTest::newRow("search") << int(Mode::Search) << 1 << QStringList{"Москва"} << "7" << false << QString();
    QTest::newRow("no mode") << -1 << 0 << hero << "7" << false << QString();
}

void StatementBuilderTest::build() {
    QFETCH(int, mode);
    QFETCH(int, table);
    QFETCH(QStringList, panel);
    QFETCH(QString, key);
    QFETCH(bool, built);
    QFETCH(QString, statement);

    StatementInput input;
    input.mode = static_cast<Mode>(mode);
    input.table = table;
    // For table -1 the name and the columns keep the defaults of StatementInput, and tableNames is
    // not indexed with a negative number.
    if (table >= 0) {
        input.currentTable = QString::fromLatin1(tableNames[table]);
        input.columnNames = table == 0 ? heroColumns : referenceColumns(input.currentTable);
    }
    // The list counts from 0 and the panel from 1; position 0 is left as it is, and the key goes
    // in through input.key.
    for (int position = 1; position <= panel.size(); ++position)
        input.panel[position] = panel[position - 1];
    input.key = key;

    const std::optional<QString> result = StatementBuilder::build(input);
    // This comes before the dereference: QCOMPARE returns from the function on a mismatch, so an
    // empty optional never reaches *result.
    QCOMPARE(result.has_value(), built);
    if (built)
        QCOMPARE(*result, statement);
}

void StatementBuilderTest::quoted_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("literal");
    QTest::newRow("empty") << ""
                           << "''";
    QTest::newRow("plain") << "Москва"
                           << "'Москва'";
    QTest::newRow("blanks") << "  .  .    "
                            << "'  .  .    '";
    QTest::newRow("one apostrophe") << "O'Neil"
                                    << "'O''Neil'";
    QTest::newRow("apostrophe at the ends") << "'a'"
                                            << "'''a'''";
    QTest::newRow("double quote untouched") << "\"a\""
                                            << "'\"a\"'";
}

void StatementBuilderTest::quoted() {
    QFETCH(QString, value);
    QFETCH(QString, literal);
    QCOMPARE(StatementBuilder::quoted(value), literal);
}

// No QApplication is created, which suffices because the tests work on strings and build no
// widgets.
QTEST_APPLESS_MAIN(StatementBuilderTest)
#include "tst_statementbuilder.moc"
