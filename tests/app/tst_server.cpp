/*
 * Runs the whole program inside the test process and checks it from three sides: its windows, the
 * texts its dialogs would have shown, and the database as a second client sees it. One catalogue
 * with a random name is created before the first test and serves them all, and rows that one test
 * commits stay there for the next. A test sets up its dialogs first, then creates the program,
 * acts on Form1, and compares the recorded texts and the state of DataModule2's queries.
 * TestSession gives it an attachment of its own for preparing and reading data. The order of the
 * tests therefore matters where an exact list of rows is expected.
 */
#include "AppFixture.h"
#include "CatalogueCreator.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Program.h"
#include "Query.h"
#include "ScriptedDialogs.h"
#include "SearchIndexes.h"
#include "ServerSearch.h"
#include "TestSession.h"
#include "Transaction.h"
#include "unit1.h"
#include "unit2.h"

#include <QProcess>
#include <QTest>
#include <QUuid>

using Kind = ScriptedDialogs::Kind;

// The program against a real Firebird server on loopback, started by the test script: logins,
// the server going away and coming back, and the catalogue's roles.
class ServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this after each test function and after each row of a data-driven one, also
    // when a failed check made the function return early.
    void cleanup();
    void wrongPasswordShowsTheServersTextAndARightOneConnects();
    void serverRestartIsReportedOnceAndTheNextActionAttachesAgain();
    void readerIsRefusedAChangeAndTheAuditNamesTheEditor();
    void serverRestartWithRowsStillToReadIsReported();
    void roleNotInEffectIsReportedAtOnceAndNamedWhenRefused_data();
    void roleNotInEffectIsReportedAtOnceAndNamedWhenRefused();
    void upperCaseIndexesAreAddedAtStartWhereTheUserMay();
    void anotherClientsCommittedChangeIsNamedWhenTheStatementIsShown();

private:
    // Stops the private server and starts it again; what went wrong, or nothing.
    static QString restartServer();

    // Filled once by initTestCase. Tests that need another user, role or login prompt change a
    // copy, so the next test starts from the same values.
    ConnectionSettings m_settings;
};

QString ServerTest::restartServer() {
    QProcess restart;
    // The script's standard output goes straight to the test's own, while its error output stays
    // with the QProcess, so that the failure text can quote it.
    restart.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    restart.start(QStringLiteral("bash"), {QStringLiteral(CATALOGUE_SOURCE_DIR "/scripts/restart-test-server.sh")});
    // The wait also fails when bash cannot be started or the script takes more than a minute; the
    // exit code means something only after it has succeeded. On a time-out, leaving the function
    // destroys the QProcess, which kills the script.
    if (!restart.waitForFinished(60000) || restart.exitCode() != 0)
        return QStringLiteral("cannot restart the server: ") + restart.readAllStandardError().trimmed();
    return {};
}

void ServerTest::initTestCase() {
    const QString host = qEnvironmentVariable("CATALOGUE_TEST_SERVER_HOST");
    // A skip here skips every test of the class and gives the reason, so a machine without a
    // server does not count as a failure.
    if (host.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no Firebird server: ") +
                         qEnvironmentVariable("CATALOGUE_TEST_SERVER_UNAVAILABLE", QStringLiteral("not started"))));
    // Firebird's form for a database on a server is host, colon, path: host h and folder /d give
    // h:/d/, then the UUID, then .fdb. The random name keeps rows of earlier runs out of the
    // counts and lists compared below.
    m_settings.databaseName = host + u':' + qEnvironmentVariable("CATALOGUE_TEST_SERVER_DIR") + u'/' +
                              QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb");
    m_settings.userName = qEnvironmentVariable("CATALOGUE_TEST_SERVER_USER");
    m_settings.password = qEnvironmentVariable("CATALOGUE_TEST_SERVER_PASSWORD");
    m_settings.loginPrompt = false;
    try {
        CatalogueCreator::createEmpty(m_settings.databaseName, m_settings);
        TestSession administrator(m_settings);
        // These two rows are relied on later: 'Готем' is read back after a server restart, and
        // 'DC' must be the one universe there before 'Marvel' is added.
        administrator.run(QStringLiteral("insert into mesto values (gen_id(n_mesto, 1), 'Готем')"));
        administrator.run(QStringLiteral("insert into vselennay values (gen_id(n_vselennay, 1), 'DC')"));
        // The program reads through another attachment, which sees nothing of these rows until
        // they are committed.
        administrator.transaction.commit();
    } catch (const DatabaseError& error) {
        QFAIL(qPrintable(QStringLiteral("cannot create a catalogue on the server: ") + error.text()));
    }
}

