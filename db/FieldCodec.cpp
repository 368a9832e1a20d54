/*
 * Turns the raw bytes of one stored field into a QVariant or into display text, choosing by the
 * field's type. Both ways share the same small converters for integers, dates and times, so a
 * value and its text come from the same bytes by the same arithmetic. value() leans on
 * displayText() for text and blobs, and its row overload takes the null flag and the bytes from
 * the RowStore first. The bytes handed in must be at least as many as the type takes.
 */
#include "FieldCodec.h"

#include "RowStore.h"
#include "TextCodec.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>
#include <firebird/Interface.h>

namespace {

// Copied instead of cast, because a value in a packed row need not lie at an address aligned for
// T.
template <typename T> T readAs(std::string_view raw) {
    T value;
    std::memcpy(&value, raw.data(), sizeof value);
    return value;
}

// Firebird counts dates from 17 November 1858 and times in ten-thousandths of a second.
QDate toDate(ISC_DATE date) {
    // 2400001 is the Julian day of that first date, so a count of 1 gives 18 November 1858.
    return QDate::fromJulianDay(date + 2400001);
}

QTime toTime(ISC_TIME time) {
    // QTime holds milliseconds, so the last digit is cut: 12345 units become 1234 ms,
    // 00:00:01.234.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(time / 10));
}

QDateTime toDateTime(std::string_view raw) {
    const auto stamp = readAs<ISC_TIMESTAMP>(raw);
    return QDateTime(toDate(stamp.timestamp_date), toTime(stamp.timestamp_time));
}

// Written from the whole count of units, so that no digit of a wide NUMERIC is lost to a double.
QString scaledText(qint64 units, int scale) {
    // A positive scale stands for zeros left off the count: 12 units at scale 2 read "1200".
    if (scale >= 0)
        return QString::number(units) + QString(scale, u'0');
    const int places = -scale;
    // Negated as unsigned, since the smallest qint64 has no positive counterpart.
    const quint64 magnitude = units < 0 ? 0 - static_cast<quint64>(units) : static_cast<quint64>(units);
    // One digit more than the decimal places keeps a zero before the point: -5 at scale -3 is
    // padded to "0005" and ends as "-0.005".
    const QString digits = QString::number(magnitude).rightJustified(places + 1, u'0');
    return (units < 0 ? QStringLiteral("-") : QString()) + digits.first(digits.size() - places) + u'.' +
           digits.last(places);
}

} // namespace

qint64 FieldCodec::integer(std::string_view raw) {
    switch (raw.size()) {
    case sizeof(qint16):
        return readAs<qint16>(raw);
    case sizeof(qint32):
        return readAs<qint32>(raw);
    default:
        return readAs<qint64>(raw);
    }
}

QVariant FieldCodec::value(const FieldInfo& field, std::string_view raw, const TextCodec& codec) {
    switch (field.type) {
    case FieldType::Integer:
        return static_cast<qlonglong>(integer(raw));
    case FieldType::Scaled:
        // Divided by an exact power of ten, so that 12345 at scale -3 is the double nearest 12.345.
        return field.scale < 0 ? static_cast<double>(integer(raw)) / std::pow(10.0, -field.scale)
                               : static_cast<double>(integer(raw)) * std::pow(10.0, field.scale);
    case FieldType::Double:
        return readAs<double>(raw);
    case FieldType::Date:
        return toDate(readAs<ISC_DATE>(raw));
    case FieldType::Time:
        return toTime(readAs<ISC_TIME>(raw));
    case FieldType::Timestamp:
        return toDateTime(raw);
    case FieldType::Boolean:
        return raw.front() != 0;
    case FieldType::Text:
    case FieldType::Blob:
        return displayText(field, raw, codec);
    }
    return QVariant();
}

QVariant FieldCodec::value(const RowStore& rows, int row, int field, const TextCodec& codec) {
    // The flag decides, not the bytes: a null's fixed-size bytes are copied into the row all the
    // same.
    if (rows.isNull(row, field))
        return QVariant();
    std::string joined;
    return value(rows.fields().at(field), rows.raw(row, field, joined), codec);
}

QString FieldCodec::displayText(const FieldInfo& field, std::string_view raw, const TextCodec& codec) {
    switch (field.type) {
    case FieldType::Text:
        return codec.decode(raw.data(), static_cast<qsizetype>(raw.size()));
    case FieldType::Integer:
        return QString::number(integer(raw));
    case FieldType::Scaled:
        return scaledText(integer(raw), field.scale);
    case FieldType::Double:
        // Fifteen significant digits show 0.1 as 0.1, while a FLOAT of 0.1, widened to double,
        // shows 0.100000001490116.
        return QString::number(readAs<double>(raw), 'g', 15);
    case FieldType::Date:
        return toDate(readAs<ISC_DATE>(raw)).toString(QStringLiteral("dd.MM.yyyy"));
    case FieldType::Time:
        return toTime(readAs<ISC_TIME>(raw)).toString(QStringLiteral("hh:mm:ss"));
    case FieldType::Timestamp:
        return toDateTime(raw).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case FieldType::Boolean:
        return raw.front() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    }
    return QString();
}
