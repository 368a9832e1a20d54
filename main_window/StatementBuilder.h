#pragma once

#include "CatalogueTables.h"
#include "Mode.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What a statement is built from, read from the main window at the moment of the press.
struct StatementInput {
    // The chosen mode, and the table group's index (CatalogueTables' order, -1 before the first choice).
    Mode mode = Mode::None;
    int table = -1;
    QString currentTable;
    // The panel's text for each position of the record as the user left it: positions 1 to 10 for
    // hero, position 1 (the name) for the other tables. Position 0, the key, is not read from the panel.
    std::array<QString, HeroPosition::Notes + 1> panel;
    // The shown table's field names in the dataset's order, which is the table's column order.
    QStringList columnNames;
    // Position 0 of the grid's current record; empty when there is none.
    QString key;
};

// Turns the main window's mode, table, panel and current record into the insert, update or delete
// statement that the user reads in the statement box and may run. The pieces follow one another
// with nothing between them; values go in as the panel holds them, nothing trimmed or converted.
class StatementBuilder {
public:
    // The statement, or nothing for the search mode, no mode, or a delete with no table chosen
    // (there is then no key column and no record to name).
    static std::optional<QString> build(const StatementInput& input);

    // `value` as an SQL string literal: in apostrophes, an apostrophe inside doubled.
    static QString quoted(const QString& value);
};
