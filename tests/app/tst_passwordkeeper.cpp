/*
 * Follows a password between a settings file, the keyring behind PasswordStore and the
 * ConnectionSettings in use, with PasswordKeeper in the middle. settle() comes first and
 * reconciles the three, memory() tells what the login should offer, and loginAccepted() keeps or
 * drops what was typed. The tests read the keyring directly as well as asking the keeper, so a
 * wrong answer from one is not hidden by the other. The last test takes the same path through
 * Program::create() and the scripted login.
 */
#include "AppFixture.h"
#include "Configuration.h"
#include "Connection.h"
#include "PasswordKeeper.h"
#include "PasswordStore.h"
#include "Program.h"
#include "ScriptedDialogs.h"
#include "TestCatalogue.h"
#include "unit1.h"
#include "unit2.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Memory = Dialogs::PasswordMemory;
using Outcome = PasswordStore::Outcome;

// The password kept in a real unlocked keyring (the test runs in a desktop session of its own): a
// password in the settings file moves into it, a stored one is taken from it, and the login's check box
// keeps or forgets it.
class PasswordKeeperTest : public QObject {
    Q_OBJECT

private slots:
    void passwordInTheFileMovesToTheKeyring();
    void fileWithAProblemKeepsItsPassword();
    void storedPasswordIsTakenAndOfferedAsRemembered();
    void loginKeepsOrForgetsThePassword_data();
    void loginKeepsOrForgetsThePassword();
    void tickedLoginAtStartKeepsThePassword();

private:
    // A settings file in a fresh folder, with `text`.
    QString settingsFile(const QByteArray& text);

    QTemporaryDir m_folder;
    // Qt Test runs all slots on one object, so the folder is shared between tests; the counter
    // gives each file a name of its own, settings-1.ini, then settings-2.ini.
    int m_files = 0;
};

namespace {

// A server catalogue of its own for each case, so that the cases share nothing in the keyring.
ConnectionSettings serverSettings(const QString& password = {}) {
    static int count = 0;
    ConnectionSettings settings;
    // The static counter goes up before use, so the first call yields catalogue-1.fdb and the
    // second catalogue-2.fdb. The keyring outlives a single test, and with a repeated name an
    // entry left by one case would be found by the next.
    settings.databaseName = QStringLiteral("127.0.0.1/3050:/srv/catalogue-%1.fdb").arg(++count);
    settings.userName = QStringLiteral("EDITOR");
    settings.password = password;
    return settings;
}

} // namespace

QString PasswordKeeperTest::settingsFile(const QByteArray& text) {
    const QString path = m_folder.filePath(QStringLiteral("settings-%1.ini").arg(++m_files));
    QFile file(path);
    // A file that cannot be opened or is written short gives an empty path. On success the QFile
    // destructor closes and flushes the file on the way out, so the caller finds the complete text
    // on disk.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return {};
    return path;
}

// The settings already carry the password, as they would after the file was read. The move must
// take it out of the file and put it into the keyring, yet leave it in the settings, because the
// connection of this run still needs it.
void PasswordKeeperTest::passwordInTheFileMovesToTheKeyring() {
    const QString path = settingsFile("[Database]\nUserName=EDITOR\nPassword=in the file\nRole=\n");
    ConnectionSettings settings = serverSettings(QStringLiteral("in the file"));
    PasswordKeeper keeper;

    QCOMPARE(keeper.settle(path, true, settings),
             QStringLiteral("Пароль перенесён из файла настроек в хранилище паролей."));

    QVERIFY(!Configuration::holdsPassword(path));
    const PasswordStore::Reading stored = PasswordStore::read(settings.databaseName, settings.userName);
    QCOMPARE(stored.outcome, Outcome::Done);
    QCOMPARE(stored.password, QStringLiteral("in the file"));
    QCOMPARE(settings.password, QStringLiteral("in the file"));
    QCOMPARE(keeper.memory(settings.databaseName, settings.userName), Memory::Remembered);
}

void PasswordKeeperTest::fileWithAProblemKeepsItsPassword() {
    const QString path = settingsFile("[Database]\nPassword=in the file\nLoginPrompt=maybe\n");
    ConnectionSettings settings = serverSettings(QStringLiteral("in the file"));
    PasswordKeeper keeper;

    // The second argument is false here, to go with the invalid LoginPrompt value in the file.
    // settle() then leaves the file as it is, writes nothing to the keyring, and returns a note
    // that the password stands there in plain text.
    QVERIFY(keeper.settle(path, false, settings).contains(QStringLiteral("открытым текстом")));

    QVERIFY(Configuration::holdsPassword(path));
    QCOMPARE(PasswordStore::read(settings.databaseName, settings.userName).outcome, Outcome::NotFound);
    QCOMPARE(settings.password, QStringLiteral("in the file"));
}

