/*
 * Closes the query before changing its SQL and points the reader at its column before reopening,
 * so the text comes from the new result.
 */
#include "SingleValueLookup.h"

#include "DataEdit.h"
#include "Query.h"

QString SingleValueLookup::read(Query* query, DataEdit* reader, const QString& sql, const QString& parameter,
                                const QVariant& value, const QString& dataField) {
    query->close();
    query->setSql(sql);
    query->setParam(parameter, value);
    reader->setDataField(dataField);
    query->open();
    return reader->text();
}
