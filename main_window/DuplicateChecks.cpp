#include "DuplicateChecks.h"

namespace {

struct Check {
    NameKeyColumns columns;
    const char* warning;
};

// Warns, and only warns, when the table already holds `name`.
std::optional<QString> check(const Check& check, const QString& name, const DuplicateCheckInput& input,
                             const DuplicateChecks::Exists& exists) {
    const int length = input.columnLengths.value(QString::fromLatin1(check.columns.nameColumn).toUpper());
    if (!DuplicateChecks::fits(name, length) || !exists({check.columns, name}))
        return std::nullopt;
    return QString::fromUtf8(check.warning);
}

} // namespace

std::optional<QString> DuplicateChecks::warning(const DuplicateCheckInput& input, const Exists& exists) {
    const CatalogueTable* table = CatalogueTables::ofTable(input.table);
    if (!table)
        return std::nullopt;
    const Check nameCheck = {table->columns, table->duplicateWarning};
    if (input.table != CatalogueTables::Hero)
        return check(nameCheck, input.name, input, exists);
    // An empty hero name is not looked up; the nickname is then checked as after a name not found.
    if (!input.name.isEmpty()) {
        if (std::optional<QString> found = check(nameCheck, input.name, input, exists))
            return found;
    }
    return check({CatalogueTables::nicknameColumns, CatalogueTables::nicknameWarning}, input.nickname, input, exists);
}

bool DuplicateChecks::fits(const QString& name, int length) {
    if (length <= 0)
        return true;
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == u' ')
        --end;
    return QStringView(name).first(end).toUcs4().size() <= length;
}
