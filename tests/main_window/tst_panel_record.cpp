/*
 * Compares the record that filled the edit panel with the record a statement will touch, and
 * checks the warnings that follow. The first three tests work on PanelRecord values alone; the
 * others drive the whole program through AppFixture. There a panel is filled, the grid, the
 * database or the panel is changed, and a press of Button6 builds the statement, after which the
 * messages and the text in Edit1 are compared. Changes by another user come from a TestSession,
 * which must commit before the program can see them. The fixture is made anew for each test, and
 * two global strings are cleared with it.
 */
#include "AppFixture.h"
#include "PanelRecord.h"
#include "Query.h"
#include "TestSession.h"
#include "unit1.h"
#include "unit2.h"

#include <QTest>

using Kind = ScriptedDialogs::Kind;

namespace {

// Positions in RadioGroup1, which picks the table.
const int hero = 0, mesto = 1;
// Positions in RadioGroup2, which picks the mode. They must follow the order of the buttons in the
// group.
const int change = 1, del = 2;

// Looks the form up on each call, since init() shows a new main window for every test.
Ui::TForm1& ui() {
    return Form1->ui;
}

// Names and values are parallel lists with the key first: place("7", "Готэм") has KEY_MESTO 7 and
// MESTO Готэм.
PanelRecord place(const QString& key, const QString& name) {
    return PanelRecord({QStringLiteral("KEY_MESTO"), QStringLiteral("MESTO")}, {key, name});
}

} // namespace

// The record that the edit panel was filled from, beside the record that the statement will change
// and the record as the database holds it when the statement is built.
class PanelRecordTest : public QObject {
    Q_OBJECT
private slots:
    void otherRecordWarning_data();
    void otherRecordWarning();
    void changedFields_data();
    void changedFields();
    void recordGoneOrUnchanged();

    // Qt Test calls this before every test and every data row, so the tests of plain values get a
    // running program too.
    void init();
    void cleanup();
    void gridMovedAfterTheFillWarnsNamingBothKeys_data();
    void gridMovedAfterTheFillWarnsNamingBothKeys();
    void panelsOwnRecordUnchangedSaysNothing_data();
    void panelsOwnRecordUnchangedSaysNothing();
    void anotherUsersCommittedChangeIsNamed();
    void recordDeletedByAnotherUserIsSaid();
    void theUsersOwnRunIsNoOtherUsersChange();

private:
    // The table, its record at `row` made current, then the mode, as the user picks them.
    void fillPanel(int table, int row, int mode);
    // The dataset of the table picked at the moment of the call; after another pick it returns
    // another query.
    Query* shown() const { return DataModule2->tableQuery(ui().RadioGroup1->itemIndex()); }

    std::unique_ptr<AppFixture> m_app;
};

// A warning needs two keys that are both present and different. With 2 and 4 there is one, with 2
// and 2 or with either key empty there is none.
void PanelRecordTest::otherRecordWarning_data() {
    QTest::addColumn<QString>("filledKey");
    QTest::addColumn<QString>("statementKey");
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("warning");
    QTest::newRow("change, another record")
        << "2"
        << "4" << false << "Панель заполнена из записи с ключом 2, а запрос изменит запись с ключом 4.";
    QTest::newRow("delete, another record")
        << "2"
        << "4" << true << "Панель заполнена из записи с ключом 2, а запрос удалит запись с ключом 4.";
    QTest::newRow("the same record") << "2"
                                     << "2" << false << "";
    QTest::newRow("panel filled from no record") << ""
                                                 << "4" << false << "";
    QTest::newRow("no record highlighted") << "2"
                                           << "" << true << "";
}

void PanelRecordTest::otherRecordWarning() {
    QFETCH(QString, filledKey);
    QFETCH(QString, statementKey);
    QFETCH(bool, deleting);
    QFETCH(QString, warning);
    // No warning is an empty optional, which becomes a null string and compares equal to the empty
    // text in the table.
    QCOMPARE(place(filledKey, QStringLiteral("Готэм")).otherRecordWarning(statementKey, deleting).value_or(QString()),
             warning);
}

