/*
 * Builds the login dialog on its own, without the rest of the program, and checks how it treats
 * typed text and which box takes the focus once its window is active.
 */
#include "LoginDialog.h"

#include <QApplication>
#include <QTest>

class LoginDialogTest : public QObject {
    Q_OBJECT
private slots:
    void passwordEchoesAsterisks();
    void focusGoesToThePasswordWhenAUserNameIsSet_data();
    void focusGoesToThePasswordWhenAUserNameIsSet();
};

void LoginDialogTest::passwordEchoesAsterisks() {
    LoginDialog dialog(QStringLiteral("/tmp/catalogue.fdb"), QStringLiteral("sysdba"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTest::keyClicks(dialog.ui.Password, QStringLiteral("masterkey"));

    QCOMPARE(dialog.ui.Password->echoMode(), QLineEdit::Password);
    // The style chooses the mask character, so the echo mode alone does not prove asterisks: the
    // nine letters of masterkey must show as nine of them.
    QCOMPARE(dialog.ui.Password->displayText(), QStringLiteral("*********"));
    QCOMPARE(dialog.password(), QStringLiteral("masterkey"));
    QCOMPARE(dialog.ui.Password->maxLength(), 31);
    QCOMPARE(dialog.ui.UserName->maxLength(), 31);
    // The user name box shows what it holds.
    QCOMPARE(dialog.ui.UserName->displayText(), QStringLiteral("sysdba"));
}

void LoginDialogTest::focusGoesToThePasswordWhenAUserNameIsSet_data() {
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("focused");
    QTest::newRow("user name set") << QStringLiteral("sysdba") << QStringLiteral("Password");
    QTest::newRow("no user name") << QString() << QStringLiteral("UserName");
}

void LoginDialogTest::focusGoesToThePasswordWhenAUserNameIsSet() {
    QFETCH(QString, userName);
    QFETCH(QString, focused);
    LoginDialog dialog(QStringLiteral("/tmp/catalogue.fdb"), userName);
    dialog.show();
    // Being exposed is not enough here: focusWidget() returns null while no widget of the
    // application has the focus, and the next line dereferences it.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
}

QTEST_MAIN(LoginDialogTest)
#include "tst_logindialog.moc"
