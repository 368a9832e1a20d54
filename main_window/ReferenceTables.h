#pragma once

#include <QString>
#include <array>

// How the rows of a table are found by name, to learn a key, and by key, to show a name.
struct NameKeyColumns {
    const char* table;
    const char* nameColumn;
    const char* keyColumn;

    // The key column of the rows whose name equals the parameter :NAME.
    QString keyByName() const;
    // The name column of the row whose key equals the parameter :KEY.
    QString nameByKey() const;
};

// One of the four tables that a hero refers to by key: places of birth, abilities, universes and
// alliances.
struct ReferenceTable {
    // Its index in the main window's table group.
    int table;
    NameKeyColumns columns;
    // The position of its key in a hero record.
    int heroPosition;
    // Shown when a name typed for a new record is already in the table.
    const char* duplicateWarning;
};

// The reference tables, in the table group's order. The name pickers, the panel's reference names and
// the duplicate checks all read them from here.
class ReferenceTables {
public:
    static constexpr int count = 4;

    static const std::array<ReferenceTable, count>& all();
    // The reference table of a table index; nullptr for the hero table and for no table.
    static const ReferenceTable* ofTable(int table);
};