// The filled record is the same in every row and only the stored one varies. The expected names
// come in the filled record's order and spelling.
void PanelRecordTest::changedFields_data() {
    QTest::addColumn<QStringList>("storedNames");
    QTest::addColumn<QStringList>("storedValues");
    QTest::addColumn<QStringList>("changed");
    const QStringList names = {"KEY_HERO", "FIO", "NIC", "DATA_R"};
    QTest::newRow("unchanged") << names << QStringList{"2", "Уэйн Брюс", "Бэтмен", "19.02.1972"} << QStringList();
    QTest::newRow("nickname") << names << QStringList{"2", "Уэйн Брюс", "Тёмный рыцарь", "19.02.1972"}
                              << QStringList{"NIC"};
    QTest::newRow("two fields, in the record's order")
        << names << QStringList{"2", "Уэйн Брюс", "Рыцарь", ""} << QStringList{"NIC", "DATA_R"};
    // Fields are paired by name without regard to case, not by position. Paired by position,
    // 19.02.1972 would be compared with the key 2 and every field would seem changed.
    QTest::newRow("names in another case, another order")
        << QStringList{"data_r", "nic", "fio", "key_hero"} << QStringList{"19.02.1972", "Бэтмен", "Уэйн", "2"}
        << QStringList{"FIO"};
    // A field missing from the stored record counts as changed, though there is no value to
    // compare it with.
    QTest::newRow("a field no longer there")
        << QStringList{"KEY_HERO", "FIO", "NIC"} << QStringList{"2", "Уэйн Брюс", "Бэтмен"} << QStringList{"DATA_R"};
}

void PanelRecordTest::changedFields() {
    QFETCH(QStringList, storedNames);
    QFETCH(QStringList, storedValues);
    QFETCH(QStringList, changed);
    const PanelRecord filled({"KEY_HERO", "FIO", "NIC", "DATA_R"}, {"2", "Уэйн Брюс", "Бэтмен", "19.02.1972"});
    QCOMPARE(filled.changedFields(PanelRecord(storedNames, storedValues)), changed);
}

// An empty optional in place of the stored record means that the record is gone, which has its own
// sentence. An equal record gives no warning at all.
void PanelRecordTest::recordGoneOrUnchanged() {
    const PanelRecord filled = place(QStringLiteral("7"), QStringLiteral("Готэм"));
    QCOMPARE(filled.changeWarning(std::nullopt).value_or(QString()),
             QStringLiteral("Записи с ключом 7 больше нет в базе данных: её удалили после того, как панель была "
                            "заполнена."));
    QVERIFY(!filled.changeWarning(place(QStringLiteral("7"), QStringLiteral("Готэм"))));
    QCOMPARE(filled.changeWarning(place(QStringLiteral("7"), QStringLiteral("Готем"))).value_or(QString()),
             QStringLiteral("Запись с ключом 7 изменилась в базе данных после того, как панель была заполнена; "
                            "изменены поля: MESTO. Запрос запишет в них значения панели."));
    // A panel filled from no record has nothing to lose, so even a missing stored record gives no
    // warning.
    QVERIFY(!PanelRecord().changeWarning(std::nullopt));
}

// Both strings are global and outlive the fixture. They are cleared before the window is made, so
// that no table or statement of the test before is carried over.
void PanelRecordTest::init() {
    CurrentTable.clear();
    StatementText.clear();
    m_app = std::make_unique<AppFixture>();
    m_app->showMainWindow();
}

void PanelRecordTest::cleanup() {
    // Qt Test calls cleanup() after a failed test as well, so the program is taken down even when
    // a comparison returned early.
    m_app.reset();
}

// The order matters: shown() depends on the table picked, and the mode fills the panel from the
// record current at that moment. A row set after the mode would leave the panel on the earlier
// record.
void PanelRecordTest::fillPanel(int table, int row, int mode) {
    ui().RadioGroup1->pick(table);
    shown()->setCurrentRow(row);
    ui().RadioGroup2->pick(mode);
}

void PanelRecordTest::gridMovedAfterTheFillWarnsNamingBothKeys_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("verb");
    QTest::newRow("hero change") << hero << change << "изменит";
    QTest::newRow("mesto change") << mesto << change << "изменит";
    QTest::newRow("mesto delete") << mesto << del << "удалит";
}

