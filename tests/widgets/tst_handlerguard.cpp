/*
 * Tests the wrapper that lets a signal handler throw. guarded() must turn an exception into one
 * error dialog that carries its text, pass signal arguments through and stay silent when nothing
 * is thrown; reportErrorText() must end that text with a full stop where its rule asks for one.
 * The handler tests first open a ScriptedDialogs::Scope, which puts recording dialogs in place of
 * the real ones while it lives, and then read what it recorded.
 */
#include "DatabaseError.h"
#include "HandlerGuard.h"
#include "ScriptedDialogs.h"

#include <QPushButton>
#include <QTest>

class TestHandlerGuard : public QObject {
    Q_OBJECT
private slots:
    void fullStopRule_data();
    void fullStopRule();
    void errorEndsHandlerAndIsReported();
    void otherExceptionsAreReportedByTheirText();
    void handlerWithoutErrorReportsNothing();
    void signalArgumentsReachTheHandler();
};

// The last character alone decides: a full stop is added when it sorts after '.', code 0x2E. So
// ')' (0x29) and '-' (0x2D) leave the text as it is, while '/' (0x2F), ':' (0x3A), digits and
// letters get one.
void TestHandlerGuard::fullStopRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reported");
    QTest::newRow("letter") << "Empty SQL Statement"
                            << "Empty SQL Statement.";
    QTest::newRow("full stop") << "abc."
                               << "abc.";
    QTest::newRow("closing parenthesis sorts before") << "x)"
                                                      << "x)";
    QTest::newRow("quote sorts before") << "name 'x'"
                                        << "name 'x'";
    QTest::newRow("comma sorts before") << "a,"
                                        << "a,";
    QTest::newRow("hyphen sorts before") << "a-"
                                         << "a-";
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("digit") << "code 335544321"
                           << "code 335544321.";
    QTest::newRow("colon") << "reason:"
                           << "reason:.";
    QTest::newRow("question mark") << "why?"
                                   << "why?.";
    QTest::newRow("cyrillic") << "Ошибка"
                              << "Ошибка.";
    QTest::newRow("ends in blank") << "text "
                                   << "text ";
    QTest::newRow("ends in line break") << "line\n"
                                        << "line\n";
    // No last character to compare, so nothing is added.
    QTest::newRow("empty") << ""
                           << "";
}

void TestHandlerGuard::fullStopRule() {
    QFETCH(QString, text);
    QFETCH(QString, reported);
    QCOMPARE(reportErrorText(text), reported);
}

void TestHandlerGuard::errorEndsHandlerAndIsReported() {
    ScriptedDialogs::Scope dialogs;
    QPushButton button;
    QStringList steps;
    bool fail = true;
    // steps and fail are captured by reference, so changing fail later alters what the next click
    // does without a new connection.
    connect(&button, &QPushButton::clicked, &button, guarded([&] {
        steps << QStringLiteral("before");
        if (fail)
            throw DatabaseError(QStringLiteral("Empty SQL Statement"));
        steps << QStringLiteral("after");
    }));

    button.click();

    QCOMPARE(steps, QStringList{QStringLiteral("before")});
    QCOMPARE(dialogs->calls().size(), 1);
    QCOMPARE(dialogs->calls().at(0).kind, ScriptedDialogs::Kind::Error);
    QCOMPARE(dialogs->calls().at(0).text, QStringLiteral("Empty SQL Statement."));

    // The window goes on working: the next click runs the handler again.
    fail = false;
    button.click();
    QCOMPARE(steps, (QStringList{"before", "before", "after"}));
    // Still the one report of the first click; the second ran to its end and added none.
    QCOMPARE(dialogs->calls().size(), 1);
}

void TestHandlerGuard::otherExceptionsAreReportedByTheirText() {
    ScriptedDialogs::Scope dialogs;
    guarded([] { throw std::runtime_error("Не удалось открыть файл"); })();
    // This text ends in ')', which sorts before '.', so it is reported unchanged, while the one
    // above gains a full stop.
    guarded([] { throw std::out_of_range("index (3)"); })();
    QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Error),
             (QStringList{QStringLiteral("Не удалось открыть файл."), QStringLiteral("index (3)")}));
}

void TestHandlerGuard::handlerWithoutErrorReportsNothing() {
    ScriptedDialogs::Scope dialogs;
    int runs = 0;
    guarded([&] { ++runs; })();
    QCOMPARE(runs, 1);
    QVERIFY(dialogs->calls().isEmpty());
}

void TestHandlerGuard::signalArgumentsReachTheHandler() {
    ScriptedDialogs::Scope dialogs;
    QPushButton button;
    button.setCheckable(true);
    QList<bool> received;
    // The button has to be checkable, as a plain one sends false with each click. From unchecked,
    // two clicks send true, then false.
    connect(&button, &QPushButton::clicked, &button, guarded([&](bool checked) { received << checked; }));
    button.click();
    button.click();
    QCOMPARE(received, (QList<bool>{true, false}));
}

QTEST_MAIN(TestHandlerGuard)
#include "tst_handlerguard.moc"
