/*
 * Turns the texts of the search boxes into names joined by semicolons and a list of values that
 * runs parallel to them.
 */
#include "SearchCriteria.h"

SearchCriteria SearchCriteria::fromBoxes(const QStringList& fieldNames, const QStringList& values,
                                         const QStringList& resultFields) {
    SearchCriteria criteria;
    QStringList names;
    for (qsizetype column = 0; column < fieldNames.size(); ++column) {
        if (fieldNames.at(column).isEmpty())
            continue;
        names.append(fieldNames.at(column));
        // value() gives an empty text past the end, so a kept name still gets one value.
        criteria.keyValues.append(values.value(column));
    }
    criteria.keyFields = names.join(u';');
    QStringList results;
    for (const QString& field : resultFields) {
        if (!field.isEmpty())
            results.append(field);
    }
    criteria.resultFields = results.join(u';');
    return criteria;
}
