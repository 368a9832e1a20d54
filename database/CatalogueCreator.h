#pragma once

#include "ConnectionSettings.h"

#include <QString>
#include <functional>

class Transaction;

// Creates the catalogue database as the program ships it: the statements of schema.sql and
// sample.sql (built into the program), and the heroes' pictures and notes installed in a folder
// next to the database file (for a database on a server, in the user's data folder), their full
// paths stored in the hero rows.
class CatalogueCreator {
public:
    // Forced writes make every commit reach the disk before it returns, so a crash loses nothing
    // committed; a catalogue that needs no such safety (a test's, a benchmark's) is far quicker
    // to fill without them.
    enum class Writes { Forced, Buffered };
    // Asked between the steps of a creation (a statement, a hero's files); true stops it with a
    // DatabaseError, and what was made is removed.
    using StopRequest = std::function<bool()>;

    // Creates the database file `databasePath`, connecting as the user of `settings` over a WIN1251
    // connection in dialect 3, which the scripts are written for, without a login prompt. The file
    // and its folder of files are made under names ending in ".part" and renamed to their own when
    // whole (forced writes: synced to the disk first), so that a creation cut off at any moment
    // leaves neither under its name; a later creation replaces what one cut off left (a database on
    // a server is made under its own name, which only the server could rename). Fails when
    // the file exists; a creation that fails later removes what it made. Throws DatabaseError.
    // Drawing the pictures needs a QGuiApplication.
    static void create(const QString& databasePath, const ConnectionSettings& settings, Writes writes = Writes::Forced,
                       const StopRequest& stopRequested = {});
    // The same database without any rows, pictures or notes.
    static void createEmpty(const QString& databasePath, const ConnectionSettings& settings,
                            Writes writes = Writes::Forced);

    static bool exists(const QString& databasePath);
    // A name beside `databasePath` that neither a file nor a folder of files has yet, to set the
    // catalogue aside under: "SUPERHERO.set-aside-20240131-093000.FDB".
    static QString freeAsideName(const QString& databasePath);
    // Renames the file `databasePath` and its folder of files, those of them that exist, to
    // `asidePath` and its folder of files. Throws DatabaseError.
    static void setAside(const QString& databasePath, const QString& asidePath);
    // Where create() puts the pictures and notes of `databasePath`.
    static QString filesFolder(const QString& databasePath);

    // Runs the statements of an isql script in `transaction`, as isql does: a definition is
    // committed at once, COMMIT commits, SET TERM changes the terminator.
    static void runScript(Transaction& transaction, const QString& script, const StopRequest& stopRequested = {});

    static QString schemaScript();
    static QString sampleScript();

    // Sets the write mode of the database file named by `settings`.
    static void setWrites(const ConnectionSettings& settings, Writes writes);

private:
    static void build(const QString& databasePath, const ConnectionSettings& settings, Writes writes, bool withSample,
                      const StopRequest& stopRequested);
    static void installFiles(Transaction& transaction, const QString& folder, const QString& partFolder,
                             const StopRequest& stopRequested);
};
