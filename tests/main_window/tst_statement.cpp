/*
 * Tests the way from the edit panel to the database: Button6 builds a statement from the chosen
 * table, mode and panel and shows it in Edit1, and Button7 runs whatever text Edit1 holds. The
 * last statement built also stays in the global StatementText, from which the box is filled again
 * when a press builds nothing new. ScriptedDialogs answers confirmations and keeps a log of
 * messages and errors, which the tests compare. Stored results are read from the grid's datasets
 * or through a second connection. One test starts this same executable as a child process and
 * kills it, which is why there is a hand-written main().
 */
#include "AppFixture.h"
#include "Connection.h"
#include "Dialogs.h"
#include "Program.h"
#include "Query.h"
#include "ScriptedDialogs.h"
#include "TestCatalogue.h"
#include "Transaction.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <memory>
#include <unistd.h>

using Kind = ScriptedDialogs::Kind;

namespace {

// Shared by the test that starts the child process and by main(), which recognises the child by
// it.
const char* const runAndWaitOption = "--run-statement-and-wait";

// Positions in RadioGroup2, the modes.
const int add = 0, change = 1, del = 2, search = 3;
// Positions in RadioGroup1, the tables. Position 2 is sposobnost, which appears as a plain number
// in the table of duplicate checks.
const int hero = 0, mesto = 1, vselennay = 3, alias = 4;

// Reads one query's rows through a connection of its own, as another user of the database would.
QStringList readThroughOwnConnection(const ConnectionSettings& settings, const QString& sql) {
    // Connection, transaction and query are declared in the order in which they depend on each
    // other, so they are destroyed in reverse: the query first, the connection last. A new
    // transaction here sees only what others have committed.
    Connection connection;
    connection.setSettings(settings);
    Transaction transaction(&connection);
    Query query(&transaction);
    query.setSql(sql);
    query.open();
    // The loop below goes by the row count, so all rows are fetched first.
    query.fetchAll();
    QStringList rows;
    for (int row = 0; row < query.rowCount(); ++row) {
        QStringList fields;
        for (int field = 0; field < query.fieldCount(); ++field)
            fields << query.displayText(row, field);
        // One string for each row makes a whole result easy to compare; an empty last field leaves
        // a bar at the end.
        rows << fields.join(u'|');
    }
    return rows;
}

// The field texts of every row of a dataset, to compare what a grid shows before and after.
QStringList allRows(const Query* query) {
    // The query is const, so taking this copy cannot move the current record or reopen the dataset
    // that the test watches.
    QStringList rows;
    for (int row = 0; row < query->rowCount(); ++row) {
        QStringList fields;
        for (int field = 0; field < query->fieldCount(); ++field)
            fields << query->displayText(row, field);
        rows << fields.join(u'|');
    }
    return rows;
}

// Records what the statement box held when each message was shown.
class BoxWatchingDialogs : public ScriptedDialogs {
public:
    void message(const QString& text) override {
        // The box is read while the message is being shown. After the click it would already hold
        // the final text.
        boxAtMessage << Form1->ui.Edit1->text();
        ScriptedDialogs::message(text);
    }
    QStringList boxAtMessage;
};

} // namespace

// The first group of tests is about building with Button6, the second about running with Button7.
// Each starts from a new program over the fixture's catalogue, so statements run in one test are
// not seen by the next.
class StatementTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addOnMestoGivesTheStatementAndNoWarningForANewName();
    void referenceDuplicateWarnsAndKeepsTheStatement_data();
    void referenceDuplicateWarnsAndKeepsTheStatement();
    void referenceWithEmptyNameLooksForAnEmptyName();
    void warningComesBeforeTheBoxShowsTheStatement();
    void heroDuplicateChecks_data();
    void heroDuplicateChecks();
    void heroEmptyNameIgnoresWhatAnEarlierLookupLeft();
    void heroAddReadsThePanelAsTheUserLeftIt();
    void changeNamesTheHighlightedRecordAndTheTablesColumnOrder();
    void deleteConfirmedBuildsTheStatement();
    void deleteDeclinedShowsTheStatementBuiltLast();
    void deleteBeforeAnyTableBuildsNothing();
    void noModeOrSearchShowsTheStatementBuiltLast();
    void addBeforeAnyTableGivesTheBareHead();
    void nameLongerThanItsColumnStillBuildsTheStatement_data();
    void nameLongerThanItsColumnStillBuildsTheStatement();
    void blanksPastTheColumnsEndAreComparedByTheServer();
    void failedCheckLeavesTheNewStatementInTheBox();

    void insertShowsInTheGrid();
    void sameInsertTwiceGivesTwoKeys();
    void builtStatementsRunAndStoreWhatWasTyped();
    void serverErrorShowsItsTextAndKeepsTheGrid_data();
    void serverErrorShowsItsTextAndKeepsTheGrid();
    void emptyBoxIsRefusedAfterTheNameListsAreReopened();
    void statementLongerThanALineEditsDefaultRunsWhole();
    void selectIsRefused();
    void changeIsVisibleToASecondConnectionRightAfterTheRun();
    void runStatementSurvivesAKill();

private:
    // The table chosen as the user's click does; the mode set without running its panel handler.
    void choose(int table, int mode);
    // Expects ten values, since it reads the positions 0 to 9 without checking the length.
    void fillHero(const QStringList& values);
    ScriptedDialogs& dialogs() { return m_app->dialogs(); }
    Ui::TForm1& ui() { return Form1->ui; }

    std::unique_ptr<AppFixture> m_app;
};

