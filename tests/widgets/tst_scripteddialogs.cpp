#include "ScriptedDialogs.h"

#include <QTest>

// The scripted seam that every window test answers its dialogs through.
class TestScriptedDialogs : public QObject {
    Q_OBJECT
private slots:
    void answersFromQueuesThenCautiously();
    void recordsEveryCallInOrder();
    void showModalShowsWithoutBlocking();
    void unexpectedAreTheReportsAndQuestionsNeverLookedAt();
};

// Each queue holds one answer and is asked twice. The first call takes the answer; the second gets
// the refusal of its kind: false, no file or no login.
void TestScriptedDialogs::answersFromQueuesThenCautiously() {
    ScriptedDialogs::Scope dialogs;
    // Fetched after the scope is created, because only then does instance() return the scripted
    // object.
    Dialogs& seam = Dialogs::instance();
    dialogs->confirmAnswers << true;
    dialogs->openFileAnswers << QStringLiteral("/tmp/hero.bmp");
    dialogs->loginAnswers << Connection::LoginAnswer{QStringLiteral("SYSDBA"), QStringLiteral("secret")};

    QVERIFY(seam.confirm(QStringLiteral("Удалить запись?")));
    QVERIFY(!seam.confirm(QStringLiteral("Удалить запись?")));
    QCOMPARE(seam.openFile(QStringLiteral("*.bmp|*.bmp"), QStringLiteral("/tmp")), QStringLiteral("/tmp/hero.bmp"));
    QCOMPARE(seam.openFile(QStringLiteral("*.rtf|*.rtf"), QString()), std::nullopt);
    const auto login =
        seam.login(QStringLiteral("superhero.fdb"), QStringLiteral("sysdba"), Dialogs::PasswordMemory::Unavailable);
    QVERIFY(login);
    QCOMPARE(login->userName, QStringLiteral("SYSDBA"));
    QVERIFY(
        !seam.login(QStringLiteral("superhero.fdb"), QStringLiteral("sysdba"), Dialogs::PasswordMemory::Unavailable));

    QList<bool> unanswered;
    for (const ScriptedDialogs::Call& call : dialogs->calls())
        unanswered << call.unanswered;
    // Six calls in the order made: confirm, file and login, each answered and then unanswered,
    // hence the alternating flags. Index 2 is therefore the first file call and index 4 the first
    // login.
    QCOMPARE(unanswered, (QList<bool>{false, true, false, true, false, true}));
    QCOMPARE(dialogs->calls().at(2).detail, QStringLiteral("/tmp"));
    QCOMPARE(dialogs->calls().at(4).text, QStringLiteral("superhero.fdb"));
    QCOMPARE(dialogs->calls().at(4).detail, QStringLiteral("sysdba"));
}

void TestScriptedDialogs::recordsEveryCallInOrder() {
    ScriptedDialogs::Scope dialogs;
    Dialogs::instance().message(QStringLiteral("Такой герой уже есть"));
    Dialogs::instance().error(QStringLiteral("Empty SQL Statement."));
    Dialogs::instance().message(QStringLiteral("Готово"));

    QCOMPARE(dialogs->calls().size(), 3);
    QCOMPARE(dialogs->calls().at(1).kind, ScriptedDialogs::Kind::Error);
    // Picking by kind keeps the order of the calls: the error between the two messages drops out
    // and the messages stay first to last.
    QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Message),
             (QStringList{QStringLiteral("Такой герой уже есть"), QStringLiteral("Готово")}));
    QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Error), QStringList{QStringLiteral("Empty SQL Statement.")});
}

void TestScriptedDialogs::showModalShowsWithoutBlocking() {
    ScriptedDialogs::Scope dialogs;
    QWidget window;
    window.setObjectName(QStringLiteral("Form4"));

    // Nothing here closes the window, so a call that waited would never return. The scripted one
    // shows the window, records it under its object name and comes straight back.
    Dialogs::instance().showModal(&window);

    QVERIFY(window.isVisible());
    QCOMPARE(dialogs->shownWindows.size(), 1);
    QCOMPARE(dialogs->shownWindows.at(0), &window);
    QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::ShowModal), QStringList{QStringLiteral("Form4")});
}

void TestScriptedDialogs::unexpectedAreTheReportsAndQuestionsNeverLookedAt() {
    using Kind = ScriptedDialogs::Kind;
    ScriptedDialogs::Scope dialogs;
    Dialogs& seam = Dialogs::instance();
    QWidget window;
    window.setObjectName(QStringLiteral("Form4"));
    // Two confirmation answers for one question before the first check, and a file answer with no
    // question, so that one of each is left over.
    dialogs->confirmAnswers << true << false;
    dialogs->openFileAnswers << QStringLiteral("/tmp/hero.bmp");

    seam.error(QStringLiteral("Empty SQL Statement."));
    seam.message(QStringLiteral("Данный герой существует"));
    seam.confirm(QStringLiteral("Удалить запись?"));
    seam.showModal(&window);
    // The answered confirmation and the shown window are absent: they are neither reports nor open
    // questions. Asking for this list marks nothing as looked at, since the message turns up again
    // in the second one.
    QCOMPARE(dialogs->unexpected(), (QStringList{QStringLiteral("error report: Empty SQL Statement."),
                                                 QStringLiteral("message: Данный герой существует"),
                                                 QStringLiteral("1 confirmation answer(s) never asked for"),
                                                 QStringLiteral("1 file dialog answer(s) never asked for")}));

    // Looking at a kind expects what it has recorded so far, not what comes after.
    QCOMPARE(dialogs->texts(Kind::Error).size(), 1);
    // Takes the leftover false, and the next call takes the file answer, so both queues are empty.
    // The second confirmation then goes unanswered and is the one reported.
    seam.confirm(QStringLiteral("Удалить запись?"));
    seam.openFile(QStringLiteral("*.bmp|*.bmp"), QString());
    seam.confirm(QStringLiteral("Удалить запись?"));
    seam.error(QStringLiteral("Нет связи"));
    // The first error was looked at through texts() and is gone; the later one was recorded after
    // that look and is listed.
    QCOMPARE(dialogs->unexpected(),
             (QStringList{QStringLiteral("message: Данный герой существует"),
                          QStringLiteral("confirmation: Удалить запись?"), QStringLiteral("error report: Нет связи")}));

    // Four calls before the first check and four after it. Reading calls() looks at every kind at
    // once, and with the queues used up nothing unexpected is left.
    QCOMPARE(dialogs->calls().size(), 8);
    QVERIFY(dialogs->unexpected().isEmpty());
}

QTEST_MAIN(TestScriptedDialogs)
#include "tst_scripteddialogs.moc"
