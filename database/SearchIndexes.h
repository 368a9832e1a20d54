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
    // at once: the transaction must hold nothing else yet. At the first that the user may not create
    // (or not now) it stops, and searches by the columns left without one stay on the client.
    static void addMissing(Transaction& transaction);
};
