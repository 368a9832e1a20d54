#pragma once

#include <QString>
#include <array>
#include <span>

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

// One of the five catalogue tables, as every window that shows, builds for or searches it knows it.
struct CatalogueTable {
    // Its item in the main window's table group, and the captions of the panel's key and name rows.
    const char* caption;
    const char* keyCaption;
    const char* nameCaption;
    // The table's name (what the statements name it by), its name column and its key column.
    NameKeyColumns columns;
    // The generator that gives a new record its key.
    const char* generator;
    // The text of the data module's query that the main grid shows it through.
    const char* listQuery;
    // Shown when a name typed for a new record is already in the table.
    const char* duplicateWarning;
    // A table that a hero refers to by key: the position of that key in a hero record, and the query
    // that lists its names for the panel's picker. -1 and nullptr for the hero table itself.
    int heroPosition;
    const char* nameListQuery;
};

// The positions of a hero record: the columns of hero, in their order.
namespace HeroPosition {
enum : int {
    Key = 0,
    Name = 1,
    Nickname = 2,
    BirthDate = 3,
    Place = 4,
    Ability = 5,
    Universe = 6,
    FirstAppearance = 7,
    Alliance = 8,
    Photo = 9,
    Notes = 10,
};
} // namespace HeroPosition

// The catalogue's tables in the order of the main window's table group, whose index picks one. The
// data module's queries, the table choice, the edit panel, the statement builder, the duplicate checks
// and the search window all read them from here.
class CatalogueTables {
public:
    enum Index : int { Hero = 0, Mesto = 1, Sposobnost = 2, Vselennay = 3, Alias = 4 };
    static constexpr int count = 5;
    // The tables that a hero refers to by key: all but the first.
    static constexpr int referenceCount = count - 1;
    // Every table's first column is its key and its second the record's name.
    static constexpr int keyPosition = 0;
    static constexpr int namePosition = 1;

    // A hero's nickname, checked like a name when a hero is added.
    static constexpr NameKeyColumns nicknameColumns = {"hero", "NIC", "key_hero"};
    static constexpr const char* nicknameWarning = "Данный ник существует";

    static const std::array<CatalogueTable, count>& all();
    // The table of a table index; nullptr for no table (-1).
    static const CatalogueTable* ofTable(int table);
    // The reference tables, in the table group's order: reference r is table r + 1.
    static std::span<const CatalogueTable, referenceCount> references();
    // The reference table whose key a hero record holds at `heroPosition`; nullptr for the other positions.
    static const CatalogueTable* referenceAt(int heroPosition);
};