void ServerTest::cleanup() {
    // Tests with a scope guard have already destroyed the program when this runs, so destroy()
    // must accept being called with none left.
    Program::destroy();
}

void ServerTest::wrongPasswordShowsTheServersTextAndARightOneConnects() {
    ScriptedDialogs::Scope dialogs;
    ConnectionSettings settings = m_settings;
    settings.loginPrompt = true;
    settings.password = QStringLiteral("not the password");
    const Connection::LoginAnswer wrong{m_settings.userName, QStringLiteral("wrong")};
    // Three answers for the three login dialogs counted at the end: both wrong ones are used up
    // before the right one opens the connection.
    dialogs->loginAnswers << wrong << wrong << Connection::LoginAnswer{m_settings.userName, m_settings.password};
    Program::create(settings);
    QVERIFY(!DataModule2->IBDatabase1->isOpen()); // refused at load, without a word
    QVERIFY(dialogs->texts(Kind::Error).isEmpty());

    AppFixture::showMainWindow();
    const QStringList errors = dialogs->texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    // Compared by its beginning: the program's own sentence comes first, then the server's text,
    // whose remainder is left open.
    QVERIFY2(errors.first().startsWith(QStringLiteral("Сервер не принял имя пользователя или пароль.\nYour user name "
                                                      "and password are not defined")),
             qPrintable(errors.first()));

    Form1->ui.RadioGroup1->pick(1);
    QVERIFY(DataModule2->IBDatabase1->isOpen());
    QVERIFY(DataModule2->IBQuery2->isOpen());
    QCOMPARE(dialogs->texts(Kind::Login).size(), 3);
}

void ServerTest::serverRestartIsReportedOnceAndTheNextActionAttachesAgain() {
    ScriptedDialogs::Scope dialogs;
    ConnectionSettings settings = m_settings;
    settings.loginPrompt = true;
    settings.password.clear();
    // One answer for the whole test. The attach after the restart must manage with what was typed
    // the first time, which the login count of 1 near the end confirms.
    dialogs->loginAnswers << Connection::LoginAnswer{m_settings.userName, m_settings.password};
    Program::create(settings);
    AppFixture::showMainWindow();
    Form1->ui.RadioGroup1->pick(1);
    // The same list is expected again after the restart, so it shows that every dataset open now
    // is reopened. The names are in text order, hence IBQuery10 before IBQuery2.
    QCOMPARE(AppFixture::openQueries(), (QStringList{"IBQuery10", "IBQuery2", "IBQuery7", "IBQuery8", "IBQuery9"}));

    const QString problem = restartServer();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    Form1->ui.RadioGroup1->pick(3);
    const QStringList errors = dialogs->texts(Kind::Error);
    // Five queries were open when the server went away, yet the loss is reported once and not per
    // query.
    QCOMPARE(errors.size(), 1);
    // What happened and what to do first, then the server's own text.
    const QStringList lines = errors.first().split(u'\n');
    QVERIFY2(lines.size() >= 2, qPrintable(errors.first()));
    QCOMPARE(lines.first(),
             QStringLiteral("Соединение с базой данных потеряно. Следующее действие откроет его снова."));
    QVERIFY2(!lines.at(1).isEmpty(), qPrintable(errors.first()));
    QVERIFY(!DataModule2->IBDatabase1->isOpen());
    QVERIFY(AppFixture::openQueries().isEmpty());

    // The window comes to the front again when the report is closed: its activation is the next action.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    // The other window must really be active first; otherwise showing the main window would bring
    // no change of activation, and nothing would set off the new attach.
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    AppFixture::showMainWindow();
    // The activation arrives through the event loop, so the check is repeated until the queries
    // are open or its time runs out.
    QTRY_COMPARE(AppFixture::openQueries(), (QStringList{"IBQuery10", "IBQuery2", "IBQuery7", "IBQuery8", "IBQuery9"}));
    QCOMPARE(dialogs->texts(Kind::Error).size(), 1);
    QCOMPARE(dialogs->texts(Kind::Login).size(), 1);
    QCOMPARE(DataModule2->IBQuery2->currentText(1), QStringLiteral("Готем"));

    Form1->ui.RadioGroup1->pick(3);
    AppFixture::runStatement(QStringLiteral("insert into vselennay values(gen_id(n_vselennay,1),'Marvel')"));
    QCOMPARE(dialogs->texts(Kind::Error).size(), 1);
    // A separate attachment sees committed rows only, so finding 'Marvel' here proves that the
    // program's statement was committed after the new attach.
    TestSession other(m_settings);
    QCOMPARE(other.readAll(QStringLiteral("select vselennay from vselennay order by key_vselennay")),
             (QStringList{"DC", "Marvel"}));
}

