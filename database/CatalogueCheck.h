#pragma once

#include "ConnectionSettings.h"

#include <QString>

// Whether a database file is a catalogue that the program can work on: one that a start or a
// program of an older version left half-made is not, and can be made anew.
class CatalogueCheck {
public:
    // What is wrong with the file named by `settings` as a catalogue, in Russian: it is no Firebird
    // database (random bytes, a file cut short, another version's format), or it lacks the tables,
    // views or procedure of the catalogue. Empty when it opens as a catalogue, and when the file
    // could not be looked at (no such file, no right to it, held by another program), which says
    // nothing of what it holds. Connects without a login prompt; embedded, the password is not asked.
    static QString problem(const ConnectionSettings& settings);
};
