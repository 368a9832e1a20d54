#include "Configuration.h"
#include "PasswordKeeper.h"
#include "PasswordStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Memory = Dialogs::PasswordMemory;
using Outcome = PasswordStore::Outcome;

// With no keyring (no session bus, as on a headless machine or under a bare window manager) nothing
// keeps a password: one in the settings file is used and left there, with a word on the status line; one
// typed at the login lasts for the run.
class PasswordWithoutStoreTest : public QObject {
    Q_OBJECT

private slots:
    void passwordInTheFileIsUsedAndLeftInPlace();
    void typedPasswordIsKeptNowhere();
};

namespace {

ConnectionSettings serverSettings(const QString& password) {
    ConnectionSettings settings;
    settings.databaseName = QStringLiteral("127.0.0.1/3050:/srv/catalogue.fdb");
    settings.userName = QStringLiteral("EDITOR");
    settings.password = password;
    return settings;
}

} // namespace

void PasswordWithoutStoreTest::passwordInTheFileIsUsedAndLeftInPlace() {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("superheroes.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("[Database]\nPassword=in the file\n") > 0);
    file.close();
    ConnectionSettings settings = serverSettings(QStringLiteral("in the file"));
    PasswordKeeper keeper;

    const QString note = keeper.settle(path, true, settings);

    QVERIFY2(note.contains(QStringLiteral("открытым текстом")) && note.contains(path), qPrintable(note));
    QVERIFY(Configuration::holdsPassword(path));
    QCOMPARE(settings.password, QStringLiteral("in the file"));
    QCOMPARE(keeper.memory(settings.databaseName, settings.userName), Memory::Unavailable);
}

void PasswordWithoutStoreTest::typedPasswordIsKeptNowhere() {
    ConnectionSettings settings = serverSettings(QString());
    QCOMPARE(PasswordStore::read(settings.databaseName, settings.userName).outcome, Outcome::NoStore);
    QCOMPARE(PasswordStore::write(settings.databaseName, settings.userName, QStringLiteral("typed")), Outcome::NoStore);
    const QTemporaryDir folder;
    PasswordKeeper keeper;
    keeper.settle(folder.filePath(QStringLiteral("superheroes.ini")), true, settings);

    QCOMPARE(keeper.loginAccepted(settings.databaseName, {settings.userName, QStringLiteral("typed"), true}),
             QString());

    QCOMPARE(keeper.memory(settings.databaseName, settings.userName), Memory::Unavailable);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("superheroes.ini"))));
}

QTEST_MAIN(PasswordWithoutStoreTest)
#include "tst_passwordwithoutstore.moc"
