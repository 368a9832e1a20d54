#pragma once

#include "DatabaseError.h"

#include <QString>

// The Russian sentence that goes before the server's own text for the errors that users meet: a refused
// login, a server that does not encrypt the link, a server or file out of reach, a refused permission,
// key violations, a statement the server cannot parse, a value that does not convert, a text too long
// for its column. The kind is told by the Firebird error codes of the status vector, never by the
// server's English text.
class ErrorExplanation {
public:
    // Who the connection works as, for a refused permission; empty where not known.
    struct Login {
        QString user;
        QString roleInEffect; // CURRENT_ROLE: "NONE" when none
        QString roleConfigured;
    };

    // Empty for an error of none of those kinds.
    static QString sentence(const DatabaseError& error, const Login& login = {});
    // The sentence, a line break and the server's text in full; the error as it is when it has no sentence.
    static DatabaseError explained(const DatabaseError& error, const Login& login = {});
    // The sentence, a line break and the server's text in full, for an explanation that only the
    // caller can give (a lock it waited on, a connection it lost).
    static DatabaseError withSentence(const QString& sentence, const DatabaseError& error);

    // The layer's own refusals, worded as the user reads them.
    static DatabaseError emptyStatement();
    static DatabaseError closedDataset();
};
