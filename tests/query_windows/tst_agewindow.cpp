/*
 * Checks the window that shows a hero's age: the nickname typed into Edit2 goes to the AGE
 * procedure at a press of Button1, and the answer appears in Edit3. Each test runs on a program
 * and catalogue of its own, made in init and dropped in cleanup, so altering the procedure or
 * adding a hero does not reach the next test. showAgeWindow has to come before ageOf, which types,
 * clicks and reads the result. Ages that depend on today's date are worked out by fullYears.
 */
#include "AppFixture.h"
#include "Query.h"
#include "SqlStatement.h"
#include "Transaction.h"
#include "unit1.h"
#include "unit2.h"
#include "unit7.h"

#include <QTest>

// The age window over the whole program and a fresh sample catalogue.
class TestAgeWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithTorAndAnEmptyAge();
    void showsTheAgeOfAKnownHero();
    void showsZeroWhenThereIsNoAge_data();
    void showsZeroWhenThereIsNoAge();
    void takesTheNicknameAsTyped_data();
    void takesTheNicknameAsTyped();
    void pressingTwiceShowsTheSameAge();
    void errorKeepsThePreviousAge();

private:
    void showAgeWindow();
    // What the window shows for `nickname`.
    QString ageOf(const QString& nickname);
    // Runs a statement as the main window runs the statement box, committing it with the context kept.
    static void run(const QString& statement);

    std::unique_ptr<AppFixture> m_app;
};

namespace {

// Takes the difference of the years and subtracts one while this year's birthday is still ahead.
// Born on 21.12.1975, a hero is 2024 - 1975 = 49 less 1, so 48, on 20.12.2024 and 49 a day later.
// For a birth on 29 February addYears gives 28 February in a year without a leap day, so that day
// counts as the birthday.
int fullYears(QDate birth, QDate today) {
    return today.year() - birth.year() - (today < birth.addYears(today.year() - birth.year()) ? 1 : 0);
}

} // namespace

void TestAgeWindow::init() {
    m_app = std::make_unique<AppFixture>();
    m_app->showMainWindow();
}

void TestAgeWindow::cleanup() {
    m_app.reset();
}

// The click returns with the window still open, since ScriptedDialogs records the modal showing
// instead of waiting for it to close. A failed QVERIFY here leaves only this helper, not the test
// that called it, but the test is still marked as failed.
void TestAgeWindow::showAgeWindow() {
    Form1->ui.Button2->click();
    QVERIFY(Form7->isVisible());
    Form7->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form7));
}

QString TestAgeWindow::ageOf(const QString& nickname) {
    Form7->ui.Edit2->setText(nickname);
    QTest::mouseClick(Form7->ui.Button1, Qt::LeftButton);
    return Form7->ui.Edit3->text();
}

void TestAgeWindow::run(const QString& statement) {
    DataModule2->IBQuery6->setSql(statement);
    DataModule2->IBQuery6->execSql();
    // Firebird makes changes to procedures and exceptions effective at commit, so the test that
    // alters AGE depends on this step.
    DataModule2->IBTransaction1->commitRetaining();
}

void TestAgeWindow::startsWithTorAndAnEmptyAge() {
    QCOMPARE(Form7->windowTitle(), QStringLiteral("Form7"));
    QCOMPARE(Form7->pos(), QPoint(192, 112));
    QCOMPARE(Form7->size(), QSize(447, 241));
    QCOMPARE(Form7->IBSQL1->sql(), QStringLiteral("execute procedure AGE(:NIC)"));
    QCOMPARE(Form7->ui.Label1->text(), QStringLiteral("Введите прозвище героя"));
    QCOMPARE(Form7->ui.Label1->geometry(), QRect(128, 16, 164, 16));
    QCOMPARE(Form7->ui.Label3->text(), QStringLiteral("Ник"));
    QCOMPARE(Form7->ui.Label3->pos(), QPoint(16, 56));
    QCOMPARE(Form7->ui.Edit2->geometry(), QRect(80, 56, 313, 21));
    QCOMPARE(Form7->ui.Edit2->text(), QStringLiteral("Tor"));
    QCOMPARE(Form7->ui.Button1->text(), QStringLiteral("Показать возраст"));
    QCOMPARE(Form7->ui.Button1->geometry(), QRect(152, 112, 129, 25));
    QCOMPARE(Form7->ui.Label2->text(), QStringLiteral("Герою"));
    QCOMPARE(Form7->ui.Label2->pos(), QPoint(94, 168));
    QCOMPARE(Form7->ui.Edit3->geometry(), QRect(166, 168, 121, 21));
    QVERIFY(Form7->ui.Edit3->text().isEmpty());
    QVERIFY(!Form7->ui.Edit3->isEnabled());
    const QPalette& palette = Form7->ui.Edit3->palette();
    // Lightness runs from 0 to 255; a gap of 90 keeps the greyed age readable on its background.
    QVERIFY(palette.color(QPalette::Disabled, QPalette::Base).lightness() -
                palette.color(QPalette::Disabled, QPalette::Text).lightness() >=
            90);
    QCOMPARE(Form7->ui.Label4->text(), QStringLiteral("лет"));
    QCOMPARE(Form7->ui.Label4->pos(), QPoint(326, 168));
    // Labels sized to their captions overlap nothing and stay inside the window.
    // The controls stand on the window's page, which scrolls where the window is smaller.
    const QList<QWidget*> controls =
        Form7->ui.Label1->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < controls.size(); ++i) {
        QVERIFY(Form7->rect().contains(controls[i]->geometry()));
        // Starting at i + 1 compares each pair once and keeps a control from being compared with
        // itself.
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + " / " + controls[j]->objectName()));
    }
}