void ServerTest::readerIsRefusedAChangeAndTheAuditNamesTheEditor() {
    // Users belong to the server and not to one database, so eight random hex digits keep the
    // names apart from those of other runs. Upper case matters because Firebird stores unquoted
    // names that way, and current_user is compared with this string below.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
    const QString reader = QStringLiteral("READER_") + suffix;
    const QString editor = QStringLiteral("EDITOR_") + suffix;
    // Hex digits only, so it can stand between quotes in the SQL text without escaping.
    const QString password = QUuid::createUuid().toString(QUuid::Id128).left(20);
    TestSession administrator(m_settings);
    for (const QString& user : {reader, editor})
        administrator.run(QStringLiteral("create user %1 password '%2' using plugin Srp").arg(user, password));
    administrator.run(QStringLiteral("grant catalogue_reader to %1").arg(reader));
    administrator.run(QStringLiteral("grant catalogue_editor to %1").arg(editor));
    // Firebird carries out user management at commit; before it, the new users could not log in.
    administrator.transaction.commit();
    // Failed checks return from the function, and the guard runs then too. It is declared after
    // administrator, so that session still exists when it drops the users, and it destroys the
    // program first to end the connection made under one of them.
    const auto dropUsers = qScopeGuard([&] {
        Program::destroy();
        for (const QString& user : {reader, editor})
            administrator.run(QStringLiteral("drop user %1 using plugin Srp").arg(user));
        administrator.transaction.commit();
    });
    const QString countPlaces = QStringLiteral("select count(*) from mesto");
    const QStringList placesBefore = administrator.readAll(countPlaces);
    // Ends the transaction, so that the count after the refused insert is read in a new one and
    // not from a view of the data taken before it.
    administrator.transaction.commit();

    ScriptedDialogs::Scope dialogs;
    ConnectionSettings settings = m_settings;
    settings.userName = reader;
    settings.password = password;
    settings.role = QStringLiteral("CATALOGUE_READER");
    Program::create(settings);
    AppFixture::showMainWindow();
    Form1->ui.RadioGroup1->pick(1);
    QVERIFY(DataModule2->IBQuery2->rowCount() > 0);
    // The question has to go through the program's own connection: any other session would answer
    // with its own user and role.
    Query* lookup = DataModule2->IBQuery11;
    lookup->close();
    lookup->setSql(QStringLiteral("select current_user, current_role from rdb$database"));
    lookup->open();
    QCOMPARE(lookup->currentText(0), reader);
    QCOMPARE(lookup->currentText(1).trimmed(), QStringLiteral("CATALOGUE_READER"));

    AppFixture::runStatement(QStringLiteral("insert into mesto values(gen_id(n_mesto,1),'Метрополис')"));
    // The text names the role in effect and the role from the settings separately. Here they
    // agree, which tells this refusal from one where the role was not granted.
    QCOMPARE(dialogs->texts(Kind::Error),
             QStringList{QStringLiteral("Нет прав на это действие у пользователя %1 с ролью CATALOGUE_READER; в "
                                        "настройках задана роль CATALOGUE_READER.\nno permission for INSERT access "
                                        "to TABLE MESTO.")
                             .arg(reader)});
    QVERIFY(dialogs->texts(Kind::Message).isEmpty());
    QCOMPARE(administrator.readAll(countPlaces), placesBefore);
    administrator.transaction.commit();
    Program::destroy();

    settings.userName = editor;
    settings.role = QStringLiteral("CATALOGUE_EDITOR");
    Program::create(settings);
    AppFixture::showMainWindow();
    AppFixture::runStatement(QStringLiteral("insert into mesto values(gen_id(n_mesto,1),'Метрополис')"));
    // Still the reader's refusal from above: the editor's insert has added no error.
    QCOMPARE(dialogs->texts(Kind::Error).size(), 1);
    // The join finds the audit entry by the key of the new place. The reader's attempt left no
    // such row, so exactly one entry is expected, under the editor's name and not the
    // administrator's.
    QCOMPARE(administrator.readAll(QStringLiteral("select polzovatel from audit a join mesto m on m.key_mesto = "
                                                  "a.key_zapisi where a.tablica = 'mesto' and m.mesto = 'Метрополис'")),
             QStringList{editor});
}