void StatementTest::init() {
    // Both strings live as long as the process; each test starts as the program does.
    CurrentTable.clear();
    // The statement must be cleared because a press that builds nothing shows it again; a leftover
    // would appear in the tests that expect an empty box.
    StatementText.clear();
    m_app = std::make_unique<AppFixture>();
    m_app->showMainWindow();
}

void StatementTest::cleanup() {
    // Harmless when a test has already taken the fixture down itself, as resetting an empty
    // pointer does nothing.
    m_app.reset();
}

// The table comes first, because picking another one empties the box and clears the mode. A mode
// set before it would be lost.
void StatementTest::choose(int table, int mode) {
    ui().RadioGroup1->pick(table);
    ui().RadioGroup2->setItemIndex(mode);
}

// Positions 1 to 10 of the hero panel.
void StatementTest::fillHero(const QStringList& values) {
    // The order is that of the table's columns after the key: name, nickname, first date, the keys
    // of place, ability and universe, second date, the key of the alliance, photo and text paths.
    // The two dates go through the mask editors, whose untouched text is two dots among blanks.
    ui().Edit3->setText(values[0]);
    ui().Edit4->setText(values[1]);
    ui().MaskEdit1->setEditText(values[2]);
    ui().Edit6->setText(values[3]);
    ui().Edit7->setText(values[4]);
    ui().Edit8->setText(values[5]);
    ui().MaskEdit2->setEditText(values[6]);
    ui().Edit10->setText(values[7]);
    ui().Edit11->setText(values[8]);
    ui().Edit12->setText(values[9]);
}

void StatementTest::addOnMestoGivesTheStatementAndNoWarningForANewName() {
    choose(mesto, add);
    ui().Edit3->setText("Москва");
    ui().Button6->click();

    // The key is a call to the generator inside the text, so building the statement uses up no
    // key; the server draws one when the statement runs.
    const QString statement = "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Москва')";
    QCOMPARE(ui().Edit1->text(), statement);
    QCOMPARE(StatementText, statement);
    // The log is empty, so there was neither a message nor a question nor an error.
    QVERIFY(dialogs().calls().isEmpty());
    // The lookup stays open on the check's query, read through the key column.
    QVERIFY(DataModule2->IBQuery11->isOpen());
    QCOMPARE(ui().DBEdit1->dataField(), "key_mesto");
    // An empty key field is the sign that the lookup found no record with this name.
    QCOMPARE(ui().DBEdit1->text(), QString());
}

// Each table has its own wording and its own key column, so one row for each reference table
// catches a mix-up between them.
void StatementTest::referenceDuplicateWarnsAndKeepsTheStatement_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("keyColumn");
    QTest::newRow("mesto") << 1 << "Готем"
                           << "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Готем')"
                           << "Данное место рождения уже существует"
                           << "key_mesto";
    QTest::newRow("sposobnost") << 2 << "Сверхсила"
                                << "INSERT INTO sposobnost VALUES(gen_id(n_sposobnost,1),'Сверхсила')"
                                << "Данная способность уже существует"
                                << "key_sposobnost";
    QTest::newRow("vselennay") << 3 << "Вселенная DC"
                               << "INSERT INTO vselennay VALUES(gen_id(n_vselennay,1),'Вселенная DC')"
                               << "Данная вселенная уже существует"
                               << "key_vselennay";
    QTest::newRow("alias") << 4 << "Лига справедливости"
                           << "INSERT INTO alias VALUES(gen_id(n_alias,1),'Лига справедливости')"
                           << "Данный альянс уже существует"
                           << "key_alias";
}

void StatementTest::referenceDuplicateWarnsAndKeepsTheStatement() {
    QFETCH(int, table);
    QFETCH(QString, name);
    QFETCH(QString, statement);
    QFETCH(QString, warning);
    QFETCH(QString, keyColumn);

    choose(table, add);
    ui().Edit3->setText(name);
    ui().Button6->click();
    QCOMPARE(dialogs().texts(Kind::Message), QStringList{warning});
    QCOMPARE(ui().Edit1->text(), statement);
    QCOMPARE(ui().DBEdit1->dataField(), keyColumn);
    // The field shows the key of the record found, which is what makes the check report a
    // duplicate.
    QVERIFY(!ui().DBEdit1->text().isEmpty());

    // The comparison is the database's plain equality, which tells case apart.
    ui().Edit3->setText(name.toUpper());
    ui().Button6->click();
    // The log grows over the whole test. It still holds one message, so the second press, with the
    // name in capitals, added none.
    QCOMPARE(dialogs().texts(Kind::Message), QStringList{warning});
}

void StatementTest::referenceWithEmptyNameLooksForAnEmptyName() {
    // A place with an empty name exists only after someone stored one.
    choose(mesto, add);
    // Edit3 was left untouched, so the name is empty. The lookup runs as for any other name and
    // finds nothing yet.
    ui().Button6->click();
    QCOMPARE(ui().Edit1->text(), "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'')");
    QVERIFY(dialogs().calls().isEmpty());

    ui().Button7->click();
    QVERIFY(dialogs().calls().isEmpty());
    // The run above stored a place with an empty name, so the same press now finds it and warns.
    ui().Button6->click();
    QCOMPARE(dialogs().texts(Kind::Message), QStringList{"Данное место рождения уже существует"});
}

