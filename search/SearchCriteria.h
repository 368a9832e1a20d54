#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// What the search window's boxes ask for, in the form that Query::locate() and Query::lookup() take.
// The boxes stand in five columns: a field name, the value to match in it, and a result field.
class SearchCriteria {
public:
    // The texts of the field-name, value and result-field boxes of columns 1 to 5. A box counts as
    // empty only when it holds no character at all: blanks fill it.
    static SearchCriteria fromBoxes(const QStringList& fieldNames, const QStringList& values,
                                    const QStringList& resultFields);

    // The named fields joined by ";", empty boxes skipped.
    QString keyFields;
    // The text of the value box of each named field, in the same order; a value under an empty
    // field-name box is ignored.
    QVariantList keyValues;
    // The result-field boxes joined by ";", empty boxes skipped.
    QString resultFields;
};