void ServerTest::roleNotInEffectIsReportedAtOnceAndNamedWhenRefused_data() {
    QTest::addColumn<QString>("role");
    // The test grants its user catalogue_reader alone, so this role exists but is not the user's,
    // while the next row names one that does not exist. Both must lead to the same message.
    QTest::newRow("a role not granted to the user") << "CATALOGUE_EDITOR";
    QTest::newRow("a misspelt role") << "CATALOGUE_REDAER";
}

// Firebird attaches without the role, and without a word, when it is not the user's: the program says so
// as soon as it has attached, and a refused permission names both roles.
void ServerTest::roleNotInEffectIsReportedAtOnceAndNamedWhenRefused() {
    QFETCH(QString, role);
    const QString reader = QStringLiteral("READER_") + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
    const QString password = QUuid::createUuid().toString(QUuid::Id128).left(20);
    TestSession administrator(m_settings);
    administrator.run(QStringLiteral("create user %1 password '%2' using plugin Srp").arg(reader, password));
    // Granted, but not the role asked for at login. A role's rights need the role to be in effect,
    // which is why even reading is refused below.
    administrator.run(QStringLiteral("grant catalogue_reader to %1").arg(reader));
    administrator.transaction.commit();
    const auto dropUser = qScopeGuard([&] {
        Program::destroy();
        administrator.run(QStringLiteral("drop user %1 using plugin Srp").arg(reader));
        administrator.transaction.commit();
    });

    ScriptedDialogs::Scope dialogs;
    ConnectionSettings settings = m_settings;
    settings.userName = reader;
    settings.password = password;
    settings.role = role;
    Program::create(settings);
    QVERIFY(DataModule2->IBDatabase1->isOpen());
    QCOMPARE(dialogs->texts(Kind::Message),
             QStringList{QStringLiteral("Роль %1 из настроек не действует: соединение открыто без роли. Роль не выдана "
                                        "пользователю или её нет в базе данных; действуют только права самого "
                                        "пользователя.")
                             .arg(role)});

    AppFixture::showMainWindow();
    const QStringList errors = dialogs->texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    // The text is compared up to the table's name, so the test does not depend on which table is
    // read first.
    QVERIFY2(errors.first().startsWith(QStringLiteral("Нет прав на это действие у пользователя %1 без роли; в "
                                                      "настройках задана роль %2.\nno permission for SELECT access "
                                                      "to TABLE ")
                                           .arg(reader, role)),
             qPrintable(errors.first()));
    // The warning given at the attach is not repeated when a permission is refused.
    QCOMPARE(dialogs->texts(Kind::Message).size(), 1);
}

