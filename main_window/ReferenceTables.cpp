/*
 * Holds the fixed list of reference tables and builds the two lookups, name to key and key to
 * name, from a table's column names.
 */
#include "ReferenceTables.h"

QString NameKeyColumns::keyByName() const {
    // Only the value is a parameter, since SQL takes no parameters for table or column names. The
    // first entry below gives "Select key_mesto from mesto where mesto=:NAME".
    return QStringLiteral("Select %1 from %2 where %3=:NAME")
        .arg(QLatin1String(keyColumn), QLatin1String(table), QLatin1String(nameColumn));
}

QString NameKeyColumns::nameByKey() const {
    return QStringLiteral("Select %1 from %2 where %3=:KEY")
        .arg(QLatin1String(nameColumn), QLatin1String(table), QLatin1String(keyColumn));
}

const std::array<ReferenceTable, ReferenceTables::count>& ReferenceTables::all() {
    static const std::array<ReferenceTable, count> tables = {{
        {1, {"mesto", "mesto", "key_mesto"}, 4, "Данное место рождения уже существует"},
        {2, {"sposobnost", "sposobnost", "key_sposobnost"}, 5, "Данная способность уже существует"},
        {3, {"vselennay", "vselennay", "key_vselennay"}, 6, "Данная вселенная уже существует"},
        {4, {"alias", "alias", "key_alias"}, 8, "Данный альянс уже существует"},
    }};
    return tables;
}

const ReferenceTable* ReferenceTables::ofTable(int table) {
    // Compares the stored index, not the array position: table 1 is element 0.
    for (const ReferenceTable& reference : all()) {
        if (reference.table == table)
            return &reference;
    }
    return nullptr;
}
