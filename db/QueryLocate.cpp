/*
 * Finds rows by field values. Both searches build a RecordMatcher and hand it to findRow(), which
 * tests the buffered rows before it reads on; locate() then moves the current row, while lookup()
 * only reads values from the row found.
 */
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
    // Without options, text must match whole and in the same case.
    const RecordMatcher matcher(*this, keyFields, keyValues, {});
    QList<int> results;
    // Resolved before the search, so an unknown result name throws before any further row is read.
    for (const QString& name : RecordMatcher::fieldNames(resultFields))
        results.append(requireField(name));
    // Null, as a dataset's Lookup answers, for no result field, no matching record and a null field alike.
    const QVariant null = QVariant::fromValue(nullptr);
    if (results.isEmpty())
        return null;
    const int row = findRow([&matcher](int row) { return matcher.matches(row); });
    if (row < 0)
        return null;
    const auto resultValue = [this, row, &null](int field) { return isNull(row, field) ? null : value(row, field); };
    if (results.size() == 1)
        return resultValue(results.constFirst());
    QVariantList values;
    for (int field : std::as_const(results))
        values.append(resultValue(field));
    return values;
}