void StatementTest::warningComesBeforeTheBoxShowsTheStatement() {
    // The plain pointer is kept for reading the record later; install() takes over the ownership.
    auto* watching = new BoxWatchingDialogs;
    std::unique_ptr<Dialogs> fixtureDialogs = Dialogs::install(std::unique_ptr<Dialogs>(watching));
    // Puts the fixture's dialogs back even when a comparison returns early. The guard is declared
    // after the pointer that it refers to, so it runs while that pointer still exists.
    const auto restore = qScopeGuard([&fixtureDialogs] { Dialogs::install(std::move(fixtureDialogs)); });

    choose(mesto, add);
    ui().Edit3->setText("Готем");
    ui().Button6->click();
    const QStringList boxAtMessage = watching->boxAtMessage;
    const QString box = ui().Edit1->text();

    // The table choice emptied the box; the statement reaches it once the warning is closed.
    QCOMPARE(boxAtMessage, QStringList{QString()});
    QCOMPARE(box, "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Готем')");
}

// The name is looked up first and the nickname only if the name gave no match. The last column
// tells which lookup the query was left on: FIO if the check stopped at the name, NIC if it went
// on.
void StatementTest::heroDuplicateChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("lastLookup");

    // Both values are known, yet there is one warning: the match on the name ends the check.
    QTest::newRow("known name, known nickname") << "Уэйн Брюс"
                                                << "Супермен" << QStringList{"Данный герой существует"} << "FIO";
    QTest::newRow("known name, new nickname") << "Уэйн Брюс"
                                              << "Новый" << QStringList{"Данный герой существует"} << "FIO";
    QTest::newRow("new name, known nickname") << "Новый Герой"
                                              << "Бэтмен" << QStringList{"Данный ник существует"} << "NIC";
    QTest::newRow("new name, new nickname") << "Новый Герой"
                                            << "Новый" << QStringList{} << "NIC";
    QTest::newRow("new name, empty nickname") << "Новый Герой"
                                              << "" << QStringList{} << "NIC";
    // An empty name gives no warning and does not keep the nickname from being checked.
    QTest::newRow("empty name, known nickname") << ""
                                                << "Бэтмен" << QStringList{"Данный ник существует"} << "NIC";
    QTest::newRow("name in other case") << "уэйн брюс"
                                        << "Новый" << QStringList{} << "NIC";
}

void StatementTest::heroDuplicateChecks() {
    QFETCH(QString, name);
    QFETCH(QString, nickname);
    QFETCH(QStringList, warnings);
    QFETCH(QString, lastLookup);

    choose(hero, add);
    ui().Edit3->setText(name);
    ui().Edit4->setText(nickname);
    ui().Button6->click();

    QCOMPARE(dialogs().texts(Kind::Message), warnings);
    QVERIFY(
        ui().Edit1->text().startsWith("INSERT INTO hero VALUES(gen_id(n_hero,1),'" + name + "','" + nickname + "',"));
    // The query keeps the text of the lookup made last, which shows how far the check went.
    QVERIFY(DataModule2->IBQuery11->sql().contains(lastLookup));
    QCOMPARE(ui().DBEdit1->dataField(), "key_hero");
}

// An empty hero name must not be taken for a duplicate just because DBEdit1 still shows a key from
// another lookup.
void StatementTest::heroEmptyNameIgnoresWhatAnEarlierLookupLeft() {
    // An earlier lookup leaves DBEdit1 showing a key.
    choose(mesto, add);
    ui().Edit3->setText("Готем");
    ui().Button6->click();
    QVERIFY(!ui().DBEdit1->text().isEmpty());

    choose(hero, add);
    ui().Edit4->setText("Бэтмен");
    ui().Button6->click();
    // DBEdit1 now shows the key found for the nickname before. This new nickname is unknown, so a
    // third message would mean that the old key was read as a match.
    ui().Edit4->setText("Никто");
    ui().Button6->click();
    QCOMPARE(dialogs().texts(Kind::Message),
             (QStringList{"Данное место рождения уже существует", "Данный ник существует"}));
}

void StatementTest::heroAddReadsThePanelAsTheUserLeftIt() {
    choose(hero, add);
    fillHero({"Иванов Иван", "Ник", "01.02.1990", "3", "1", "2", "05.06.1995", "4", "C:\\a.bmp", "C:\\a.rtf"});
    ui().Button6->click();
    // Texts and dates are put in quotes, while the four keys stand bare.
    QCOMPARE(ui().Edit1->text(), "INSERT INTO hero VALUES(gen_id(n_hero,1),'Иванов Иван','Ник','01.02.1990',3,1,2,"
                                 "'05.06.1995',4,'C:\\a.bmp','C:\\a.rtf')");
    QVERIFY(dialogs().calls().isEmpty());

    // Dates left untouched give their blanks and separators; keys not picked stay empty.
    ui().RadioGroup1->pick(mesto);
    // Going to another table and back empties the panel. The first two values are then '', and the
    // three keys between the dates leave four commas in a row.
    choose(hero, add);
    ui().Button6->click();
    QCOMPARE(ui().Edit1->text(), "INSERT INTO hero VALUES(gen_id(n_hero,1),'','','  .  .    ',,,,'  .  .    ',,'','')");
}

