// Several users on one server at once: client processes that each run statements through the
// program's data layer as "Выполнить запрос" does (the statement, then commit-retaining), on one
// hero that all of them change and on a hero of their own, with the program's lock timeout.
// Afterwards every statement that reported success is looked for in the database.
//
//     bench_load [--clients 8] [--statements 200] [--lock-timeout 5] [--buffered-writes]
//
// The server is the one scripts/start-test-server.sh starts: its CATALOGUE_TEST_SERVER_* settings
// are read from the environment (the password only from there). A fresh catalogue is created in the
// server's folder for the run, with forced writes as the program's own catalogue has them (every
// commit waits for the disk) unless --buffered-writes asks for commits that do not. One client alone
// runs first, as the yardstick for the many.

#include "CatalogueCreator.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "Query.h"
#include "Transaction.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <firebird/Interface.h>
#include <memory>
#include <vector>

namespace {

// The same executable plays two parts. As the parent, main creates the catalogue and calls
// runRound twice; each round commits its heroes, starts this program again once per client and
// holds all of them at a "ready"/"go" handshake so that they begin together. As a client,
// runClient works through its statements and reports each outcome as text on standard output,
// which parseReport turns back into counts. The parent then compares those counts with what a new
// session reads from the database. The line format is shared by runClient and parseReport, so the
// two must change together.
const char* const clientOption = "--client";
// The date on which the round's heroes start. Day and month are both 1, so it reads the same
// whichever of them comes first.
const QString firstAppearance = QStringLiteral("01.01.2000");

// What one client did: the nicknames of its inserts that succeeded and that failed, how many of its
// updates of the shared and of its own hero succeeded, its errors by kind, and its slowest statement.
struct ClientReport {
    QStringList inserted;
    // Each failed insert is also counted in conflicts or otherErrors, so this list must not be
    // added to the totals again.
    QStringList notInserted;
    int sharedUpdates = 0;
    int ownUpdates = 0;
    int conflicts = 0;
    // The part of conflicts that came from updates of the shared hero, not a count beside it.
    int sharedConflicts = 0;
    int otherErrors = 0;
    QStringList otherErrorTexts;
    qint64 slowestMs = 0;
    // Becomes true only when the closing "T" line has been read, which tells a complete report
    // from one that was cut off.
    bool finished = false;
};

// One matching code out of the four is enough. Whatever else a statement fails with is reported as
// "E" and ends up in otherErrors.
bool isConflict(const DatabaseError& error) {
    for (const qint64 code : {isc_lock_timeout, isc_lock_conflict, isc_update_conflict, isc_deadlock}) {
        if (error.hasCode(code))
            return true;
    }
    return false;
}

// Used by the parent and by the clients alike. A client process inherits the parent's environment,
// so the user name and password reach it from there and never appear among its arguments.
ConnectionSettings serverSettings(const QString& databaseName, int lockTimeout) {
    ConnectionSettings settings;
    settings.databaseName = databaseName;
    settings.userName = qEnvironmentVariable("CATALOGUE_TEST_SERVER_USER", QStringLiteral("SYSDBA"));
    settings.password = qEnvironmentVariable("CATALOGUE_TEST_SERVER_PASSWORD");
    settings.loginPrompt = false;
    settings.lockTimeout = lockTimeout;
    return settings;
}

// One client process: waits for "go" on its input, runs its statements and prints what happened,
// one line a statement ("I <nickname>", "i <nickname>", "S", "O", "C <kind>", "E <kind> <text>")
// and "T <slowest ms>" at the end.
int runClient(const QStringList& arguments) {
    // The positions follow the argument list built in runRound: 0 is the program, 1 the client
    // option, and the six values start at 2.
    const QString databaseName = arguments.at(2);
    const int client = arguments.at(3).toInt();
    const int statements = arguments.at(4).toInt();
    const QString sharedHero = arguments.at(5);
    const QString ownHero = arguments.at(6);
    const int lockTimeout = arguments.at(7).toInt();
    QTextStream out(stdout);

    Connection connection;
    connection.setSettings(serverSettings(databaseName, lockTimeout));
    Transaction transaction(&connection);
    Query runner(&transaction);
    try {
        // Done before "ready", so that this work stays outside the measured time. A client that
        // fails here leaves only its "E connect" line: it counts as one other error and, having no
        // "T" line, also as hung.
        transaction.start();
    } catch (const DatabaseError& error) {
        out << "E connect " << error.text().replace(u'\n', u' ') << Qt::endl;
        return 1;
    }
    // Qt::endl flushes, which '\n' alone would not do. The parent waits for this line before it
    // sends "go", so an unflushed one would hold up the round.
    out << "ready" << Qt::endl;
    QTextStream in(stdin);
    // If the parent closes the input without a word, readLine returns a null string and the client
    // leaves without running anything.
    if (in.readLine() != QStringLiteral("go"))
        return 1;

    qint64 slowest = 0;
    for (int i = 0; i < statements; ++i) {
        QString kind;
        QString nickname;
        QString sql;
        // Each group of four is an insert, a shared update, an own update and another shared
        // update. With 200 statements that makes 50 inserts, 100 updates of the shared hero and 50
        // of the client's own.
        switch (i % 4) {
        case 0:
            kind = QStringLiteral("I");
            // Client number and statement index make the nickname unique within the catalogue, so
            // each insert can be looked up by itself afterwards, for example "Нагрузка-203-8" for
            // the ninth statement of client 203.
            nickname = QStringLiteral("Нагрузка-%1-%2").arg(client).arg(i);
            sql = QStringLiteral("insert into hero (key_hero, fio, nic) values (gen_id(n_hero,1), 'Нагрузка', '%1')")
                      .arg(nickname);
            break;
        case 2:
            kind = QStringLiteral("O");
            // Adding one day makes the date a counter: after n stored updates it lies n days past
            // its start, and daysSinceStart reads that back.
            sql = QStringLiteral("update hero set data_p = dateadd(1 day to data_p) where key_hero = %1").arg(ownHero);
            break;
        default:
            kind = QStringLiteral("S");
            sql =
                QStringLiteral("update hero set data_p = dateadd(1 day to data_p) where key_hero = %1").arg(sharedHero);
            break;
        }
        QElapsedTimer took;
        took.start();
        try {
            runner.setSql(sql);
            runner.execSql();
            // Inside the try and ahead of the success line, so a statement whose commit fails is
            // reported as failed. Retaining keeps the transaction going for the next pass, which
            // is why the loop never starts it again.
            transaction.commitRetaining();
            out << kind << (nickname.isEmpty() ? QString() : u' ' + nickname) << '\n';
        } catch (const DatabaseError& error) {
            // Only the first line of the error is kept, because the report is read line by line
            // and a second line could be taken for another outcome.
            const QString line = error.text().section(u'\n', 0, 0);
            if (kind == QStringLiteral("I"))
                out << "i " << nickname << '\n';
            // The kind follows the letter, as in "C S ...", and that is how parseReport picks out
            // the conflicts on the shared hero. A failed insert prints this line as well as its
            // "i" line.
            out << (isConflict(error) ? "C " : "E ") << kind << ' ' << line << '\n';
        }
        // Taken for failures too, so the time a statement spent waiting for a lock before giving
        // up is included, as is the commit.
        slowest = std::max(slowest, took.elapsed());
    }
    out << "T " << slowest << Qt::endl;
    return 0;
}

// Lines are told apart by their first characters, with case mattering: "I " is a stored insert, "i
// " a failed one. "ready" and the empty piece after the last newline match nothing and are passed
// over.
ClientReport parseReport(const QByteArray& output) {
    ClientReport report;
    for (const QByteArray& raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QStringLiteral("I ")))
            report.inserted << line.mid(2);
        else if (line.startsWith(QStringLiteral("i ")))
            report.notInserted << line.mid(2);
        else if (line == QStringLiteral("S"))
            ++report.sharedUpdates;
        else if (line == QStringLiteral("O"))
            ++report.ownUpdates;
        else if (line.startsWith(QStringLiteral("C "))) {
            ++report.conflicts;
            report.sharedConflicts += line.startsWith(QStringLiteral("C S ")) ? 1 : 0;
        } else if (line.startsWith(QStringLiteral("E "))) {
            ++report.otherErrors;
            report.otherErrorTexts << line.mid(2);
        } else if (line.startsWith(QStringLiteral("T "))) {
            report.slowestMs = line.mid(2).toLongLong();
            report.finished = true;
        }
    }
    return report;
}

