#include "ServerSearch.h"

#include "DatabaseWait.h"
#include "PreparedStatement.h"
#include "RowStore.h"
#include "TextCodec.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

QString quoted(const QString& identifier) {
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString withoutTrailingBlanks(const QString& text) {
    qsizetype size = text.size();
    while (size > 0 && text.at(size - 1) == u' ')
        --size;
    return text.left(size);
}

bool cyrillicOrCaseless(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar character) {
        const char16_t unit = character.unicode();
        return (unit >= 0x0400 && unit <= 0x04ff) || (unit < 0x80 && !character.isLetter());
    });
}

// Characters as the server counts them.
qsizetype characterCount(const QString& text) {
    return text.toUcs4().size();
}

// A typed text's character set towards a column's: pairs in which the server stores and compares the
// bytes that the client compares. UTF8 text through a NONE connection, and NONE text through a UTF8
// one, arrive untranslated and are left to the client.
bool comparable(const QString& column, const QString& connection) {
    if (column == connection)
        return column == QLatin1String("WIN1251") || column == QLatin1String("UTF8") || column == QLatin1String("NONE");
    if (column == QLatin1String("WIN1251"))
        return connection == QLatin1String("UTF8") || connection == QLatin1String("NONE");
    return connection == QLatin1String("WIN1251") &&
           (column == QLatin1String("UTF8") || column == QLatin1String("NONE"));
}

// The least text of characters of the code page that sorts, byte by byte, after every text that
// begins with `text`; false when there is none.
bool nextBeginning(const TextCodec& codec, QByteArray& text) {
    while (text.endsWith(' '))
        text.chop(1);
    while (!text.isEmpty()) {
        auto byte = static_cast<unsigned char>(text.back());
        while (byte < 255) {
            ++byte;
            const char candidate = static_cast<char>(byte);
            // A blank would end the text where the server compares it, and a byte of no character
            // does not go as a parameter.
            if (byte != ' ' && codec.encode(codec.decode(&candidate, 1)) == QByteArray(1, candidate)) {
                text.back() = candidate;
                return true;
            }
        }
        text.chop(1);
    }
    return false;
}

} // namespace

QString ServerSearch::tableOf(const QString& sql) {
    static const QRegularExpression wholeTable(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([a-z][a-z0-9_$]*)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = wholeTable.match(sql);
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

ServerSearch::ServerSearch(Query& query, const QList<int>& fields, const QVariantList& values,
                           Query::LocateOptions options)
    : m_query(query), m_table(tableOf(query.sql())) {
    if (!m_table.isEmpty() && fields.size() == values.size())
        build(fields, values, options);
}

void ServerSearch::build(const QList<int>& fields, const QVariantList& values, Query::LocateOptions options) {
    const DatabaseWait waiting;
    m_description = describedTable(m_query, m_table);
    if (m_description->columns.isEmpty())
        return;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!addKey(fields.at(i), values.at(i).toString(), options))
            return;
    }
    m_canAnswer = true;
}

std::shared_ptr<const ServerSearch::Table> ServerSearch::describedTable(Query& query, const QString& name) {
    // A dataset is opened anew after every statement that the user runs, definitions among them:
    // while it stays open, its table stays as it was described.
    struct Described {
        std::shared_ptr<const Table> table;
        QMetaObject::Connection closed;
        QMetaObject::Connection destroyed;
    };
    static QHash<const Query*, Described> described;
    const auto found = described.constFind(&query);
    if (found != described.constEnd() && found->table->name == name)
        return found->table;
    if (found != described.constEnd()) {
        QObject::disconnect(found->closed);
        QObject::disconnect(found->destroyed);
    }
    const Query* key = &query;
    const auto forget = [key] {
        const auto entry = described.find(key);
        if (entry == described.end())
            return;
        QObject::disconnect(entry->closed);
        QObject::disconnect(entry->destroyed);
        described.erase(entry);
    };
    Described entry{describe(query.transaction(), name), QObject::connect(&query, &Query::closed, forget),
                    QObject::connect(&query, &QObject::destroyed, forget)};
    const std::shared_ptr<const Table> table = entry.table;
    described.insert(key, std::move(entry));
    return table;
}