// Takes the values from the panel, the key from the record current in the grid at the press, and
// the column order from the table and not from the grid's display.
void StatementTest::changeNamesTheHighlightedRecordAndTheTablesColumnOrder() {
    choose(hero, change);
    fillHero({"Уэйн Брюс", "Бэтмен", "19.02.1972", "1", "1", "1", "  .  .    ", "1", "", "C:\\O'Neil\\a.rtf"});
    // The user moves the grid after the panel was filled, and drags a column to another place.
    Query* heroes = DataModule2->IBQuery1;
    heroes->setCurrentRow(3);
    // Moves a header section, which changes only what the user sees; NIC must still follow FIO in
    // the statement.
    ui().DBGrid1->horizontalHeader()->moveSection(1, 6);
    ui().Button6->click();

    // The apostrophe in O'Neil is doubled, because a single one would end the quoted text.
    QCOMPARE(ui().Edit1->text(), "UPDATE hero SET FIO='Уэйн Брюс',NIC='Бэтмен',DATA_R='19.02.1972',KEY_MESTO=1,"
                                 "KEY_SPOSOBNOST=1,KEY_VSELENNAY=1,DATA_P='  .  .    ',KEY_ALIAS=1,FOTO='',"
                                 "PRIM='C:\\O''Neil\\a.rtf' WHERE KEY_HERO=" +
                                     heroes->displayText(3, 0));
    QVERIFY(dialogs().calls().isEmpty());
}

void StatementTest::deleteConfirmedBuildsTheStatement() {
    choose(mesto, del);
    // The key is read at the press, so the record is chosen after the table and the mode.
    DataModule2->IBQuery2->setCurrentRow(4);
    // Queued before the press, which asks the question while it runs.
    dialogs().confirmAnswers << true;
    ui().Button6->click();
    QCOMPARE(dialogs().texts(Kind::Confirm), QStringList{"Вы действительно хотите удалить запись?"});
    QCOMPARE(ui().Edit1->text(), "Delete from mesto where KEY_MESTO=" + DataModule2->IBQuery2->displayText(4, 0));
    QCOMPARE(StatementText, ui().Edit1->text());
}

// Declining builds nothing new, so the press shows the last statement again, even though it
// belongs to another table.
void StatementTest::deleteDeclinedShowsTheStatementBuiltLast() {
    choose(mesto, add);
    ui().Edit3->setText("Москва");
    ui().Button6->click();
    const QString built = ui().Edit1->text();

    choose(hero, del);
    // The choice of another table emptied the box, so any text found there later comes from the
    // press itself.
    QCOMPARE(ui().Edit1->text(), QString());
    dialogs().confirmAnswers << false;
    ui().Button6->click();
    QCOMPARE(dialogs().texts(Kind::Confirm), QStringList{"Вы действительно хотите удалить запись?"});
    QCOMPARE(ui().Edit1->text(), built);
    QCOMPARE(StatementText, built);
}

// The question is asked before the table is looked at. Even with a yes there is no table to delete
// from, and the box stays empty without an error.
void StatementTest::deleteBeforeAnyTableBuildsNothing() {
    ui().RadioGroup2->setItemIndex(del);
    dialogs().confirmAnswers << true;
    ui().Button6->click();
    QCOMPARE(dialogs().texts(Kind::Confirm), QStringList{"Вы действительно хотите удалить запись?"});
    QCOMPARE(ui().Edit1->text(), QString());
    QCOMPARE(StatementText, QString());
    QVERIFY(dialogs().texts(Kind::Error).isEmpty());
}

void StatementTest::noModeOrSearchShowsTheStatementBuiltLast() {
    // Right after start there is nothing to show.
    ui().Button6->click();
    QCOMPARE(ui().Edit1->text(), QString());

    choose(mesto, change);
    ui().Edit3->setText("Москва");
    ui().Button6->click();
    const QString built = ui().Edit1->text();
    QVERIFY(built.startsWith("UPDATE mesto SET MESTO='Москва' WHERE KEY_MESTO="));

    // Another table empties the box and clears the mode; the press shows the statement again.
    ui().RadioGroup1->pick(hero);
    QCOMPARE(ui().Edit1->text(), QString());
    ui().Button6->click();
    QCOMPARE(ui().Edit1->text(), built);

    // The box is emptied by hand, so the text that returns in search mode can only come from the
    // statement kept in memory.
    ui().Edit1->clear();
    ui().RadioGroup2->setItemIndex(search);
    ui().Button6->click();
    QCOMPARE(ui().Edit1->text(), built);
    QVERIFY(dialogs().calls().isEmpty());
}

void StatementTest::addBeforeAnyTableGivesTheBareHead() {
    ui().RadioGroup2->setItemIndex(add);
    ui().Edit3->setText("Москва");
    ui().Button6->click();
    // The two blanks before VALUES surround an empty table name. Without a table the text ends
    // after the head, and the name typed in Edit3 is not used.
    QCOMPARE(ui().Edit1->text(), "INSERT INTO  VALUES(");
    // No table, no duplicate check.
    QVERIFY(!DataModule2->IBQuery11->isOpen());

    ui().RadioGroup2->setItemIndex(change);
    ui().Button6->click();
    // The change behaves alike: an empty name between two blanks, and neither values nor a key.
    QCOMPARE(ui().Edit1->text(), "UPDATE  SET ");
    QVERIFY(dialogs().calls().isEmpty());
}