// A session of the bench's own, to set the catalogue up and to look at it afterwards.
struct Session {
    // The transaction is given the address of connection, so connection has to stay declared
    // before it: members are built in that order and destroyed in reverse.
    explicit Session(const ConnectionSettings& settings) : transaction(&connection) {
        connection.setSettings(settings);
    }
    void run(const QString& sql) {
        Query statement(&transaction);
        statement.setSql(sql);
        statement.execSql();
    }
    // Returns the first column of every row as text. Callers take value(0), which is an empty
    // string when no row matched.
    QStringList column(const QString& sql) {
        Query query(&transaction);
        query.setSql(sql);
        query.open();
        query.fetchAll();
        QStringList values;
        for (int row = 0; row < query.rowCount(); ++row)
            values << query.displayText(row, 0);
        return values;
    }
    Connection connection;
    Transaction transaction;
};

// The figures of one round, summed over its clients; slowestMs is the largest of theirs instead.
struct RoundResult {
    int clients = 0;
    int statements = 0;
    double seconds = 0;
    int succeeded = 0;
    int conflicts = 0;
    int sharedConflicts = 0;
    int otherErrors = 0;
    // Changes reported as successful that the database does not hold.
    int lost = 0;
    // Changes the database holds although no client reported them as successful.
    int phantom = 0;
    // Clients whose report has no closing line, whatever the reason.
    int hung = 0;
    qint64 slowestMs = 0;
    QStringList notes;
};

