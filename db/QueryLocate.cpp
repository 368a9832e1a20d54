#include "Query.h"

#include "FieldCodec.h"
#include "RecordMatcher.h"
#include "ServerSearch.h"

namespace {

QList<int> keyFieldsOf(const Query& query, const QString& keyFields) {
    QList<int> fields;
    for (const QString& name : RecordMatcher::fieldNames(keyFields))
        fields.append(query.requireField(name));
    return fields;
}

} // namespace

bool Query::locate(const QString& keyFields, const QVariantList& keyValues, LocateOptions options) {
    requireOpen();
    const RecordMatcher matcher(*this, keyFields, keyValues, options);
    // Rows not read yet: the server says whether any matches, and the client reads on to the first
    // only when one does.
    const auto matchBeyond = [&] {
        ServerSearch server(*this, keyFieldsOf(*this, keyFields), keyValues, options);
        return !server.canAnswer() || server.anyMatches();
    };
    const int row = findRow([&matcher](int row) { return matcher.matches(row); }, matchBeyond);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

QVariant Query::lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultFields) {
    requireOpen();
    const RecordMatcher matcher(*this, keyFields, keyValues, {});
    QList<int> results;
    for (const QString& name : RecordMatcher::fieldNames(resultFields))
        results.append(requireField(name));
    // Null, as a dataset's Lookup answers, for no result field, no matching record and a null field alike.
    const QVariant null = QVariant::fromValue(nullptr);
    if (results.isEmpty())
        return null;

    // Beyond the rows read, the server gives the first matching record itself, and nothing is read.
    RowStore serverRecord;
    bool fromServer = false;
    const auto matchBeyond = [&] {
        ServerSearch server(*this, keyFieldsOf(*this, keyFields), keyValues, {});
        if (!server.canAnswer())
            return true;
        fromServer = server.firstMatch(serverRecord);
        // A table changed since the dataset was opened: its rows are read instead.
        if (fromServer && serverRecord.fields().size() != m_store.fields().size()) {
            fromServer = false;
            return true;
        }
        return false;
    };
    const int row = findRow([&matcher](int row) { return matcher.matches(row); }, matchBeyond);
    if (row < 0 && !fromServer)
        return null;
    const RowStore& store = fromServer ? serverRecord : m_store;
    const int at = fromServer ? 0 : row;
    const auto resultValue = [&](int field) {
        return store.isNull(at, field) ? null : FieldCodec::value(store, at, field, codec());
    };
    if (results.size() == 1)
        return resultValue(results.constFirst());
    QVariantList values;
    for (int field : std::as_const(results))
        values.append(resultValue(field));
    return values;
}
