#pragma once

#include "FieldInfo.h"

#include <QVariant>
#include <string_view>

class RowStore;
class TextCodec;

// What a field's value is, read from the form in which a row stores it (RowStore): integers in their
// own width, scaled numbers as their whole count of units, FLOAT and DOUBLE as a double, dates,
// times and timestamps as the server counts them, a boolean as one byte, text as its bytes in the
// connection's character set. A result set's rows and a procedure's output values read through it
// alike, so every kind of field reads the same wherever it comes from.
class FieldCodec {
public:
    // Integer: qlonglong; Scaled, Double: double; Date, Time, Timestamp: QDate, QTime, QDateTime;
    // Boolean: bool; Text and Blob: their display text.
    static QVariant value(const FieldInfo& field, std::string_view raw, const TextCodec& codec);
    // The value of a stored row's field; a null one is an invalid QVariant.
    static QVariant value(const RowStore& rows, int row, int field, const TextCodec& codec);
    // As the grids show it: a scaled number with its decimal places, DATE as dd.MM.yyyy, TIME as
    // hh:mm:ss, a boolean as True or False, a blob that is not text as (BLOB).
    static QString displayText(const FieldInfo& field, std::string_view raw, const TextCodec& codec);
    // A stored integer of two, four or eight bytes, and so a scaled number's units.
    static qint64 integer(std::string_view raw);
};
