/*
 * Checks what the main window tells the user outside of dialogs: the status bar's message after a
 * statement or a table reading, and Label14 after the connection is restored or lost. init starts
 * the whole program anew for each test and data row and cleanup ends it, so no message is carried
 * over. The tests drive Form1 or the data module directly, then compare the text shown with counts
 * read separately or with what ScriptedDialogs recorded.
 */
#include "AppFixture.h"
#include "Connection.h"
#include "Query.h"
#include "TestSession.h"
#include "unit1.h"
#include "unit2.h"

#include <QStatusBar>
#include <QTest>

using Kind = ScriptedDialogs::Kind;

class StatusLineTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void runSaysTheServersCount_data();
    void runSaysTheServersCount();
    void failedRunLeavesNoWordOfAnEarlierOne();
    void cancelledLastSaysTheTableWasReadInPart();
    void reconnectIsSaid();

private:
    QString status() const { return Form1->ui.StatusBar1->currentMessage(); }
    std::unique_ptr<AppFixture> m_app;
};

void StatusLineTest::init() {
    m_app = std::make_unique<AppFixture>();
    AppFixture::showMainWindow();
}

void StatusLineTest::cleanup() {
    m_app.reset();
}

void StatusLineTest::runSaysTheServersCount_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("countSql");
    QTest::addColumn<QString>("text");
    // %1: what countSql reads before the run.
    QTest::newRow("update of every hero") << "update hero set NIC = NIC"
                                          << "select count(*) from hero"
                                          << "Изменено записей: %1.";
    QTest::newRow("update that matches none") << "update hero set NIC = 'x' where key_hero = -1"
                                              << "select 0 from rdb$database"
                                              << "Изменено записей: %1.";
    QTest::newRow("insert") << "insert into mesto values(gen_id(n_mesto, 1), 'Атлантида')"
                            << "select 1 from rdb$database"
                            << "Добавлено записей: %1.";
    QTest::newRow("delete that matches none") << "delete from alias where key_alias = -1"
                                              << "select 0 from rdb$database"
                                              << "Удалено записей: %1.";
    // The text has no %1, so text.arg(count) returns it unchanged and the count read for this row
    // goes unused.
    QTest::newRow("procedure") << "execute procedure AGE('Tor')"
                               << "select 0 from rdb$database"
                               << "Запрос выполнен.";
}

void StatusLineTest::runSaysTheServersCount() {
    QFETCH(QString, sql);
    QFETCH(QString, countSql);
    QFETCH(QString, text);
    // The count is read through a session of its own and before the run, so the expected number
    // does not come from the program under test.
    TestSession session(m_app->catalogue().settings());
    const QString count = session.read(countSql);

    AppFixture::runStatement(sql);

    QCOMPARE(status(), text.arg(count));
    QVERIFY(m_app->dialogs().calls().isEmpty());
}

void StatusLineTest::failedRunLeavesNoWordOfAnEarlierOne() {
    AppFixture::runStatement(QStringLiteral("update hero set NIC = NIC"));
    QVERIFY(!status().isEmpty());
    AppFixture::runStatement(QStringLiteral("update no_such_table set x = 1"));
    // The failed run reports one error in a dialog, and the status bar must then be blank rather
    // than still show the count of the first run.
    QCOMPARE(m_app->dialogs().texts(Kind::Error).size(), 1);
    QCOMPARE(status(), QString());
}

void StatusLineTest::cancelledLastSaysTheTableWasReadInPart() {
    // Adds 2500 rows so that reading the table goes on long enough to be cancelled after 20
    // slices.
    DataModule2->IBQuery6->setSql(
        QStringLiteral("execute block as declare i int = 0; begin while (i < 2500) do begin "
                       "insert into mesto values(gen_id(n_mesto, 1), 'Город ' || :i); i = i + 1; end end"));
    DataModule2->IBQuery6->execSql();
    Form1->ui.RadioGroup1->pick(1);
    // Queued for the first click alone; the second click below must read to the end.
    m_app->dialogs().cancelAfterSlices << 20;

    Form1->ui.Button4->click();

    // Taken from the recorded reading, since the number of rows in 20 slices is not fixed here.
    // QLocale groups its digits as the window's message does.
    const int rowsRead = m_app->dialogs().longReads.first().rowsRead;
    QCOMPARE(
        status(),
        QStringLiteral("Таблица прочитана не полностью: прочитано записей — %1.").arg(QLocale().toString(rowsRead)));
    QVERIFY(m_app->dialogs().calls().isEmpty());

    // Read to the end, the word goes.
    Form1->ui.Button4->click();
    QCOMPARE(status(), QString());
}

void StatusLineTest::reconnectIsSaid() {
    QVERIFY(Form1->Label14->isHidden());
    // The signals are raised by hand, so the label is tested without breaking a real connection.
    emit DataModule2->IBDatabase1->restored();
    QVERIFY(Form1->Label14->isVisible());
    QVERIFY(Form1->Label14->text().startsWith(QStringLiteral("Соединение с базой данных открыто заново")));
    emit DataModule2->IBDatabase1->lost();
    QVERIFY(Form1->Label14->isHidden());
}

QTEST_MAIN(StatusLineTest)
#include "tst_statusline.moc"