void PanelRecordTest::gridMovedAfterTheFillWarnsNamingBothKeys() {
    QFETCH(int, table);
    QFETCH(int, mode);
    QFETCH(QString, verb);
    fillPanel(table, 1, mode);
    const QString filledKey = shown()->displayText(1, 0);
    const QString name = shown()->displayText(1, 1);
    // Edit2 shows the key of the record that filled the panel. Checking it here makes sure that
    // the panel really stands on row 1 before the grid moves.
    QCOMPARE(ui().Edit2->text(), filledKey);

    // The user clicks another record to look at it, then builds the statement.
    QTest::keyClick(ui().DBGrid1, Qt::Key_Down);
    QTest::keyClick(ui().DBGrid1, Qt::Key_Down);
    // Two presses of Down lead from row 1 to row 3, so the panel and the grid now name different
    // records.
    QCOMPARE(shown()->currentRow(), 3);
    const QString statementKey = shown()->displayText(3, 0);
    // A delete asks for confirmation during the click, so the answer must be queued before it.
    if (mode == del)
        m_app->dialogs().confirmAnswers << true;
    ui().Button6->click();

    QCOMPARE(m_app->dialogs().texts(Kind::Message),
             QStringList{QStringLiteral("Панель заполнена из записи с ключом %1, а запрос %2 запись с ключом %3.")
                             .arg(filledKey, verb, statementKey)});
    // The statement is built as before: the panel's values, the highlighted record's key.
    const QString statement = ui().Edit1->text();
    // The delete uses the highlighted key alone. The changes join two records: the values of row 1
    // with the key of row 3.
    if (mode == del) {
        QCOMPARE(statement, "Delete from mesto where KEY_MESTO=" + statementKey);
    } else if (table == mesto) {
        QCOMPARE(statement, "UPDATE mesto SET MESTO='" + name + "' WHERE KEY_MESTO=" + statementKey);
    } else {
        // A hero has many more fields, so only the head with the first two and the tail with the
        // key are compared.
        QVERIFY2(statement.startsWith("UPDATE hero SET FIO='" + name + "',NIC='" + shown()->displayText(1, 2) + "',"),
                 qPrintable(statement));
        QVERIFY2(statement.endsWith(" WHERE KEY_HERO=" + statementKey), qPrintable(statement));
    }
    QCOMPARE(StatementText, statement);
}

void PanelRecordTest::panelsOwnRecordUnchangedSaysNothing_data() {
    // The same tables and modes serve both tests, so each case that warns after a move is also
    // checked for silence without one.
    gridMovedAfterTheFillWarnsNamingBothKeys_data();
}

void PanelRecordTest::panelsOwnRecordUnchangedSaysNothing() {
    QFETCH(int, table);
    QFETCH(int, mode);
    fillPanel(table, 1, mode);
    // Away and back: the statement names the panel's record again.
    QTest::keyClick(ui().DBGrid1, Qt::Key_Down);
    // Row 1 goes to 2 and back to 1, so it is the record and not the movement that counts.
    QTest::keyClick(ui().DBGrid1, Qt::Key_Up);
    if (mode == del)
        m_app->dialogs().confirmAnswers << true;
    ui().Button6->click();
    QVERIFY(m_app->dialogs().texts(Kind::Message).isEmpty());
    // Both kinds of statement end with the key after an equals sign, so one check serves the
    // change and the delete.
    QVERIFY(ui().Edit1->text().endsWith("=" + shown()->displayText(1, 0)));
}