// A name that cannot fit its column cannot be stored already, so the check gives neither an error
// nor a warning for it. The refusal is left to the server when the statement runs.
void StatementTest::nameLongerThanItsColumnStillBuildsTheStatement_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("statementStart");
    QTest::addColumn<QStringList>("warnings");

    const QString tooLong(10000, QChar(u'Я'));
    QTest::newRow("place") << mesto << tooLong << ""
                           << "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'" + tooLong + "')" << QStringList{};
    // The nickname is still checked after a name that cannot be stored.
    QTest::newRow("hero name") << hero << tooLong << "Бэтмен"
                               << "INSERT INTO hero VALUES(gen_id(n_hero,1),'" + tooLong + "','Бэтмен',"
                               << QStringList{"Данный ник существует"};
    QTest::newRow("hero nickname") << hero << "Новый Герой" << tooLong
                                   << "INSERT INTO hero VALUES(gen_id(n_hero,1),'Новый Герой','" + tooLong + "',"
                                   << QStringList{};
}

void StatementTest::nameLongerThanItsColumnStillBuildsTheStatement() {
    QFETCH(int, table);
    QFETCH(QString, name);
    QFETCH(QString, nickname);
    QFETCH(QString, statementStart);

    // A statement built before, which the new one must replace in the box.
    choose(alias, add);
    ui().Edit3->setText("Стражи галактики");
    ui().Button6->click();

    choose(table, add);
    // A hero gets valid dates and keys as well. With empty keys the server would stop at the
    // syntax and never reach the length of the name.
    if (table == hero)
        fillHero({name, nickname, "01.02.1990", "3", "1", "2", "05.06.1995", "4", "", ""});
    else
        ui().Edit3->setText(name);
    ui().Button6->click();
    QVERIFY(dialogs().texts(Kind::Error).isEmpty());
    // Compares the messages with the column named warnings in the current row.
    QTEST(dialogs().texts(Kind::Message), "warnings");
    QVERIFY(ui().Edit1->text().startsWith(statementStart));
    QCOMPARE(ui().Edit1->text(), StatementText);

    // The server refuses the name with its own text when the statement runs, and stores nothing.
    Query* shown = DataModule2->tableQuery(table);
    // Copied before the run, so that the comparison below shows that the refused statement changed
    // no row of the table.
    const QStringList rowsBefore = allRows(shown);
    ui().Button7->click();
    const QStringList errors = dialogs().texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    // Only the start of the error is printed on failure, since the name in the statement has 10000
    // letters.
    QVERIFY2(errors[0].contains("string right truncation"), qPrintable(errors[0].left(300)));
    QCOMPARE(allRows(shown), rowsBefore);
    QVERIFY(ui().Edit1->text().startsWith(statementStart));
}

void StatementTest::blanksPastTheColumnsEndAreComparedByTheServer() {
    // The server drops blanks that do not fit and pads a shorter name when it compares, so a stored
    // name followed by more blanks than its column holds is the same name.
    choose(mesto, add);
    ui().Edit3->setText("Готем" + QString(200, u' '));
    ui().Button6->click();
    QCOMPARE(dialogs().texts(Kind::Message), QStringList{"Данное место рождения уже существует"});
    QVERIFY(dialogs().texts(Kind::Error).isEmpty());
    // The blanks matter only for the comparison; the statement keeps all 200 of them as typed.
    QCOMPARE(ui().Edit1->text(), "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Готем" + QString(200, u' ') + "')");
}

void StatementTest::failedCheckLeavesTheNewStatementInTheBox() {
    // Over a UTF8 connection a name may hold a character that the catalogue's WIN1251 columns cannot:
    // the server refuses the duplicate check itself.
    m_app.reset();
    // Takes the place of the fixture's dialogs for this test. The local name hides the member
    // function dialogs(), so the calls below go to this object.
    ScriptedDialogs::Scope dialogs;
    TestCatalogue catalogue;
    ConnectionSettings settings = catalogue.settings();
    settings.characterSet = "UTF8";
    // With the login question switched off, the program connects without waiting for a user.
    settings.loginPrompt = false;
    Program::create(settings);
    AppFixture::showMainWindow();

    choose(mesto, add);
    ui().Edit3->setText("Москва");
    ui().Button6->click();
    // A statement that passed the check is kept first, to show that the later error comes from the
    // star and not from the connection.
    const QString before = ui().Edit1->text();
    ui().Edit3->setText("Москва ★");
    ui().Button6->click();
    const QStringList errors = dialogs->texts(Kind::Error);
    const QString box = ui().Edit1->text();
    // The program is taken down before the comparisons. A failed one returns at once and would
    // otherwise destroy the catalogue under a running program.
    Program::destroy();

    QCOMPARE(before, "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Москва')");
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("transliterate"), qPrintable(errors[0]));
    // The error broke off the check, not the build: the box holds the new statement and not the
    // one before.
    QCOMPARE(box, "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Москва ★')");
}

