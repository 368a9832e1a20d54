#pragma once

#include <QStringList>

class Transaction;

// The indexes on the upper case of the name columns, through which the server answers a search by
// name in any letter case. A catalogue made before them gets them at start.
class SearchIndexes {
public:
    // The schema's CREATE INDEX ... COMPUTED BY statements.
    static QStringList statements();
    // Creates those missing from the catalogue of the transaction's open connection, each committed
    // (or rolled back) at once: the transaction must hold nothing else yet. One that the user may not
    // create is left out, and searches by that column stay on the client; returns the names of those
    // created.
    static QStringList addMissing(Transaction& transaction);
};
