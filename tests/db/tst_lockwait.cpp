/*
 * Plays two users as two sessions on one catalogue: `other` updates the record with key 1 and,
 * while that change is uncommitted or just after its commit, `mine` tries to rename the same
 * record. The tests compare the error text the second user gets, then in the first two cases
 * repeat the rename in the same session and read the result through a third one. Each case starts
 * from a new catalogue holding that single record. The case where the commit falls within the wait
 * needs a second thread, since the waiting call blocks its own.
 */
#include "Connection.h"
#include "DatabaseError.h"
#include "DatabaseErrorText.h"
#include "Query.h"
#include "TestCatalogue.h"
#include "TestSession.h"
#include "Transaction.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <thread>

namespace {

// The same catalogue with the lock wait a case needs.
ConnectionSettings waitingAtMost(const ConnectionSettings& settings, int lockTimeout) {
    // Changes a copy, so sessions with different waits can be opened from the same catalogue
    // settings. The timeout is in seconds, and 0 means not waiting at all.
    ConnectionSettings own = settings;
    own.lockTimeout = lockTimeout;
    return own;
}

// Its beginning has to match the text that renamingRuns searches for; otherwise the committing
// thread would not notice the wait and would go on only at its deadline.
const QString renameGotham = QStringLiteral("update mesto set mesto = 'Новый Готем' where key_mesto = 1");
const QString placeOne = QStringLiteral("select mesto from mesto where key_mesto = 1");

// Whether another attachment is running the renaming now, which it does while it waits for the record.
// Each look has a connection of its own: the monitoring tables keep one picture a transaction.
bool renamingRuns(const ConnectionSettings& settings) {
    // State 1 is a running statement. The other user's finished update begins with the same words
    // but is no longer running, so it is not counted, and the watcher's own query is left out by
    // its attachment.
    TestSession watcher(settings);
    return watcher.read(QStringLiteral("select count(*) from mon$statements where mon$state = 1 and "
                                       "mon$attachment_id <> current_connection and "
                                       "mon$sql_text starting with 'update mesto set mesto'")) != QStringLiteral("0");
}

} // namespace

// Two users on one catalogue: a record that one is changing is waited for, boundedly, by the other,
// and never stays uneditable once the first has committed.
class LockWaitTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void waitEndsAfterTheTimeoutWithAClearMessageAndTheRetrySucceeds();
    void changeCommittedDuringTheWaitFailsOnceAndTheRetrySucceeds();
    void changeCommittedEarlierIsSeenAndCanBeChangedAgain();
    void noTimeoutFailsAtOnce();

private:
    std::unique_ptr<TestCatalogue> m_catalogue;
};

// Runs before each test, as the tests change the record. The first number from the generator is
// the key 1 that the statements above rely on, and the commit makes the record visible to the
// other sessions.
void LockWaitTest::init() {
    m_catalogue = std::make_unique<TestCatalogue>(false);
    TestSession setup(waitingAtMost(m_catalogue->settings(), 1));
    setup.run(QStringLiteral("insert into mesto values (gen_id(n_mesto, 1), 'Готем')"));
    setup.transaction.commit();
}

void LockWaitTest::cleanup() {
    m_catalogue.reset();
}

void LockWaitTest::waitEndsAfterTheTimeoutWithAClearMessageAndTheRetrySucceeds() {
    TestSession other(waitingAtMost(m_catalogue->settings(), 1));
    // Left uncommitted, so this session holds the record until the commit further down.
    other.run(QStringLiteral("update mesto set mesto = 'Готем другого' where key_mesto = 1"));

    TestSession mine(waitingAtMost(m_catalogue->settings(), 1));
    const QString error = databaseErrorOf([&] { mine.run(renameGotham); });
    // Only the beginning is compared: the user's message with the timeout filled in, then the
    // first lines from the server. Whatever follows them is left open.
    QVERIFY2(error.startsWith(QStringLiteral("Запись изменяет другой пользователь; её ждут не дольше 1 с. Повторите "
                                             "действие, когда он сохранит изменения.\n"
                                             "deadlock\n-update conflicts with concurrent update\n")),
             qPrintable(error));

    other.transaction.commit();
    // The failed update has not spoilt the session: the same statement goes through without a new
    // connection once the record is free.
    mine.run(renameGotham);
    mine.transaction.commitRetaining();
    TestSession reader(waitingAtMost(m_catalogue->settings(), 1));
    QCOMPARE(reader.read(placeOne), QStringLiteral("Новый Готем"));
}

