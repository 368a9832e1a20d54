/*
 * Runs the program on a fresh test catalogue while a second session works on the same database,
 * and checks how a record conflict and a lost connection reach the user. The catalogue and the
 * scripted dialogs exist before the program is created and outlive it. The tests act through
 * Form1, take messages from the scripted dialogs, whose lists grow over a test, and confirm stored
 * data through separate TestSession connections.
 */
#include "AppFixture.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Program.h"
#include "Query.h"
#include "ScriptedDialogs.h"
#include "TestCatalogue.h"
#include "TestSession.h"
#include "Transaction.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QTest>

using Kind = ScriptedDialogs::Kind;

// The program beside other users of its catalogue: a record another user is changing, and the
// program's own attachment killed from outside.
class MultiUserTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void statementOnARecordAnotherUserChangesEndsInAMessageAndRunsOnceHeCommits();
    void killedConnectionIsReportedOnceAndTheNextActionBringsEverythingBack();

private:
    void startProgram(bool loginPrompt);

    std::unique_ptr<TestCatalogue> m_catalogue;
    std::unique_ptr<ScriptedDialogs::Scope> m_dialogs;
};

// Runs before each test function. The program is not started here, because a test first chooses
// whether there is a login prompt and may have to queue an answer for it.
void MultiUserTest::init() {
    m_catalogue = std::make_unique<TestCatalogue>();
    m_dialogs = std::make_unique<ScriptedDialogs::Scope>();
}

// The order is the reverse of the start: the program goes first, while the dialogs and the
// catalogue it works with still exist. Qt Test calls this after a failed test too.
void MultiUserTest::cleanup() {
    Program::destroy();
    m_dialogs.reset();
    m_catalogue.reset();
}

void MultiUserTest::startProgram(bool loginPrompt) {
    ConnectionSettings settings = m_catalogue->settings();
    // One second keeps the wait for a locked record short. The value also appears in the message
    // text that the conflict test expects ("1 с"), so the two change together.
    settings.lockTimeout = 1;
    settings.loginPrompt = loginPrompt;
    Program::create(settings);
    AppFixture::showMainWindow();
}

void MultiUserTest::statementOnARecordAnotherUserChangesEndsInAMessageAndRunsOnceHeCommits() {
    startProgram(false);
    Form1->ui.RadioGroup1->pick(1);
    TestSession other(m_catalogue->settings());
    // This transaction stays open, so the uncommitted update holds the record until the commit
    // further down.
    other.run(QStringLiteral("update mesto set mesto = 'Готем-сити' where key_mesto = 1"));

    const QString rename = QStringLiteral("Update mesto set mesto='Готэм' where key_mesto=1");
    AppFixture::runStatement(rename);
    const QStringList errors = (*m_dialogs)->texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    // Just the beginning is compared, as the server's text can go on with details that differ
    // between runs, such as a transaction number.
    QVERIFY2(errors.first().startsWith(QStringLiteral("Запись изменяет другой пользователь; её ждут не дольше 1 с. "
                                                      "Повторите действие, когда он сохранит изменения.\n"
                                                      "deadlock\n-update conflicts with concurrent update\n")),
             qPrintable(errors.first()));

    // The commit releases the record, so the same statement now goes through. The error count is
    // cumulative: still 1 means the second run added no message.
    other.transaction.commit();
    AppFixture::runStatement(rename);
    QCOMPARE((*m_dialogs)->texts(Kind::Error).size(), 1);
    // The grid was read anew after the run and shows the change.
    QCOMPARE(DataModule2->IBQuery2->currentText(1), QStringLiteral("Готэм"));
    // A session opened now sees committed data, which proves that the program committed its change
    // and does not merely show it in its own grid.
    TestSession later(m_catalogue->settings());
    QCOMPARE(later.read(QStringLiteral("select mesto from mesto where key_mesto = 1")), QStringLiteral("Готэм"));
}

// The login answer is queued before the program starts, since the prompt comes up during the
// start. One answer is enough for the whole test, because attaching again must not ask a second
// time.
void MultiUserTest::killedConnectionIsReportedOnceAndTheNextActionBringsEverythingBack() {
    (*m_dialogs)->loginAnswers << Connection::LoginAnswer{QStringLiteral("SYSDBA"), QString()};
    startProgram(true);
    Form1->ui.RadioGroup1->pick(1);
    const QStringList openBefore = AppFixture::openQueries();
    QCOMPARE(openBefore, (QStringList{"IBQuery10", "IBQuery2", "IBQuery7", "IBQuery8", "IBQuery9"}));

    TestSession administrator(m_catalogue->settings());
    // The condition on current_connection spares the administrator's own attachment, and the one
    // on the system flag leaves the server's internal attachments alone. What remains is the
    // program's connection.
    administrator.run(QStringLiteral(
        "delete from mon$attachments where mon$attachment_id <> current_connection and mon$system_flag = 0"));
    administrator.transaction.commit();

    // The first action after the kill is where the program finds out about the loss. It must give
    // one message, however many queries were open at the time.
    Form1->ui.RadioGroup1->pick(3);
    QStringList errors = (*m_dialogs)->texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral(
                 "Соединение с базой данных потеряно. Следующее действие откроет его снова.\nconnection shutdown")),
             qPrintable(errors.first()));
    QVERIFY(!DataModule2->IBDatabase1->isOpen());
    QVERIFY(AppFixture::openQueries().isEmpty());
    // The choice shows the table that the grid goes on showing, not the one that could not be opened.
    QCOMPARE(Form1->ui.RadioGroup1->itemIndex(), 1);
    QCOMPARE(Form1->ui.DBGrid1->dataSource(), DataModule2->DataSource2);
    QCOMPARE(CurrentTable, QStringLiteral("mesto"));

    // The next action attaches again without asking for the login, and the lists and the table come back.
    Form1->ui.RadioGroup1->pick(4);
    // Both counts run from the start of the test: the one error is the reported loss, and the one
    // login is the prompt at the start.
    QCOMPARE((*m_dialogs)->texts(Kind::Error).size(), 1);
    QCOMPARE((*m_dialogs)->texts(Kind::Login).size(), 1);
    QVERIFY(DataModule2->IBQuery5->isOpen());
    // The queries may still be reopening when pick() returns, so the comparison is retried for a
    // while. The expected list is the five from before the kill plus IBQuery5, which belongs to
    // the table just picked.
    QTRY_COMPARE(AppFixture::openQueries(),
                 (QStringList{"IBQuery10", "IBQuery2", "IBQuery5", "IBQuery7", "IBQuery8", "IBQuery9"}));
    QCOMPARE(Form1->ui.DBLookupComboBox1->count(), DataModule2->IBQuery7->rowCount());
    QVERIFY(DataModule2->IBQuery2->rowCount() > 0);

    // A write completes the check: the restored connection must be able to change data and commit
    // it, which the separate session below confirms.
    AppFixture::runStatement(QStringLiteral("insert into vselennay values(gen_id(n_vselennay,1),'Вселенная Valiant')"));
    QCOMPARE((*m_dialogs)->texts(Kind::Error).size(), 1);
    TestSession later(m_catalogue->settings());
    QCOMPARE(later.read(QStringLiteral("select count(*) from vselennay where vselennay = 'Вселенная Valiant'")),
             QStringLiteral("1"));
}

QTEST_MAIN(MultiUserTest)
#include "tst_multiuser.moc"