// The number of one-day updates the hero has received. If the hero is not found, the empty text
// converts to 0, and all its reported updates then count as lost.
int daysSinceStart(Session& session, const QString& hero) {
    return session
        .column(QStringLiteral("select datediff(day from cast('%1' as date) to data_p) from hero where key_hero = %2")
                    .arg(firstAppearance, hero))
        .value(0)
        .toInt();
}

// Runs `clients` client processes at once, each `statements` statements long, on heroes made for
// the round, and checks the database against what they reported.
RoundResult runRound(const QString& databaseName, int clients, int statements, int lockTimeout, int round) {
    // The round number goes into the heroes' nicknames and the client numbers, which keeps the
    // rounds apart in the one catalogue they share.
    const ConnectionSettings settings = serverSettings(databaseName, lockTimeout);
    Session setup(settings);
    const QString tag = QStringLiteral("Раунд-%1").arg(round);
    // The heroes need a date from the start: adding a day to null gives null, and the updates
    // could not be counted.
    setup.run(QStringLiteral("insert into hero (key_hero, fio, nic, data_p) values (gen_id(n_hero,1), '%1', "
                             "'%1-общий', '%2')")
                  .arg(tag, firstAppearance));
    for (int client = 0; client < clients; ++client)
        setup.run(QStringLiteral("insert into hero (key_hero, fio, nic, data_p) values (gen_id(n_hero,1), '%1', "
                                 "'%1-свой-%2', '%3')")
                      .arg(tag)
                      .arg(client)
                      .arg(firstAppearance));
    // The clients work over connections of their own and can see these heroes only once they are
    // committed.
    setup.transaction.commit();
    const QString sharedHero =
        setup.column(QStringLiteral("select key_hero from hero where nic = '%1-общий'").arg(tag)).value(0);
    QStringList ownHeroes;
    for (int client = 0; client < clients; ++client)
        ownHeroes << setup
                         .column(
                             QStringLiteral("select key_hero from hero where nic = '%1-свой-%2'").arg(tag).arg(client))
                         .value(0);
    // Ends the transaction that the key lookups ran in before any client starts.
    setup.transaction.commit();

    std::vector<std::unique_ptr<QProcess>> processes;
    for (int client = 0; client < clients; ++client) {
        auto process = std::make_unique<QProcess>();
        // Standard error goes straight through to the parent's own, leaving standard output to the
        // report alone.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Seven arguments, which with the program name make the argc of 8 that main tests for.
        // Clients are numbered round * 100 + client: 100 in the first round, 200 to 207 for eight
        // clients in the second.
        process->start(QCoreApplication::applicationFilePath(),
                       {QString::fromLatin1(clientOption), databaseName, QString::number(round * 100 + client),
                        QString::number(statements), sharedHero, ownHeroes[client], QString::number(lockTimeout)});
        processes.push_back(std::move(process));
    }
    std::vector<QByteArray> outputs(clients);
    for (int client = 0; client < clients; ++client) {
        QProcess& process = *processes[client];
        // Whatever arrives here is kept, since it is the beginning of the client's report. The
        // wait also ends when the client has exited or stays silent for 60 seconds; the round then
        // goes on, and the report shows what became of that client.
        while (!outputs[client].contains("ready\n") && process.state() != QProcess::NotRunning &&
               process.waitForReadyRead(60000))
            outputs[client] += process.readAllStandardOutput();
    }
    // Started only after the wait for every client, so launching the processes and connecting are
    // not part of the throughput.
    QElapsedTimer wall;
    wall.start();
    // Written out at once: QProcess would otherwise hold a client's input until that client is waited on,
    // and the clients would run one after the other.
    for (auto& process : processes) {
        process->write("go\n");
        process->waitForBytesWritten(10000);
    }

    // No statement may wait longer than the lock timeout; a client still running long after that hung.
    const QDeadlineTimer deadline(std::max(120000, statements * (lockTimeout + 2) * 1000));
    RoundResult result;
    result.clients = clients;
    for (int client = 0; client < clients; ++client) {
        QProcess& process = *processes[client];
        // At least 1 ms is passed even after the deadline, so that a client which has just ended
        // can still be noticed. For a process already known to have ended the call returns false,
        // and the kill then does nothing.
        if (!process.waitForFinished(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            process.kill();
            process.waitForFinished();
        }
    }
    result.seconds = wall.nsecsElapsed() / 1e9;

    // A new session opened after the clients have ended, so the comparison rests on what they left
    // in the database.
    Session check(settings);
    int sharedExpected = 0;
    for (int client = 0; client < clients; ++client) {
        // Adds the rest of the output to what was read while waiting for "ready"; only the two
        // together make the full report.
        outputs[client] += processes[client]->readAllStandardOutput();
        const ClientReport report = parseReport(outputs[client]);
        // Killed at the deadline, or ended without its last line.
        if (!report.finished)
            ++result.hung;
        const int succeeded = report.inserted.size() + report.sharedUpdates + report.ownUpdates;
        // Every statement that ran gives exactly one success, "C" or "E" line, so these three add
        // up without counting a failed insert twice.
        result.statements += succeeded + report.conflicts + report.otherErrors;
        result.succeeded += succeeded;
        result.conflicts += report.conflicts;
        result.sharedConflicts += report.sharedConflicts;
        result.otherErrors += report.otherErrors;
        result.notes += report.otherErrorTexts;
        result.slowestMs = std::max(result.slowestMs, report.slowestMs);
        sharedExpected += report.sharedUpdates;

        // The dash after the number keeps one client's prefix from matching a longer number.
        const QStringList nicknames = check.column(
            QStringLiteral("select nic from hero where nic starting with 'Нагрузка-%1-'").arg(round * 100 + client));
        const QSet<QString> stored(nicknames.cbegin(), nicknames.cend());
        for (const QString& nickname : report.inserted)
            result.lost += stored.contains(nickname) ? 0 : 1;
        for (const QString& nickname : report.notInserted)
            result.phantom += stored.contains(nickname) ? 1 : 0;
        const int ownDays = daysSinceStart(check, ownHeroes[client]);
        // If 50 updates were reported and the date moved 48 days, 2 are lost; if it moved 51, 1 is
        // a phantom. At most one of the two sums grows.
        result.lost += std::max(0, report.ownUpdates - ownDays);
        result.phantom += std::max(0, ownDays - report.ownUpdates);
    }
    // All clients change this hero, so its date can only be compared with the sum of their
    // reports, after the loop.
    const int sharedDays = daysSinceStart(check, sharedHero);
    result.lost += std::max(0, sharedExpected - sharedDays);
    result.phantom += std::max(0, sharedDays - sharedExpected);
    // One audit record is expected for each successful update of the shared hero. A difference is
    // printed as a note and leaves lost, phantom and the exit code alone.
    const int audited = check
                            .column(QStringLiteral("select count(*) from audit where tablica = 'hero' and "
                                                   "key_zapisi = %1 and deystvie = 'Изменение'")
                                        .arg(sharedHero))
                            .value(0)
                            .toInt();
    if (audited != sharedExpected)
        result.notes << QStringLiteral("audit trail holds %1 changes of the shared hero, %2 reported")
                            .arg(audited)
                            .arg(sharedExpected);
    return result;
}

void print(QTextStream& out, const char* name, const RoundResult& round) {
    // The rate counts failed statements as well: 1600 statements in 20 seconds print as 80.0
    // statements/s, however many of them were conflicts.
    out << name << ": " << round.clients << " client(s), " << round.statements << " statements in "
        << QString::number(round.seconds, 'f', 2) << " s: " << QString::number(round.statements / round.seconds, 'f', 1)
        << " statements/s\n"
        << "  succeeded " << round.succeeded << ", conflicts " << round.conflicts << " (" << round.sharedConflicts
        << " on the shared hero), other errors " << round.otherErrors << ", lost " << round.lost
        << ", failed but stored " << round.phantom << ", hung " << round.hung << ", slowest statement "
        << round.slowestMs << " ms\n";
    for (const QString& note : round.notes)
        out << "  " << note << '\n';
    out.flush();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // Must come before the parser, which does not know the client option and would end the process
    // with an error.
    if (argc == 8 && qstrcmp(argv[1], clientOption) == 0)
        return runClient(QCoreApplication::arguments());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Several clients changing one server's catalogue at once."));
    parser.addHelpOption();
    const QCommandLineOption clientsOption(QStringLiteral("clients"), QStringLiteral("Client processes."),
                                           QStringLiteral("count"), QStringLiteral("8"));
    const QCommandLineOption statementsOption(QStringLiteral("statements"),
                                              QStringLiteral("Statements each client runs."), QStringLiteral("count"),
                                              QStringLiteral("200"));
    const QCommandLineOption lockTimeoutOption(QStringLiteral("lock-timeout"),
                                               QStringLiteral("Seconds a statement waits for a locked record."),
                                               QStringLiteral("seconds"), QStringLiteral("5"));
    const QCommandLineOption bufferedOption(QStringLiteral("buffered-writes"),
                                            QStringLiteral("Commits that do not wait for the disk."));
    parser.addOptions({clientsOption, statementsOption, lockTimeoutOption, bufferedOption});
    parser.process(application);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QString host = qEnvironmentVariable("CATALOGUE_TEST_SERVER_HOST");
    if (host.isEmpty() || qEnvironmentVariableIsEmpty("CATALOGUE_TEST_SERVER_PASSWORD")) {
        err << "no server: start one with scripts/start-test-server.sh and eval its output" << Qt::endl;
        return 2;
    }
    // The host:path form by which Firebird names a database on a server. The new UUID gives every
    // run a file of its own.
    const QString databaseName = host + u':' + qEnvironmentVariable("CATALOGUE_TEST_SERVER_DIR") +
                                 QStringLiteral("/load-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                 QStringLiteral(".fdb");
    const int clients = parser.value(clientsOption).toInt();
    const int statements = parser.value(statementsOption).toInt();
    const int lockTimeout = parser.value(lockTimeoutOption).toInt();
    try {
        const bool buffered = parser.isSet(bufferedOption);
        CatalogueCreator::createEmpty(databaseName, serverSettings(databaseName, lockTimeout),
                                      buffered ? CatalogueCreator::Writes::Buffered : CatalogueCreator::Writes::Forced);
        out << "catalogue " << databaseName << ", " << (buffered ? "buffered" : "forced") << " writes, lock timeout "
            << lockTimeout << " s\n";
        // Run to its end before the second round starts, with the same statements and lock
        // timeout, so that the number of clients is what differs.
        const RoundResult alone = runRound(databaseName, 1, statements, lockTimeout, 1);
        print(out, "one client alone", alone);
        const RoundResult many = runRound(databaseName, clients, statements, lockTimeout, 2);
        print(out, "clients at once", many);
        out << "throughput of " << clients << " clients against one alone: "
            << QString::number((many.statements / many.seconds) / (alone.statements / alone.seconds), 'f', 2) << '\n';
        // Exit code 0 needs every one of these six counts to be zero. Conflicts and other errors
        // do not change it, since they are failures the clients were told of; 2 is kept for a
        // server that is not configured.
        return alone.lost + alone.phantom + alone.hung + many.lost + many.phantom + many.hung == 0 ? 0 : 1;
    } catch (const DatabaseError& error) {
        err << error.text() << Qt::endl;
        return 1;
    }
}