// A dataset read only to its first chunk keeps its cursor open on the server; when the server goes
// away, the failed read reports the loss like any other action and lets go of that cursor.
void ServerTest::serverRestartWithRowsStillToReadIsReported() {
    {
        // The enclosing block ends this session before the restart, so it has no attachment to
        // lose.
        TestSession administrator(m_settings);
        // One statement inserts three chunks of rows, n running from 0 to 3 * chunkSize - 1, so
        // that the first read leaves two chunks or more on the server.
        administrator.run(QStringLiteral("execute block as declare n integer = 0; begin while (n < %1) do begin "
                                         "insert into sposobnost values (gen_id(n_sposobnost, 1), 'Сила ' || :n); "
                                         "n = n + 1; end end")
                              .arg(3 * Query::chunkSize));
        administrator.transaction.commit();
    }
    ScriptedDialogs::Scope dialogs;
    Program::create(m_settings);
    AppFixture::showMainWindow();
    Form1->ui.RadioGroup1->pick(2);
    // The precondition of the test: had the dataset been read to its end, no open cursor would be
    // left to lose.
    QCOMPARE(DataModule2->IBQuery3->fetchState(), Query::FetchState::Partial);

    const QString problem = restartServer();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    Form1->ui.Button4->click();

    const QStringList errors = dialogs->texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(
                 QStringLiteral("Соединение с базой данных потеряно. Следующее действие откроет его снова.\n")),
             qPrintable(errors.first()));
    QVERIFY(!DataModule2->IBDatabase1->isOpen());
    // The partly read IBQuery3 must be closed too, although its rows were never read to the end.
    QVERIFY(AppFixture::openQueries().isEmpty());
}

// A catalogue made before the indexes on the upper case of its names: its owner's start adds them; a
// reader's start leaves them out, without a word, and a search in any case stays on the client.
void ServerTest::upperCaseIndexesAreAddedAtStartWhereTheUserMay() {
    const QString reader = QStringLiteral("READER_") + QUuid::createUuid().toString(QUuid::Id128).left(8).toUpper();
    const QString password = QUuid::createUuid().toString(QUuid::Id128).left(20);
    // Only an index on an expression has a source text here, so plain indexes and those of the
    // keys are not counted.
    const QString countIndexes =
        QStringLiteral("select count(*) from rdb$indices where rdb$expression_source is not null");
    TestSession administrator(m_settings);
    // The name is the third word, number 2 counted from zero: "create index X on T" gives X. A
    // statement with a further word before the name would break this.
    for (const QString& statement : SearchIndexes::statements())
        administrator.run(QStringLiteral("drop index ") + statement.section(u' ', 2, 2));
    administrator.run(QStringLiteral("create user %1 password '%2' using plugin Srp").arg(reader, password));
    administrator.run(QStringLiteral("grant catalogue_reader to %1").arg(reader));
    administrator.transaction.commit();
    const auto dropUser = qScopeGuard([&] {
        Program::destroy();
        administrator.run(QStringLiteral("drop user %1 using plugin Srp").arg(reader));
        administrator.transaction.commit();
    });
    // Asks whether the server could answer a search for a lower-case name, without running the
    // search. IBQuery1 is not closed first, because each call follows a fresh start of the
    // program.
    const auto searchesOnTheServer = [] {
        Query* heroes = DataModule2->IBQuery1;
        heroes->setSql(QStringLiteral("select * from hero"));
        heroes->open();
        return ServerSearch(*heroes, {heroes->fieldIndex(QStringLiteral("FIO"))}, {QStringLiteral("бэтмен")},
                            Query::LocateOption::CaseInsensitive)
            .canAnswer();
    };

    ScriptedDialogs::Scope dialogs;
    ConnectionSettings settings = m_settings;
    settings.userName = reader;
    settings.password = password;
    settings.role = QStringLiteral("CATALOGUE_READER");
    Program::create(settings);
    // Looks at dialogs of every kind, so a mere message about the missing indexes would fail here
    // as well.
    QVERIFY(dialogs->calls().isEmpty());
    QVERIFY(!searchesOnTheServer());
    Program::destroy();
    QCOMPARE(administrator.readAll(countIndexes), QStringList{QStringLiteral("0")});
    administrator.transaction.commit();

    // These settings created the catalogue, so this start is its owner's.
    Program::create(m_settings);
    QVERIFY(dialogs->calls().isEmpty());
    QVERIFY(searchesOnTheServer());
    QCOMPARE(administrator.readAll(countIndexes), QStringList{QString::number(SearchIndexes::statements().size())});
    administrator.transaction.commit();
}