void LockWaitTest::changeCommittedDuringTheWaitFailsOnceAndTheRetrySucceeds() {
    TestSession other(waitingAtMost(m_catalogue->settings(), 1));
    other.run(QStringLiteral("update mesto set mesto = 'Готем другого' where key_mesto = 1"));

    // The three times depend on each other: the thread commits after 10 s at the latest, the whole
    // wait must stay under 20 s, and the timeout is 30 s. A wait that ran to its timeout would
    // therefore fail the elapsed check, while a slow start of the rename would not.
    TestSession mine(waitingAtMost(m_catalogue->settings(), 30));
    QElapsedTimer waited;
    waited.start();
    // The other user commits once this one waits for the record: the wait ends then, not at the timeout.
    QString committerError;
    // The session and the error text are captured by reference and must outlive the thread; the
    // settings are copied. Until the join, `other` is used by this thread alone.
    std::thread committer([&other, &committerError, settings = m_catalogue->settings()] {
        try {
            const QDeadlineTimer deadline(10000);
            while (!renamingRuns(settings) && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            other.transaction.commit();
        } catch (const DatabaseError& error) {
            // An exception leaving a thread's function ends the program, so the error is carried
            // out as text and checked after the join.
            committerError = error.text();
        }
    });
    const QString error = databaseErrorOf([&] { mine.run(renameGotham); });
    // Comes before the checks, because a failing check returns from the test and destroying a
    // thread that was not joined ends the program. It also makes committerError ready to be read
    // here.
    committer.join();
    QVERIFY2(committerError.isEmpty(), qPrintable(committerError));
    QVERIFY2(waited.elapsed() < 20000, qPrintable(QString::number(waited.elapsed())));
    // Although the record is free by now, the update that waited is still refused, since the
    // record changed under it. The text names the full 30 s even though the wait ended sooner.
    QVERIFY2(error.startsWith(QStringLiteral("Запись изменяет другой пользователь; её ждут не дольше 30 с. Повторите "
                                             "действие, когда он сохранит изменения.\n"
                                             "deadlock\n-update conflicts with concurrent update\n")),
             qPrintable(error));
    QCOMPARE(mine.read(placeOne), QStringLiteral("Готем другого"));

    mine.run(renameGotham);
    mine.transaction.commitRetaining();
    TestSession reader(waitingAtMost(m_catalogue->settings(), 1));
    QCOMPARE(reader.read(placeOne), QStringLiteral("Новый Готем"));
}

void LockWaitTest::changeCommittedEarlierIsSeenAndCanBeChangedAgain() {
    TestSession mine(waitingAtMost(m_catalogue->settings(), 1));
    // Starts the transaction of `mine` before the other user's change, which gives the second read
    // its meaning.
    QCOMPARE(mine.read(placeOne), QStringLiteral("Готем"));

    TestSession other(waitingAtMost(m_catalogue->settings(), 1));
    other.run(QStringLiteral("update mesto set mesto = 'Готем другого' where key_mesto = 1"));
    other.transaction.commit();

    // The one transaction of the run reads what others have committed since it started, and may write over it.
    QCOMPARE(mine.read(placeOne), QStringLiteral("Готем другого"));
    // The other change is already committed when this update begins, so there is neither a wait
    // nor a conflict; "no error" is the text for a call that did not throw.
    QCOMPARE(databaseErrorOf([&] { mine.run(renameGotham); }), QStringLiteral("no error"));
}

void LockWaitTest::noTimeoutFailsAtOnce() {
    TestSession other(waitingAtMost(m_catalogue->settings(), 1));
    other.run(QStringLiteral("update mesto set mesto = 'Готем другого' where key_mesto = 1"));

    TestSession mine(waitingAtMost(m_catalogue->settings(), 0));
    const QString error = databaseErrorOf([&] { mine.run(renameGotham); });
    // With a timeout of 0 the sentence about how long the record is waited for is missing; the
    // server's lines are the same as after a wait.
    QVERIFY2(error.startsWith(QStringLiteral("Запись изменяет другой пользователь. Повторите действие, когда он "
                                             "сохранит изменения.\n"
                                             "deadlock\n-update conflicts with concurrent update\n")),
             qPrintable(error));
}

QTEST_GUILESS_MAIN(LockWaitTest)
#include "tst_lockwait.moc"