void PanelRecordTest::anotherUsersCommittedChangeIsNamed() {
    fillPanel(hero, 1, change);
    const QString key = ui().Edit2->text();
    const QString nickname = ui().Edit4->text();
    TestSession other(m_app->catalogue().settings());
    other.run(QStringLiteral("update hero set nic = 'Другой ник' where key_hero = %1").arg(key));
    // Until this commit the other transaction's change is invisible to the program, and there
    // would be nothing to warn about.
    other.transaction.commit();

    ui().Button6->click();
    const QStringList messages = m_app->dialogs().texts(Kind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first(),
             QStringLiteral("Запись с ключом %1 изменилась в базе данных после того, как панель была заполнена; "
                            "изменены поля: NIC. Запрос запишет в них значения панели.")
                 .arg(key));
    // The statement still writes the panel's values.
    QVERIFY2(ui().Edit1->text().contains(QStringLiteral("NIC='%1'").arg(nickname)), qPrintable(ui().Edit1->text()));
    // The warning does not stop the build: the statement still names the same record.
    QVERIFY(ui().Edit1->text().endsWith(" WHERE KEY_HERO=" + key));
}

// Uses a place added by the test, because no hero refers to it. A place in use could not be
// deleted by the other session, as a foreign key protects it.
void PanelRecordTest::recordDeletedByAnotherUserIsSaid() {
    fillPanel(mesto, 2, change);
    AppFixture::runStatement(QStringLiteral("insert into mesto values(gen_id(n_mesto,1),'Атлантида')"));
    // All rows must be fetched before the count gives the last row, where the added place is
    // expected.
    DataModule2->IBQuery2->fetchAll();
    const int added = DataModule2->IBQuery2->rowCount() - 1;
    const QString key = DataModule2->IBQuery2->displayText(added, 0);
    DataModule2->IBQuery2->setCurrentRow(added);
    // The panel was filled from row 2. Picking the mode again, by way of delete, fills it from the
    // added record instead.
    ui().RadioGroup2->pick(del);
    ui().RadioGroup2->pick(change);
    TestSession other(m_app->catalogue().settings());
    other.run(QStringLiteral("delete from mesto where key_mesto = %1").arg(key));
    other.transaction.commit();

    ui().Button6->click();
    QCOMPARE(m_app->dialogs().texts(Kind::Message),
             QStringList{QStringLiteral("Записи с ключом %1 больше нет в базе данных: её удалили после того, как "
                                        "панель была заполнена.")
                             .arg(key)});
    // The statement is built even though its record is gone.
    QCOMPARE(ui().Edit1->text(), "UPDATE mesto SET MESTO='Атлантида' WHERE KEY_MESTO=" + key);
}

// Builds and runs a change of the nickname, then builds again. The record now differs from what
// filled the panel, but the user made that difference, so it must not be reported as someone
// else's.
void PanelRecordTest::theUsersOwnRunIsNoOtherUsersChange() {
    fillPanel(hero, 1, change);
    const QString key = ui().Edit2->text();
    ui().Edit4->setText(QStringLiteral("Другой ник"));
    ui().Button6->click();
    ui().Button7->click();
    // The rest of the test has a meaning only if the run succeeded, so an error stops it here.
    QVERIFY(m_app->dialogs().texts(Kind::Error).isEmpty());
    // The run left the grid on its first record; back to the panel's record.
    DataModule2->IBQuery1->setCurrentRow(1);
    QCOMPARE(DataModule2->IBQuery1->currentText(0), key);
    QCOMPARE(DataModule2->IBQuery1->currentText(2), QStringLiteral("Другой ник"));

    // The stored nickname is now the one the user ran, and this second build must stay silent
    // about it.
    ui().Button6->click();
    QVERIFY(m_app->dialogs().texts(Kind::Message).isEmpty());
    QVERIFY(ui().Edit1->text().endsWith(" WHERE KEY_HERO=" + key));

    // Another user's change after the run is still named.
    TestSession other(m_app->catalogue().settings());
    other.run(QStringLiteral("update hero set fio = 'Другое имя' where key_hero = %1").arg(key));
    other.transaction.commit();
    ui().Button6->click();
    // Only FIO is named. NIC also differs from the first fill, but the user's own run became the
    // new basis for comparison.
    QCOMPARE(m_app->dialogs().texts(Kind::Message),
             QStringList{QStringLiteral("Запись с ключом %1 изменилась в базе данных после того, как панель была "
                                        "заполнена; изменены поля: FIO. Запрос запишет в них значения панели.")
                             .arg(key)});
}

QTEST_MAIN(PanelRecordTest)
#include "tst_panel_record.moc"