void TestAgeWindow::showsTheAgeOfAKnownHero() {
    showAgeWindow();
    QCOMPARE(m_app->dialogs().texts(ScriptedDialogs::Kind::ShowModal), QStringList{"Form7"});
    // The date of birth is the one the sample catalogue holds for Tor; the age follows the
    // calendar, so it is computed and not written as a number.
    const QString expected = QString::number(fullYears(QDate(1975, 12, 21), QDate::currentDate()));
    QCOMPARE(ageOf(QStringLiteral("Tor")), expected);
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).isEmpty());
}

void TestAgeWindow::showsZeroWhenThereIsNoAge_data() {
    QTest::addColumn<QString>("nickname");
    QTest::newRow("no such hero") << QStringLiteral("Никого нет");
    QTest::newRow("empty nickname") << QString();
    QTest::newRow("no date of birth") << QStringLiteral("Росомаха");
    QTest::newRow("another case") << QStringLiteral("tor");
    QTest::newRow("leading blank kept") << QStringLiteral(" Tor");
    QTest::newRow("apostrophe, no such hero") << QStringLiteral("O'Tor");
    QTest::newRow("longer than any nickname") << QString(101, QLatin1Char('x'));
    // Sent as a parameter value, this is one long nickname that no hero has, and its quote and
    // semicolons do not become part of the statement.
    QTest::newRow("statement text") << QStringLiteral("Tor'); delete from hero; --");
}

void TestAgeWindow::showsZeroWhenThereIsNoAge() {
    QFETCH(QString, nickname);
    showAgeWindow();
    // A value that is not the expected answer is put in first, so the 0 must come from the press
    // and not from an empty or older field.
    Form7->ui.Edit3->setText(QStringLiteral("99"));
    QCOMPARE(ageOf(nickname), QStringLiteral("0"));
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).isEmpty());
}

void TestAgeWindow::takesTheNicknameAsTyped_data() {
    QTest::addColumn<QString>("nickname");
    QTest::newRow("apostrophe") << QStringLiteral("Д'Артаньян");
    QTest::newRow("two apostrophes") << QStringLiteral("''");
    QTest::newRow("leading blank") << QStringLiteral(" Мушкетёр");
}

// A hero whose nickname needs quoting in a statement text gets its age all the same.
void TestAgeWindow::takesTheNicknameAsTyped() {
    QFETCH(QString, nickname);
    const QDate birth(1990, 6, 15);
    Query insert(DataModule2->IBTransaction1);
    insert.setSql(QStringLiteral("insert into hero (key_hero, fio, nic, data_r) "
                                 "values (gen_id(n_hero, 1), 'Шарль де Бац', :NIC, :DATA_R)"));
    insert.setParam(QStringLiteral("NIC"), nickname);
    // The date travels as text, 15.06.1990, which Firebird reads as day, month, year because of
    // the dots.
    insert.setParam(QStringLiteral("DATA_R"), birth.toString(QStringLiteral("dd.MM.yyyy")));
    insert.execSql();

    showAgeWindow();
    QCOMPARE(ageOf(nickname), QString::number(fullYears(birth, QDate::currentDate())));
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).isEmpty());
}

void TestAgeWindow::pressingTwiceShowsTheSameAge() {
    showAgeWindow();
    const QString first = ageOf(QStringLiteral("Бэтмен"));
    QCOMPARE(first, QString::number(fullYears(QDate(1972, 2, 19), QDate::currentDate())));
    QCOMPARE(ageOf(QStringLiteral("Бэтмен")), first);
    QCOMPARE(Form7->IBSQL1->sql(), QStringLiteral("execute procedure AGE(:NIC)"));
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).isEmpty());
}

// An error raised by the procedure goes to the error report, and the age shown before stays.
void TestAgeWindow::errorKeepsThePreviousAge() {
    // The exception has to exist and be committed before the procedure that names it can be
    // altered.
    run(QStringLiteral("create exception no_age 'Возраст не известен'"));
    run(QStringLiteral("alter procedure age (nic varchar(100) character set win1251) returns (result integer) "
                       "as begin if (nic = 'Локи') then exception no_age; result = 7; end"));
    showAgeWindow();
    QCOMPARE(ageOf(QStringLiteral("Tor")), QStringLiteral("7"));

    // The 7 is the answer from the press before; the error count below tells that this press
    // failed.
    QCOMPARE(ageOf(QStringLiteral("Локи")), QStringLiteral("7"));
    const QStringList errors = m_app->dialogs().texts(ScriptedDialogs::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("Возраст не известен")), qPrintable(errors.first()));
    // A later press works again and adds no second error.
    QCOMPARE(ageOf(QStringLiteral("Tor")), QStringLiteral("7"));
    QCOMPARE(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).size(), 1);
}

QTEST_MAIN(TestAgeWindow)
#include "tst_agewindow.moc"
