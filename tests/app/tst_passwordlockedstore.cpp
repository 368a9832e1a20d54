/*
 * Runs PasswordKeeper against a keyring that answers but cannot be unlocked. Reading such a store
 * looks the same as finding no entry, so the refusal comes to light when something is to be
 * written: in settle() for a password from the file, in loginAccepted() for a typed one. Both
 * return a text for the user, and the tests check that text along with what is left in the file
 * and the store.
 */
#include "Configuration.h"
#include "PasswordKeeper.h"
#include "PasswordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Memory = Dialogs::PasswordMemory;
using Outcome = PasswordStore::Outcome;

// A keyring that runs but stays locked, with nobody there to unlock it (the test runs in a session of its
// own without a display): it keeps nothing, and the program says so instead of keeping the password
// anywhere else.
class PasswordLockedStoreTest : public QObject {
    Q_OBJECT

private slots:
    void passwordInTheFileStaysThereAndTheStatusLineSaysWhy();
    void typedPasswordIsNotRemembered();
};

namespace {

ConnectionSettings serverSettings(const QString& password) {
    ConnectionSettings settings;
    // One fixed name serves both tests, since nothing gets stored that could carry over.
    settings.databaseName = QStringLiteral("127.0.0.1/3050:/srv/catalogue.fdb");
    settings.userName = QStringLiteral("EDITOR");
    settings.password = password;
    return settings;
}

} // namespace

void PasswordLockedStoreTest::passwordInTheFileStaysThereAndTheStatusLineSaysWhy() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("superheroes.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[Database]\nPassword=in the file\n") > 0);
    // Closing flushes the text to disk, so that settle() and holdsPassword() can read it through
    // the path.
    file.close();
    ConnectionSettings settings = serverSettings(QStringLiteral("in the file"));
    PasswordKeeper keeper;

    const QString note = keeper.settle(path, true, settings);

    // The note has to say two things: that the password stands in the file in plain text, and that
    // the store is closed.
    QVERIFY2(note.contains(QStringLiteral("открытым текстом")) && note.contains(QStringLiteral("закрыто")),
             qPrintable(note));
    QVERIFY(Configuration::holdsPassword(path));
    QCOMPARE(settings.password, QStringLiteral("in the file"));
}

void PasswordLockedStoreTest::typedPasswordIsNotRemembered() {
    ConnectionSettings settings = serverSettings(QString());
    // The outcome is NotFound and not NoStore. The keeper therefore answers NotRemembered below
    // instead of Unavailable, and the login would still offer its check box.
    QCOMPARE(PasswordStore::read(settings.databaseName, settings.userName).outcome, Outcome::NotFound);
    PasswordKeeper keeper;
    const QTemporaryDir folder;
    // The path names a file that does not exist. The last check makes sure that neither call
    // creates it to hold the password.
    keeper.settle(folder.filePath(QStringLiteral("superheroes.ini")), true, settings);
    QCOMPARE(keeper.memory(settings.databaseName, settings.userName), Memory::NotRemembered);

    QCOMPARE(keeper.loginAccepted(settings.databaseName, {settings.userName, QStringLiteral("typed"), true}),
             QStringLiteral("Пароль не запомнен: хранилище паролей закрыто."));

    QCOMPARE(PasswordStore::read(settings.databaseName, settings.userName).outcome, Outcome::NotFound);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("superheroes.ini"))));
}

QTEST_MAIN(PasswordLockedStoreTest)
#include "tst_passwordlockedstore.moc"
