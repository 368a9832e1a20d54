#pragma once

#include "CatalogueTables.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

// What the duplicate checks of an insert read from the main window at the moment of the press.
struct DuplicateCheckInput {
    // The table group's index: 0 hero to 4 alias, -1 before the first choice.
    int table = -1;
    // The name typed for the new record (Edit3) and, for a hero, the nickname (Edit4).
    QString name;
    QString nickname;
    // The most characters each text column of the table holds, by its upper-case name, as the server
    // describes the table; a column not listed is taken to hold a name of any length.
    QHash<QString, int> columnLengths;
};

// One question that a check asks the database: does the table hold a row with this name?
struct NameLookup {
    NameKeyColumns columns;
    QString name;
};

// The warnings about a name, typed for a new record, that its table already holds. A warning never
// stops the statement: it is built already, and the user decides whether to run it.
class DuplicateChecks {
public:
    // True when the lookup finds at least one row.
    using Exists = std::function<bool(const NameLookup&)>;

    // Runs the checks of an insert into the chosen table in their order and gives the warning to show,
    // at most one. A place, ability, universe or alliance: its name, also an empty one. A hero: its name
    // unless that is empty, then, unless the name was found, its nickname, also an empty one. `exists`
    // answers each lookup, except for a name too long for its column, which no row can hold.
    static std::optional<QString> warning(const DuplicateCheckInput& input, const Exists& exists);

    // Whether a column of `length` characters (0: any length) can hold `name`. Blanks at its end do not
    // count: the server drops those that do not fit, as it pads shorter names when it compares them.
    static bool fits(const QString& name, int length);
};