// Two copies of the program on one server: the other one changes the hero that this one's panel shows.
void ServerTest::anotherClientsCommittedChangeIsNamedWhenTheStatementIsShown() {
    TestSession administrator(m_settings);
    administrator.run(QStringLiteral("insert into sposobnost values (gen_id(n_sposobnost, 1), 'Дедукция')"));
    administrator.run(QStringLiteral("insert into alias values (gen_id(n_alias, 1), 'Лига справедливости')"));
    // The subselects take the lowest key of each table, so the row refers to existing rows
    // whatever numbers the generators gave. Places and universes come from initTestCase, the other
    // two from the inserts above.
    administrator.run(QStringLiteral(
        "insert into hero values (gen_id(n_hero, 1), 'Уэйн Брюс', 'Бэтмен', '19.02.1939', (select min(key_mesto) "
        "from mesto), (select min(key_sposobnost) from sposobnost), (select min(key_vselennay) from vselennay), "
        "'01.05.1939', (select min(key_alias) from alias), null, null)"));
    administrator.transaction.commit();
    const QString key = administrator.read(QStringLiteral("select max(key_hero) from hero where nic = 'Бэтмен'"));

    ScriptedDialogs::Scope dialogs;
    Program::create(m_settings);
    AppFixture::showMainWindow();
    Form1->ui.RadioGroup1->pick(0);
    Query* heroes = DataModule2->IBQuery1;
    // Without this, rowCount() could cover just the first chunk, and the loop might miss the hero.
    heroes->fetchAll();
    for (int row = 0; row < heroes->rowCount(); ++row) {
        if (heroes->displayText(row, 0) == key)
            heroes->setCurrentRow(row);
    }
    Form1->ui.RadioGroup2->pick(1);
    // Makes sure that the panel was filled from this hero before the other client changes it.
    QCOMPARE(Form1->ui.Edit2->text(), key);

    administrator.run(QStringLiteral("update hero set nic = 'Тёмный рыцарь' where key_hero = %1").arg(key));
    // Uncommitted, the change would be invisible to the program and there would be nothing to
    // report.
    administrator.transaction.commit();
    Form1->ui.Button6->click();
    QCOMPARE(dialogs->texts(Kind::Message),
             QStringList{QStringLiteral("Запись с ключом %1 изменилась в базе данных после того, как панель была "
                                        "заполнена; изменены поля: NIC. Запрос запишет в них значения панели.")
                             .arg(key)});
    // The panel keeps its old value: running this statement would replace 'Тёмный рыцарь' with
    // 'Бэтмен', which is what the message warns of.
    QVERIFY2(Form1->ui.Edit1->text().contains(QStringLiteral("NIC='Бэтмен'")), qPrintable(Form1->ui.Edit1->text()));
}

// Supplies main() with the application object that the windows need. The moc output is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(ServerTest)
#include "tst_server.moc"