void StatementTest::insertShowsInTheGrid() {
    choose(mesto, add);
    Query* places = DataModule2->IBQuery2;
    // A row other than the first, so that the return to row 0 after the run can be told from
    // standing still.
    places->setCurrentRow(5);
    const int rowsBefore = ui().DBGrid1->model()->rowCount();
    ui().Edit3->setText("Москва");
    ui().Button6->click();
    ui().Button7->click();

    QVERIFY(dialogs().calls().isEmpty());
    QCOMPARE(ui().DBGrid1->model()->rowCount(), rowsBefore + 1);
    // Rows count from 0, so the former row count is the index of the added row; column 1 holds the
    // name.
    QCOMPARE(ui().DBGrid1->model()->index(rowsBefore, 1).data().toString(), "Москва");
    // Reopened, the grid stands on the first record; the box keeps the statement.
    QCOMPARE(places->currentRow(), 0);
    QCOMPARE(ui().Edit1->text(), "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Москва')");
    // The name lists were reopened before the statement ran, so the new place is not in them yet;
    // the next run (here the same insert again) shows it there.
    QCOMPARE(DataModule2->IBQuery7->rowCount(), rowsBefore);
    ui().Button7->click();
    // Two inserts have run, yet the list has grown by one: it was reopened after the first and
    // before the second.
    QCOMPARE(DataModule2->IBQuery7->rowCount(), rowsBefore + 1);
}

// The same text can run twice because its key is a generator call, evaluated anew at each run.
void StatementTest::sameInsertTwiceGivesTwoKeys() {
    choose(alias, add);
    ui().Edit3->setText("Стражи галактики");
    ui().Button6->click();
    ui().Button7->click();
    ui().Button7->click();
    QVERIFY(dialogs().calls().isEmpty());

    QStringList keys;
    const Query* alliances = DataModule2->IBQuery5;
    for (int row = 0; row < alliances->rowCount(); ++row) {
        if (alliances->displayText(row, 1) == "Стражи галактики")
            keys << alliances->displayText(row, 0);
    }
    QCOMPARE(keys.size(), 2);
    // Equal names are allowed in the table; only the keys must differ.
    QVERIFY(keys[0] != keys[1]);
}

void StatementTest::builtStatementsRunAndStoreWhatWasTyped() {
    // A hero whose name and photo path hold apostrophes.
    choose(hero, add);
    fillHero({"О'Нил Шон", "Ш'он", "01.02.1990", "3", "1", "2", "05.06.1995", "4", "C:\\O'Neil\\a.bmp", ""});
    ui().Button6->click();
    ui().Button7->click();
    QVERIFY(dialogs().calls().isEmpty());
    // Reads through another connection, so the result shows what was committed and not merely what
    // the program sees in its own transaction.
    const QStringList stored = readThroughOwnConnection(
        m_app->catalogue().settings(),
        "select fio, nic, data_r, key_mesto, data_p, foto, prim from hero where fio starting with 'О'''");
    // The apostrophes come back single: the doubling lives only in the statement. The bar at the
    // end belongs to the empty text path.
    QCOMPARE(stored, QStringList{"О'Нил Шон|Ш'он|01.02.1990|3|05.06.1995|C:\\O'Neil\\a.bmp|"});

    // Change then delete a place through the statements the builder makes.
    choose(mesto, add);
    ui().Edit3->setText("Москва");
    ui().Button6->click();
    ui().Button7->click();
    Query* places = DataModule2->IBQuery2;
    places->last();
    // The new place is the last row; its key is kept to follow the same record through the change
    // and the delete.
    const QString key = places->currentText(0);

    // The table stays chosen and only the mode changes, so the statement is built for the record
    // on which the dataset stands, here the last.
    ui().RadioGroup2->setItemIndex(change);
    ui().Edit3->setText("Кот-д'Ивуар");
    ui().Button6->click();
    ui().Button7->click();
    QCOMPARE(places->currentRow(), 0);
    // Each run reopens the dataset on its first record. Without this move the delete below would
    // aim at another place.
    places->last();
    QCOMPARE(places->currentText(1), "Кот-д'Ивуар");
    QCOMPARE(places->currentText(0), key);

    ui().RadioGroup2->setItemIndex(del);
    dialogs().confirmAnswers << true;
    ui().Button6->click();
    QCOMPARE(ui().Edit1->text(), "Delete from mesto where KEY_MESTO=" + key);
    const int rowsBefore = places->rowCount();
    ui().Button7->click();
    QCOMPARE(places->currentRow(), 0);
    places->last();
    QCOMPARE(places->rowCount(), rowsBefore - 1);
    // One row fewer and another key at the end show that it was the added record that went.
    QVERIFY(places->currentText(0) != key);
    QVERIFY(dialogs().texts(Kind::Error).isEmpty());
}

