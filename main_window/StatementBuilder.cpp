#include "StatementBuilder.h"

namespace {

constexpr int heroPositions = 10;

// Each insert asks the table's own generator for the new key.
const char* const keyGenerators[] = {
    "gen_id(n_hero,1),",      "gen_id(n_mesto,1),", "gen_id(n_sposobnost,1),",
    "gen_id(n_vselennay,1),", "gen_id(n_alias,1),",
};

bool tableChosen(int table) {
    return table >= StatementBuilder::Hero && table <= StatementBuilder::Alias;
}

QString columnName(const StatementInput& input, int position) {
    return input.columnNames.value(position);
}

// A hero's references (positions 4, 5, 6 and 8) are keys and go in bare; dates and texts are quoted.
QString heroValue(const StatementInput& input, int position) {
    const QString& value = input.panel[position];
    const bool key = position == 4 || position == 5 || position == 6 || position == 8;
    return key ? value : StatementBuilder::quoted(value);
}

QString insertStatement(const StatementInput& input) {
    QString text = QStringLiteral("INSERT INTO ") + input.currentTable + QStringLiteral(" VALUES(");
    if (!tableChosen(input.table))
        return text;
    text += QLatin1String(keyGenerators[input.table]);
    if (input.table == StatementBuilder::Hero) {
        QStringList values;
        for (int position = 1; position <= heroPositions; ++position)
            values << heroValue(input, position);
        text += values.join(u',');
    } else {
        text += StatementBuilder::quoted(input.panel[1]);
    }
    return text + u')';
}

QString updateStatement(const StatementInput& input) {
    QString text = QStringLiteral("UPDATE ") + input.currentTable + QStringLiteral(" SET ");
    if (!tableChosen(input.table))
        return text;
    if (input.table == StatementBuilder::Hero) {
        QStringList assignments;
        for (int position = 1; position <= heroPositions; ++position)
            assignments << columnName(input, position) + u'=' + heroValue(input, position);
        text += assignments.join(u',');
    } else {
        text += columnName(input, 1) + u'=' + StatementBuilder::quoted(input.panel[1]);
    }
    return text + QStringLiteral(" WHERE ") + columnName(input, 0) + u'=' + input.key;
}

std::optional<QString> deleteStatement(const StatementInput& input) {
    if (!tableChosen(input.table))
        return std::nullopt;
    return QStringLiteral("Delete from ") + input.currentTable + QStringLiteral(" where ") + columnName(input, 0) +
           u'=' + input.key;
}

} // namespace

std::optional<QString> StatementBuilder::build(const StatementInput& input) {
    switch (input.mode) {
    case Add:
        return insertStatement(input);
    case Change:
        return updateStatement(input);
    case Delete:
        return deleteStatement(input);
    default:
        return std::nullopt;
    }
}

QString StatementBuilder::quoted(const QString& value) {
    QString literal = value;
    literal.replace(u'\'', QStringLiteral("''"));
    return u'\'' + literal + u'\'';
}
