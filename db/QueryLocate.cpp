#include "Query.h"

#include "RecordMatcher.h"

bool Query::locate(const QString& keyFields, const QVariantList& keyValues, LocateOptions options) {
    requireOpen();
    const RecordMatcher matcher(*this, keyFields, keyValues, options);
    const int row = findRow([&matcher](int row) { return matcher.matches(row); });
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
    if (results.isEmpty())
        return {};
    const int row = findRow([&matcher](int row) { return matcher.matches(row); });
    if (row < 0)
        return {};
    // A null field is a value too: it must not read as "no record".
    const auto resultValue = [this, row](int field) {
        return isNull(row, field) ? QVariant::fromValue(nullptr) : value(row, field);
    };
    if (results.size() == 1)
        return resultValue(results.constFirst());
    QVariantList values;
    for (int field : std::as_const(results))
        values.append(resultValue(field));
    return values;
}
