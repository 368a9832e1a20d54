/*
 * Builds the text of an insert, update or delete from a snapshot of the main window. The mode
 * picks one of three builders, which share the quoting and the column lookup. A hero's statement
 * covers the positions from name to notes, while the other tables have only a name to write. The
 * key never comes from the panel: an insert draws it from a generator, and an update or delete
 * takes it from the current record.
 */
#include "StatementBuilder.h"

namespace {

bool tableChosen(int table) {
    return CatalogueTables::ofTable(table) != nullptr;
}

QString columnName(const StatementInput& input, int position) {
    // value() gives an empty string for a position outside the list, where an index would be out
    // of range.
    return input.columnNames.value(position);
}

// A hero's references are keys and go in bare; dates and texts are quoted.
QString heroValue(const StatementInput& input, int position) {
    const QString& value = input.panel[position];
    return CatalogueTables::referenceAt(position) ? value : StatementBuilder::quoted(value);
}

QString insertStatement(const StatementInput& input) {
    QString text = QStringLiteral("INSERT INTO ") + input.currentTable + QStringLiteral(" VALUES(");
    if (!tableChosen(input.table))
        return text;
    // The first value asks the table's own generator for the new key.
    text += QStringLiteral("gen_id(%1,1),").arg(QLatin1String(CatalogueTables::ofTable(input.table)->generator));
    // The insert names no columns, so the values must follow the table's column order, with the
    // key first.
    if (input.table == CatalogueTables::Hero) {
        QStringList values;
        for (int position = HeroPosition::Name; position <= HeroPosition::Notes; ++position)
            values << heroValue(input, position);
        text += values.join(u',');
    } else {
        text += StatementBuilder::quoted(input.panel[CatalogueTables::namePosition]);
    }
    return text + u')';
}

QString updateStatement(const StatementInput& input) {
    QString text = QStringLiteral("UPDATE ") + input.currentTable + QStringLiteral(" SET ");
    if (!tableChosen(input.table))
        return text;
    // A hero's update assigns each column from name to notes, changed or not, so the panel must
    // hold the whole record.
    if (input.table == CatalogueTables::Hero) {
        QStringList assignments;
        for (int position = HeroPosition::Name; position <= HeroPosition::Notes; ++position)
            assignments << columnName(input, position) + u'=' + heroValue(input, position);
        text += assignments.join(u',');
    } else {
        constexpr int name = CatalogueTables::namePosition;
        text += columnName(input, name) + u'=' + StatementBuilder::quoted(input.panel[name]);
    }
    // The key goes in bare. With the fields key_mesto and mesto, key 5 and the name Рим, the
    // result is UPDATE mesto SET mesto='Рим' WHERE key_mesto=5.
    return text + QStringLiteral(" WHERE ") + columnName(input, CatalogueTables::keyPosition) + u'=' + input.key;
}

std::optional<QString> deleteStatement(const StatementInput& input) {
    if (!tableChosen(input.table))
        return std::nullopt;
    return QStringLiteral("Delete from ") + input.currentTable + QStringLiteral(" where ") +
           columnName(input, CatalogueTables::keyPosition) + u'=' + input.key;
}

} // namespace

std::optional<QString> StatementBuilder::build(const StatementInput& input) {
    switch (input.mode) {
    case Mode::Add:
        return insertStatement(input);
    case Mode::Change:
        return updateStatement(input);
    case Mode::Delete:
        return deleteStatement(input);
    default:
        return std::nullopt;
    }
}

QString StatementBuilder::quoted(const QString& value) {
    QString literal = value;
    // Doubling comes before the outer apostrophes are added, or those would be doubled too:
    // д'Артаньян becomes 'д''Артаньян'.
    literal.replace(u'\'', QStringLiteral("''"));
    return u'\'' + literal + u'\'';
}
