/*
 * Keeps the captions, column names and statements of the five catalogue tables in one constant
 * array, and builds the two lookup statements from a table's column names. The other lookups all
 * go through that array: by table index, or by the position of a key in a hero record. They hand
 * out pointers and views into it, never copies, and nullptr stands for no match.
 */
#include "CatalogueTables.h"

QString NameKeyColumns::keyByName() const {
    // Table and column names cannot be bound as parameters, so they are put into the text, while
    // the name stays a parameter. The hero table gives "Select key_hero from hero where
    // FIO=:NAME".
    return QStringLiteral("Select %1 from %2 where %3=:NAME")
        .arg(QLatin1String(keyColumn), QLatin1String(table), QLatin1String(nameColumn));
}

QString NameKeyColumns::nameByKey() const {
    return QStringLiteral("Select %1 from %2 where %3=:KEY")
        .arg(QLatin1String(nameColumn), QLatin1String(table), QLatin1String(keyColumn));
}

const std::array<CatalogueTable, CatalogueTables::count>& CatalogueTables::all() {
    // Built on the first call and kept until the program ends, so pointers into it stay valid. The
    // order of the entries must match CatalogueTables::Index.
    static const std::array<CatalogueTable, count> tables = {{
        {"Супер герои",
         "Ключ героя",
         "Фамилия Имя",
         {"hero", "FIO", "key_hero"},
         "n_hero",
         "select * from hero ",
         "Данный герой существует",
         -1,
         nullptr},
        {"Место рождения",
         "Ключ места",
         "Место рождения",
         {"mesto", "mesto", "key_mesto"},
         "n_mesto",
         "select * from mesto",
         "Данное место рождения уже существует",
         HeroPosition::Place,
         "Select mesto from mesto"},
        {"Способность",
         "Ключ способности",
         "Способность",
         {"sposobnost", "sposobnost", "key_sposobnost"},
         "n_sposobnost",
         "select * from sposobnost",
         "Данная способность уже существует",
         HeroPosition::Ability,
         "select sposobnost from sposobnost"},
        {"Вселенная",
         "Ключ вселенной",
         "Вселенная",
         {"vselennay", "vselennay", "key_vselennay"},
         "n_vselennay",
         "select * from vselennay",
         "Данная вселенная уже существует",
         HeroPosition::Universe,
         "select vselennay from vselennay"},
        {"Альянс",
         "Ключ альянса",
         "Альянс",
         {"alias", "alias", "key_alias"},
         "n_alias",
         "select * from alias",
         "Данный альянс уже существует",
         HeroPosition::Alliance,
         "select alias from alias"},
    }};
    return tables;
}

const CatalogueTable* CatalogueTables::ofTable(int table) {
    // The range is tested before the cast, which would turn -1 into a huge index.
    return table >= 0 && table < count ? &all()[static_cast<std::size_t>(table)] : nullptr;
}

std::span<const CatalogueTable, CatalogueTables::referenceCount> CatalogueTables::references() {
    // The fixed extent of 5 less the skipped hero entry gives the 4 of the return type at compile
    // time.
    return std::span(all()).subspan<1>();
}

const CatalogueTable* CatalogueTables::referenceAt(int heroPosition) {
    for (const CatalogueTable& reference : references()) {
        // Position 8 finds the alias table; position 1, the hero's own name, matches none. The
        // hero entry's -1 is never compared, as references() leaves it out.
        if (reference.heroPosition == heroPosition)
            return &reference;
    }
    return nullptr;
}
