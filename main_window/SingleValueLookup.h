#pragma once

#include <QString>
#include <QVariant>

class Query;
class DataEdit;

// The main window's way to read one value from the database: a query runs the lookup and a hidden
// data-aware edit reads the wanted column of its first row. The query stays open on the result, with
// the edit showing it, until the next lookup.
class SingleValueLookup {
public:
    // Closes `query`, gives it `sql` with `value` bound to its one parameter `:parameter`, points
    // `reader` at `dataField`, opens the query and returns the reader's text: that column's display
    // text in the first row, or empty text when there is no row. A null `value` matches no row.
    static QString read(Query* query, DataEdit* reader, const QString& sql, const QString& parameter,
                        const QVariant& value, const QString& dataField);
};
