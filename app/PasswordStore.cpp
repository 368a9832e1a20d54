/*
 * Each operation makes a QtKeychain job on its own stack, runs it to its end under a key built
 * from user and database, and turns the job's error into an Outcome. No state is kept between
 * calls. Timers and other events are still handled during the wait, so other code can run before a
 * call returns.
 */
#include "PasswordStore.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString service = QStringLiteral("superheroes");

// User "ann" on "/d/c.fdb" gives "ann@/d/c.fdb"; under a changed format, entries already stored
// would no longer be found.
QString entryKey(const QString& databaseName, const QString& userName) {
    return userName + u'@' + databaseName;
}

// QtKeychain's Secret Service backend answers OtherError when there is no session bus or no service on
// it, AccessDenied when a write finds the collection locked, and EntryNotFound when a read does.
PasswordStore::Outcome outcomeOf(const QKeychain::Job& job) {
    switch (job.error()) {
    case QKeychain::NoError:
        return PasswordStore::Outcome::Done;
    case QKeychain::EntryNotFound:
        return PasswordStore::Outcome::NotFound;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return PasswordStore::Outcome::Locked;
    default:
        return PasswordStore::Outcome::NoStore;
    }
}

void runToEnd(QKeychain::Job& job, const QString& key) {
    // The job lives on the caller's stack and its error is read after the loop, so it must not
    // delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Clicks and keys are held back until the loop ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

PasswordStore::Reading PasswordStore::read(const QString& databaseName, const QString& userName) {
    QKeychain::ReadPasswordJob job(service);
    runToEnd(job, entryKey(databaseName, userName));
    const Outcome outcome = outcomeOf(job);
    return {outcome, outcome == Outcome::Done ? job.textData() : QString()};
}

PasswordStore::Outcome PasswordStore::write(const QString& databaseName, const QString& userName,
                                            const QString& password) {
    QKeychain::WritePasswordJob job(service);
    job.setTextData(password);
    runToEnd(job, entryKey(databaseName, userName));
    return outcomeOf(job);
}

PasswordStore::Outcome PasswordStore::remove(const QString& databaseName, const QString& userName) {
    QKeychain::DeletePasswordJob job(service);
    runToEnd(job, entryKey(databaseName, userName));
    const Outcome outcome = outcomeOf(job);
    // A missing entry is already the state asked for.
    return outcome == Outcome::NotFound ? Outcome::Done : outcome;
}