// A Russian sentence first, then the server's own text in full.
void StatementTest::serverErrorShowsItsTextAndKeepsTheGrid_data() {
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QStringList>("errorParts");
    // Place 1 exists in the catalogue, so a second record with key 1 breaks the primary key.
    QTest::newRow("key violation") << "INSERT INTO mesto VALUES(1,'Дубль')"
                                   << "Такое значение уже есть, а повторяться оно не может."
                                   << QStringList{"violation of PRIMARY or UNIQUE KEY constraint", "PK_MESTO"};
    // A hero refers to place 1, which keeps it from being deleted.
    QTest::newRow("reference in use")
        << "Delete from mesto where KEY_MESTO=1"
        << "На эту запись ссылаются другие записи, поэтому её нельзя удалить или изменить её ключ."
        << QStringList{"violation of FOREIGN KEY constraint", "FK_HERO_MESTO",
                       "Foreign key references are present for the record"};
    // There is no place 999. The constraint is the one from the row above, but the sentence
    // differs, so the constraint's name alone cannot decide the wording.
    QTest::newRow("reference to nothing")
        << "INSERT INTO hero VALUES(gen_id(n_hero,1),'Новый','Новый','01.02.1990',999,1,1,'01.02.1995',1,'','')"
        << "Запись ссылается на запись, которой нет."
        << QStringList{"violation of FOREIGN KEY constraint", "FK_HERO_MESTO",
                       "Foreign key reference target does not exist"};
    // Nothing stands between the commas, so the server fails while parsing and does not get as far
    // as converting the blank dates.
    QTest::newRow("empty key in a bare place")
        << "INSERT INTO hero VALUES(gen_id(n_hero,1),'Новый','Новый','  .  .    ',,,,'  .  .    ',,'','')"
        << "Сервер не может разобрать запрос: в его тексте ошибка."
        << QStringList{"Dynamic SQL Error", "Token unknown"};
    // With the keys filled in the text parses, and now the blank dates are what the server
    // refuses.
    QTest::newRow("date that does not convert")
        << "INSERT INTO hero VALUES(gen_id(n_hero,1),'Новый','Новый','  .  .    ',1,1,1,'  .  .    ',1,'','')"
        << "Значение не преобразуется в тип столбца: дата пишется как ДД.ММ.ГГГГ, и такой день должен быть в календаре."
        << QStringList{"conversion error from string \"  .  .    \""};
    QTest::newRow("day not in the calendar")
        << "INSERT INTO hero VALUES(gen_id(n_hero,1),'Новый','Новый','31.02.1990',1,1,1,'01.02.1995',1,'','')"
        << "Значение не преобразуется в тип столбца: дата пишется как ДД.ММ.ГГГГ, и такой день должен быть в календаре."
        << QStringList{"conversion error from string \"31.02.1990\""};
    // One letter more than the 100 that the column holds.
    QTest::newRow("name too long for its column")
        << "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'" + QString(101, u'ё') + "')"
        << "Текст длиннее, чем вмещает столбец." << QStringList{"string right truncation", "expected length 100"};
    // The server counts 70000 bytes for 70000 letters, as a Windows-1251 connection sends one byte
    // for each. The limit on quoted text is met before the column's length, so the sentence is
    // another one.
    QTest::newRow("name longer than the server takes in quotes")
        << "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'" + QString(70000, u'ё') + "')"
        << "Текст в кавычках длиннее, чем сервер принимает в запросе, и тем более длиннее, чем вмещает столбец."
        << QStringList{"String literal with 70000 bytes exceeds the maximum length"};
}

// A failed run must leave the grid as it was: not closed, with the same rows and the same current
// record.
void StatementTest::serverErrorShowsItsTextAndKeepsTheGrid() {
    QFETCH(QString, statement);
    QFETCH(QString, sentence);
    QFETCH(QStringList, errorParts);

    choose(mesto, add);
    Query* places = DataModule2->IBQuery2;
    places->setCurrentRow(3);
    const QStringList rowsBefore = allRows(places);
    // Tells whether the name lists were reopened, which happens before the statement runs and so
    // even when it fails.
    QSignalSpy listReopened(DataModule2->IBQuery7, &Query::opened);
    // A grid closed and reopened could show the same rows again; only the signal gives that away.
    QSignalSpy gridClosed(places, &Query::closed);

    // The text goes straight into the box without a build, as the run takes what the box holds.
    ui().Edit1->setText(statement);
    ui().Button7->click();

    const QStringList errors = dialogs().texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    // The first line is the sentence for the user; the server's own text is looked for in the
    // lines after it.
    QCOMPARE(errors[0].section(u'\n', 0, 0), sentence);
    for (const QString& part : errorParts)
        QVERIFY2(errors[0].section(u'\n', 1).contains(part), qPrintable(errors[0]));
    QCOMPARE(listReopened.count(), 1);
    QCOMPARE(gridClosed.count(), 0);
    QCOMPARE(allRows(places), rowsBefore);
    QCOMPARE(places->currentRow(), 3);
    QCOMPARE(ui().Edit1->text(), statement);

    // Corrected, the same box runs.
    ui().Edit1->setText("INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Дубль')");
    ui().Button7->click();
    // Still the one error from before, so the second run added none.
    QCOMPARE(dialogs().texts(Kind::Error).size(), 1);
    QCOMPARE(places->rowCount(), rowsBefore.size() + 1);
}

// A line edit keeps 32767 characters unless told otherwise; the statement box keeps all that it is given.
void StatementTest::statementLongerThanALineEditsDefaultRunsWhole() {
    choose(mesto, add);
    // The filler is 40000 blanks inside an SQL comment that closes at the very end. A text cut
    // short would lose the closing mark, and the server would refuse it.
    const QString statement =
        QStringLiteral("INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Длинный') /*%1*/").arg(QString(40000, u' '));
    ui().Edit1->setText(statement);
    QCOMPARE(ui().Edit1->text(), statement);
    ui().Button7->click();
    QVERIFY(dialogs().texts(Kind::Error).isEmpty());
    Query* places = DataModule2->IBQuery2;
    places->last();
    QCOMPARE(places->currentText(1), QStringLiteral("Длинный"));
}