std::shared_ptr<const ServerSearch::Table> ServerSearch::describe(Transaction* transaction, const QString& name) {
    auto table = std::make_shared<Table>();
    table->name = name;
    // One statement for both, as preparing one costs more than reading its few rows; the relation and
    // the character set are looked up in subqueries, which prepare quicker than a join of four tables.
    // Only a table's own rows come in its natural order: not a view's, not a procedure's.
    Query catalogue(transaction);
    catalogue.setSql(QStringLiteral(
        "select 0, trim(rf.rdb$field_name), "
        "trim((select cs.rdb$character_set_name from rdb$character_sets cs "
        "where cs.rdb$character_set_id = f.rdb$character_set_id)), f.rdb$character_length, "
        "coalesce(rf.rdb$collation_id, f.rdb$collation_id, 0), f.rdb$field_type "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = :relation and exists (select 1 from rdb$relations r "
        "where r.rdb$relation_name = rf.rdb$relation_name and r.rdb$view_blr is null and "
        "coalesce(r.rdb$relation_type, 0) = 0) "
        "union all "
        "select 1, cast(rdb$expression_source as varchar(8000) character set utf8), null, null, null, null "
        "from rdb$indices where rdb$relation_name = :relation and rdb$expression_source is not null and "
        "coalesce(rdb$index_inactive, 0) = 0"));
    catalogue.setParam(QStringLiteral("relation"), name);
    catalogue.open();
    catalogue.fetchAll();
    for (int row = 0; row < catalogue.rowCount(); ++row) {
        if (catalogue.displayText(row, 0) == u'0') {
            table->columns.insert(catalogue.displayText(row, 1),
                                  Column{catalogue.displayText(row, 2), catalogue.displayText(row, 3).toInt(),
                                         catalogue.displayText(row, 4).toInt() == 0,
                                         catalogue.displayText(row, 5).toInt() == 14});
            continue;
        }
        QString expression = catalogue.displayText(row, 1).toUpper();
        expression.remove(QRegularExpression(QStringLiteral(R"([\s"])")));
        while (expression.startsWith(u'(') && expression.endsWith(u')'))
            expression = expression.mid(1, expression.size() - 2);
        table->upperIndexes.append(expression);
    }
    return table;
}

bool ServerSearch::hasUpperIndex(const QString& column) const {
    return m_description->upperIndexes.contains(QStringLiteral("UPPER(%1)").arg(column.toUpper()));
}

QString ServerSearch::parameter(const QVariant& value) {
    const QString name = QStringLiteral("k%1").arg(m_params.size());
    m_params.insert(name, value);
    return u':' + name;
}

bool ServerSearch::addKey(int field, const QString& value, Query::LocateOptions options) {
    const FieldInfo& info = m_query.field(field);
    switch (info.type) {
    case FieldType::Text:
        return addText(field, value, options);
    case FieldType::Integer: {
        // Only an integer's canonical decimal form is its display text.
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        if (!ok || QString::number(number) != value)
            m_matchesNothing = true;
        else
            m_conditions.append(QStringLiteral("%1 = cast(%2 as bigint)").arg(quoted(info.name), parameter(value)));
        return true;
    }
    case FieldType::Date: {
        const QDate date = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
        if (!date.isValid() || date.toString(QStringLiteral("dd.MM.yyyy")) != value)
            m_matchesNothing = true;
        else
            m_conditions.append(
                QStringLiteral("%1 = cast(%2 as date)").arg(quoted(info.name), parameter(date.toString(Qt::ISODate))));
        return true;
    }
    default:
        // Numbers with decimals, times and the rest convert to text differently on the server.
        return false;
    }
}

bool ServerSearch::addText(int field, const QString& value, Query::LocateOptions options) {
    const FieldInfo& info = m_query.field(field);
    const auto column = m_description->columns.constFind(info.name);
    if (column == m_description->columns.constEnd() || !column->defaultCollation || column->characterLength <= 0)
        return false;
    const TextCodec& codec = m_query.codec();
    const QString connectionSet = codec.characterSet();
    if (!comparable(column->characterSet, connectionSet) || codec.firstUnencodable(value) >= 0)
        return false;
    if (column->characterSet == QLatin1String("WIN1251") &&
        TextCodec(column->characterSet).firstUnencodable(value) >= 0)
        return false;
    const bool partial = options.testFlag(Query::LocateOption::PartialKey);
    const bool caseInsensitive = options.testFlag(Query::LocateOption::CaseInsensitive);
    const bool win1251 = column->characterSet == QLatin1String("WIN1251");
    const bool utf8 = column->characterSet == QLatin1String("UTF8");
    // Equal texts have equal upper cases: the index finds a case-sensitive match's candidates too.
    const bool upperIndex = (win1251 || utf8) && connectionSet != QLatin1String("NONE") && hasUpperIndex(info.name);
    // UPPER folds Cyrillic, Ё and Latin in WIN1251 as the client does. In UTF8 the client folds some
    // letters into several (ß into SS, ﬁ into FI) where the server keeps them, and no such upper case
    // meets a value of Cyrillic and of characters without case. NONE folds only Latin.
    const bool foldsAsTheClient =
        win1251 || (utf8 && connectionSet == QLatin1String("UTF8") && cyrillicOrCaseless(value));
    if (caseInsensitive && !(upperIndex && foldsAsTheClient))
        return false;

    // Equality pads the shorter side with blanks, as the client drops trailing blanks on both sides.
    const QString wanted = partial ? value : withoutTrailingBlanks(value);
    if (characterCount(wanted) > column->characterLength) {
        // A multi-byte connection pads a CHAR to its bytes, and the client sees a beginning of blanks
        // beyond its characters.
        if (partial && column->fixedLength && !codec.isSingleByte() &&
            characterCount(withoutTrailingBlanks(wanted)) <= column->characterLength)
            return false;
        m_matchesNothing = true;
        return true;
    }
    const QString name = quoted(info.name);
    const QString typed = QStringLiteral("cast(%1 as varchar(%2) character set %3)")
                              .arg(parameter(wanted))
                              .arg(column->characterLength)
                              .arg(column->characterSet);
    const QString comparison = partial ? QStringLiteral("starting with") : QStringLiteral("=");
    // The index on the upper case finds the candidates of a case-sensitive match too.
    if (upperIndex)
        m_conditions.append(QStringLiteral("upper(%1) %2 upper(%3)").arg(name, comparison, typed));
    if (upperIndex && partial && caseInsensitive) {
        m_upperBeginningField = field;
        m_upperBeginning = QStringLiteral("upper(%1)").arg(typed);
    }
    if (!caseInsensitive)
        m_conditions.append(QStringLiteral("%1 %2 %3").arg(name, comparison, typed));
    return true;
}

QString ServerSearch::statementFor(const QString& selectList, const QStringList& conditions,
                                   const QString& order) const {
    QString sql = QStringLiteral("select %1 from %2").arg(selectList, quoted(m_table));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return order.isEmpty() ? sql : sql + u' ' + order;
}

bool ServerSearch::anyMatches() {
    if (m_matchesNothing)
        return false;
    const DatabaseWait waiting;
    PreparedStatement statement(m_query.transaction(), statementFor(QStringLiteral("first 1 1"), m_conditions));
    statement.bind(m_params);
    statement.openCursor();
    RowStore found;
    found.reset(statement.outputFields());
    bool atEnd = false;
    const int rows = statement.fetchInto(found, 1, QDeadlineTimer(QDeadlineTimer::Forever), &atEnd);
    statement.closeCursor();
    return rows > 0;
}

bool ServerSearch::firstMatch(RowStore& store) {
    if (m_matchesNothing)
        return false;
    const DatabaseWait waiting;
    // Without an order the server reads a table's records by their record numbers, both in a natural
    // scan and through an index, whose matches it first collects as a set of record numbers: the
    // first it gives is the dataset's first. It walks an index in the order of its keys only for an
    // ORDER BY, and a sort by RDB$DB_KEY compares the record number's bytes lowest first.
    PreparedStatement statement(m_query.transaction(), statementFor(QStringLiteral("first 1 *"), m_conditions));
    statement.bind(m_params);
    statement.openCursor();
    store.reset(statement.outputFields());
    bool atEnd = false;
    const int rows = statement.fetchInto(store, 1, QDeadlineTimer(QDeadlineTimer::Forever), &atEnd);
    statement.closeCursor();
    return rows > 0;
}

std::optional<QByteArrayList> ServerSearch::upperCaseTexts(int field, int limit) {
    if (m_matchesNothing)
        return QByteArrayList();
    if (m_upperBeginningField != field || m_conditions.size() != 1)
        return std::nullopt;
    const FieldInfo& info = m_query.field(field);
    const Column& column = m_description->columns.value(info.name);
    const DatabaseWait waiting;
    const QString upper = QStringLiteral("upper(%1)").arg(quoted(info.name));
    const QString order = QStringLiteral("order by ") + upper;
    // The server takes the beginning for the lower bound of the index walk; each next step is
    // bounded below by its own parameter alone, which the server then walks from, and the end of
    // the beginning's texts is seen here.
    PreparedStatement first(
        m_query.transaction(),
        statementFor(QStringLiteral("first 1 %1, %2").arg(upper, m_upperBeginning), m_conditions, order));
    PreparedStatement next(m_query.transaction(),
                           statementFor(QStringLiteral("first 1 ") + upper,
                                        {QStringLiteral("%1 >= cast(:after as varchar(%2) character set %3)")
                                             .arg(upper)
                                             .arg(column.characterLength)
                                             .arg(column.characterSet)},
                                        order));
    const TextCodec& codec = m_query.codec();
    QByteArrayList texts;
    QByteArray beginning;
    QVariantMap params = m_params;
    std::string joined;
    for (PreparedStatement* step = &first;; step = &next) {
        step->bind(params);
        step->openCursor();
        RowStore found;
        found.reset(step->outputFields());
        bool atEnd = false;
        const int rows = step->fetchInto(found, 1, QDeadlineTimer(QDeadlineTimer::Forever), &atEnd);
        step->closeCursor();
        if (rows == 0 || found.isNull(0, 0))
            return texts;
        const std::string_view raw = found.raw(0, 0, joined);
        QByteArray text(raw.data(), static_cast<qsizetype>(raw.size()));
        if (step == &first) {
            const std::string_view typed = found.raw(0, 1, joined);
            beginning = QByteArray(typed.data(), static_cast<qsizetype>(typed.size()));
        } else if (!text.startsWith(beginning)) {
            return texts;
        }
        if (texts.size() == limit)
            return std::nullopt;
        texts.append(text);
        // On past the texts that begin with this one: the first of the index's keys after them.
        if (!nextBeginning(codec, text))
            return texts;
        params = {{QStringLiteral("after"), codec.decode(text.constData(), text.size())}};
    }
}

QByteArrayList ServerSearch::distinctTexts(int field) {
    if (m_matchesNothing)
        return {};
    const DatabaseWait waiting;
    const QString name = quoted(m_query.field(field).name);
    // Texts equal but for trailing blanks are one to DISTINCT; their lengths tell them apart.
    PreparedStatement statement(m_query.transaction(),
                                statementFor(QStringLiteral("distinct %1, octet_length(%1)").arg(name),
                                             m_conditions + QStringList{QStringLiteral("%1 is not null").arg(name)}));
    statement.bind(m_params);
    statement.openCursor();
    RowStore texts;
    texts.reset(statement.outputFields());
    bool atEnd = false;
    while (!atEnd)
        statement.fetchInto(texts, Query::chunkSize, QDeadlineTimer(QDeadlineTimer::Forever), &atEnd);
    statement.closeCursor();
    QByteArrayList result;
    std::string joined;
    for (int row = 0; row < texts.rowCount(); ++row) {
        const std::string_view raw = texts.raw(row, 0, joined);
        result.append(QByteArray(raw.data(), static_cast<qsizetype>(raw.size())));
    }
    return result;
}
