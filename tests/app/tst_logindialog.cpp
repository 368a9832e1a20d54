/*
 * Drives a real LoginDialog window with simulated keys and mouse clicks, then reads its widgets
 * and accessors back. Two of the tests are table driven: Qt Test calls the slot with the _data
 * suffix first, then the slot of the same name once per row, where QFETCH picks the columns up by
 * name. Each test builds its own dialog, so no state passes from one to the next.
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
    void rememberPasswordFollowsTheSecretStore_data();
    void rememberPasswordFollowsTheSecretStore();
};

void LoginDialogTest::passwordEchoesAsterisks() {
    LoginDialog dialog(QStringLiteral("/tmp/catalogue.fdb"), QStringLiteral("sysdba"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTest::keyClicks(dialog.ui.Password, QStringLiteral("masterkey"));

    QCOMPARE(dialog.ui.Password->echoMode(), QLineEdit::Password);
    // The nine letters of masterkey come out as nine asterisks, while password() below still
    // returns the typed text. In Qt the masking character depends on the widget style, and many
    // styles draw a bullet, so the mark itself is checked as well as the echo mode.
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
    // QApplication::focusWidget() is null until a window of the application is active, so being
    // exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
}

void LoginDialogTest::rememberPasswordFollowsTheSecretStore_data() {
    QTest::addColumn<Dialogs::PasswordMemory>("memory");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("offered");
    QTest::newRow("remembered") << Dialogs::PasswordMemory::Remembered << true << true;
    QTest::newRow("not remembered") << Dialogs::PasswordMemory::NotRemembered << false << true;
    QTest::newRow("no secret store") << Dialogs::PasswordMemory::Unavailable << false << false;
}

// The box is ticked when a password is kept; with no store to keep one it is not offered, and a click
// on it asks for nothing.
void LoginDialogTest::rememberPasswordFollowsTheSecretStore() {
    QFETCH(Dialogs::PasswordMemory, memory);
    QFETCH(bool, ticked);
    QFETCH(bool, offered);
    LoginDialog dialog(QStringLiteral("127.0.0.1/3050:/srv/catalogue.fdb"), QStringLiteral("sysdba"), memory);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.ui.RememberPassword->text(), QStringLiteral("Запомнить пароль"));
    QCOMPARE(dialog.ui.RememberPassword->isChecked(), ticked);
    QCOMPARE(dialog.ui.RememberPassword->isEnabled(), offered);
    QCOMPARE(dialog.rememberPassword(), ticked);

    QTest::mouseClick(dialog.ui.RememberPassword, Qt::LeftButton);

    // Qt ignores clicks on a disabled box, hence the offered term. A remembered password goes from
    // ticked to unticked, one not remembered from unticked to ticked, and without a store the
    // answer stays false.
    QCOMPARE(dialog.rememberPassword(), offered && !ticked);
}

QTEST_MAIN(LoginDialogTest)
#include "tst_logindialog.moc"