void StatementTest::emptyBoxIsRefusedAfterTheNameListsAreReopened() {
    choose(mesto, add);
    // A second list than the one watched in the test of server errors; it too is reopened before
    // the run is refused.
    QSignalSpy listsReopened(DataModule2->IBQuery10, &Query::opened);
    QSignalSpy gridClosed(DataModule2->IBQuery2, &Query::closed);
    // The choice of the table left the box empty, and the button is pressed without a build.
    ui().Button7->click();
    QCOMPARE(dialogs().texts(Kind::Error), QStringList{"Текст запроса пуст: выполнять нечего.\nEmpty SQL Statement."});
    QCOMPARE(listsReopened.count(), 1);
    // The refusal comes before the grid is closed.
    QCOMPARE(gridClosed.count(), 0);
}

void StatementTest::selectIsRefused() {
    choose(mesto, add);
    QSignalSpy gridClosed(DataModule2->IBQuery2, &Query::closed);
    ui().Edit1->setText("select * from mesto");
    ui().Button7->click();
    // A select returns rows, which this way of running does not take, so it is refused and the
    // grid stays open.
    QCOMPARE(dialogs().texts(Kind::Error), QStringList{"use Open for a Select Statement."});
    QCOMPARE(gridClosed.count(), 0);
}

void StatementTest::changeIsVisibleToASecondConnectionRightAfterTheRun() {
    choose(vselennay, add);
    ui().Edit3->setText("Вселенная Valiant");
    ui().Button6->click();
    ui().Button7->click();
    QVERIFY(dialogs().calls().isEmpty());

    const QString sql = "select vselennay from vselennay where vselennay = 'Вселенная Valiant'";
    // Another connection sees the row only if the run committed it; the program has not been
    // closed or told to save.
    QCOMPARE(readThroughOwnConnection(m_app->catalogue().settings(), sql), QStringList{"Вселенная Valiant"});
    // The run's transaction goes on: the program keeps working in it.
    QVERIFY(DataModule2->IBTransaction1->isActive());
    ui().Edit1->setText("Delete from vselennay where vselennay = 'Вселенная Valiant'");
    ui().Button7->click();
    QVERIFY(dialogs().calls().isEmpty());
    // The delete is seen from outside at once as well, so the second run in the same transaction
    // was committed too.
    QCOMPARE(readThroughOwnConnection(m_app->catalogue().settings(), sql), QStringList{});
}

void StatementTest::runStatementSurvivesAKill() {
    // The program in another process runs the statement over a catalogue of this test's own.
    const TestCatalogue catalogue;
    const QString statement = "INSERT INTO mesto VALUES(gen_id(n_mesto,1),'Москва')";
    QProcess child;
    // Errors of the child go to the test's own error output, while its standard output is kept to
    // wait for the marker.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child is this same executable; main() sees the option and runs the statement in place of
    // the tests.
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(runAndWaitOption), catalogue.databasePath(), statement});
    QVERIFY(child.waitForStarted());
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    // Output may arrive in pieces, so it is collected until the marker is complete. The loop also
    // ends when the child exits or when 60 seconds have passed.
    while (!output.contains("ran\n") && child.state() == QProcess::Running && !deadline.hasExpired()) {
        child.waitForReadyRead(30000);
        output += child.readAllStandardOutput();
    }
    // An exact comparison: a child that failed or printed anything else ends the test here, before
    // the kill.
    QCOMPARE(output, QByteArray("ran\n"));

    // The child gets no chance to close its connection or commit on the way out, so whatever is
    // found later was committed by the run itself.
    child.kill();
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // Read after the child's death through a new connection to the same catalogue.
    QCOMPARE(readThroughOwnConnection(catalogue.settings(), "select mesto from mesto where mesto = 'Москва'"),
             QStringList{"Москва"});
}

// The other side of the kill test: the program over the given catalogue runs the statement through
// "Выполнить запрос", says "ran" and waits to be killed.
static int runStatementAndWait(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    ScriptedDialogs::Scope dialogs;
    ConnectionSettings settings;
    // Argument 1 is the option, 2 the path of the database and 3 the statement, in the order in
    // which the test passes them.
    settings.databaseName = arguments.at(2);
    settings.userName = QStringLiteral("SYSDBA");
    settings.loginPrompt = false;
    Program::create(settings);
    AppFixture::runStatement(arguments.at(3));
    // The scripted dialogs open no window, so a failed run is seen only in their log. The process
    // then ends without the marker, and the waiting test stops at once.
    const QStringList errors = dialogs->texts(Kind::Error);
    if (!errors.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(errors.join(u'\n')));
        return 1;
    }
    std::fputs("ran\n", stdout);
    // Standard output to a pipe is buffered. Without the flush the marker would stay in this
    // process and the test would wait until its deadline.
    std::fflush(stdout);
    // pause() returns after a handled signal, hence the loop. The program is deliberately not
    // destroyed here, so that no orderly shutdown can commit the work.
    for (;;)
        pause();
}

int main(int argc, char** argv) {
    // Decided before the test's QApplication is made, since a process may have only one and the
    // child makes its own. It also keeps the option away from Qt Test, which would not know it.
    if (argc == 4 && qstrcmp(argv[1], runAndWaitOption) == 0)
        return runStatementAndWait(argc, argv);
    QApplication application(argc, argv);
    StatementTest test;
    // QTEST_MAIN would set this path by itself; with a main() of its own the test has to do it
    // here.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statement.moc"