void PasswordKeeperTest::storedPasswordIsTakenAndOfferedAsRemembered() {
    ConnectionSettings settings = serverSettings();
    // The entry is written directly, not through the keeper. Neither the file nor the settings
    // hold a password, so the value checked below can come from the keyring alone.
    QCOMPARE(PasswordStore::write(settings.databaseName, settings.userName, QStringLiteral("stored")), Outcome::Done);
    PasswordKeeper keeper;

    // An empty return means there is nothing to tell the user; taking a stored password is the
    // ordinary case.
    QCOMPARE(keeper.settle(settingsFile("[Database]\nUserName=EDITOR\n"), true, settings), QString());

    QCOMPARE(settings.password, QStringLiteral("stored"));
    QCOMPARE(keeper.memory(settings.databaseName, settings.userName), Memory::Remembered);
    // Another user on the same catalogue has nothing remembered.
    QCOMPARE(keeper.memory(settings.databaseName, QStringLiteral("READER")), Memory::NotRemembered);
}

void PasswordKeeperTest::loginKeepsOrForgetsThePassword_data() {
    // An empty storedBefore means that nothing is written in advance, and an empty storedAfter
    // that no entry may be left. The tick decides whether an entry remains, and the typed text
    // replaces the stored one unless it is empty.
    QTest::addColumn<QString>("storedBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("storedAfter");
    QTest::newRow("typed and ticked: kept") << QString() << "typed" << true << "typed";
    QTest::newRow("typed over a stored one, ticked: replaced") << "stored"
                                                               << "typed" << true << "typed";
    QTest::newRow("empty box, ticked: the stored one stays") << "stored" << QString() << true << "stored";
    QTest::newRow("unticked: forgotten") << "stored"
                                         << "typed" << false << QString();
    QTest::newRow("typed, not ticked: not kept") << QString() << "typed" << false << QString();
}

void PasswordKeeperTest::loginKeepsOrForgetsThePassword() {
    QFETCH(QString, storedBefore);
    QFETCH(QString, typed);
    QFETCH(bool, remember);
    QFETCH(QString, storedAfter);
    ConnectionSettings settings = serverSettings();
    if (!storedBefore.isEmpty())
        QCOMPARE(PasswordStore::write(settings.databaseName, settings.userName, storedBefore), Outcome::Done);
    PasswordKeeper keeper;
    // This file holds no password, so what memory() answers next depends on storedBefore alone.
    keeper.settle(settingsFile("[Database]\n"), true, settings);
    QCOMPARE(keeper.memory(settings.databaseName, settings.userName),
             storedBefore.isEmpty() ? Memory::NotRemembered : Memory::Remembered);

    QCOMPARE(keeper.loginAccepted(settings.databaseName, {settings.userName, typed, remember}), QString());

    const PasswordStore::Reading stored = PasswordStore::read(settings.databaseName, settings.userName);
    // For "typed and ticked" this expects Done, the text "typed" and Remembered. For "unticked" it
    // expects NotFound, and the reading then carries an empty password, which is why the next
    // comparison holds for both kinds of row.
    QCOMPARE(stored.outcome, storedAfter.isEmpty() ? Outcome::NotFound : Outcome::Done);
    QCOMPARE(stored.password, storedAfter);
    QCOMPARE(keeper.memory(settings.databaseName, settings.userName),
             storedAfter.isEmpty() ? Memory::NotRemembered : Memory::Remembered);
}

// The whole way from the program's login dialog: what it offers, and the password kept once the catalogue
// accepted the login.
void PasswordKeeperTest::tickedLoginAtStartKeepsThePassword() {
    const TestCatalogue catalogue(false);
    ConnectionSettings settings = catalogue.settings();
    settings.loginPrompt = true;
    PasswordKeeper keeper;
    keeper.settle(settingsFile("[Database]\n"), true, settings);
    ScriptedDialogs::Scope dialogs;
    // The answer has to be queued before Program::create(), which asks for the login. The final
    // true is the ticked box.
    dialogs->loginAnswers.enqueue(
        Connection::LoginAnswer{settings.userName, QStringLiteral("typed at the login"), true});

    Program::create(settings, &keeper);
    AppFixture::showMainWindow();

    QVERIFY(DataModule2->IBDatabase1->isOpen());
    QCOMPARE(dialogs->calls().first().kind, ScriptedDialogs::Kind::Login);
    // This is what the dialog was told when it opened. Nothing was stored at that point, so the
    // box was offered unticked, and the tick came from the answer.
    QCOMPARE(dialogs->calls().first().passwordMemory, Memory::NotRemembered);
    const PasswordStore::Reading stored = PasswordStore::read(settings.databaseName, settings.userName);
    QCOMPARE(stored.outcome, Outcome::Done);
    QCOMPARE(stored.password, QStringLiteral("typed at the login"));
    QCOMPARE(keeper.memory(settings.databaseName, settings.userName), Memory::Remembered);
    // The program was given the keeper's address, so it is taken down before the keeper, the
    // dialogs and the catalogue go out of scope.
    Program::destroy();
}

QTEST_MAIN(PasswordKeeperTest)
#include "tst_passwordkeeper.moc"
