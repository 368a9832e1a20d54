/*
 * Carries one SQL statement from its text to stored rows. The constructor swaps `:name` for `?`,
 * prepares the text on the server and plans how each output column is copied; bind() lays the
 * values out in an input message that openCursor() or execute() sends. A fetched row, or the
 * single output row of execute(), lands in one shared message buffer, from where appendRowTo()
 * packs it into a RowStore. bind() has to come before the call that uses its values, and
 * outputValues() after execute().
 */
#include "PreparedStatement.h"

#include "Connection.h"
#include "FieldCodec.h"
#include "FirebirdStatus.h"
#include "RowStore.h"
#include "TextRefusal.h"
#include "Transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

using namespace Firebird;

namespace {

// The name is trimmed and upper-cased first, so ` win1251` gives 52. A name outside the table
// gives 0, the id of NONE. bind() puts the result on each parameter to tell the server how its
// bytes are encoded.
int characterSetId(const QString& name) {
    static const QHash<QString, int> ids = {
        {QStringLiteral("NONE"), 0},     {QStringLiteral("OCTETS"), 1},   {QStringLiteral("ASCII"), 2},
        {QStringLiteral("UTF8"), 4},     {QStringLiteral("WIN1250"), 51}, {QStringLiteral("WIN1251"), 52},
        {QStringLiteral("WIN1252"), 53}, {QStringLiteral("KOI8R"), 63},
    };
    return ids.value(name.trimmed().toUpper(), 0);
}

// The server describes a text column's length in bytes of its character set; these sets take more
// than one byte for some characters (their ids are RDB$CHARACTER_SETS's).
unsigned maxBytesPerCharacter(int characterSet) {
    switch (characterSet) {
    case 3: // UNICODE_FSS
        return 3;
    case 4:  // UTF8
    case 69: // GB18030
        return 4;
    case 5:  // SJIS_0208
    case 6:  // EUCJ_0208
    case 44: // KSC_5601
    case 56: // BIG_5
    case 57: // GB_2312
    case 67: // GBK
    case 68: // CP943C
        return 2;
    // A set not listed counts as one byte per character, so the column's character length equals
    // its byte length.
    default:
        return 1;
    }
}

// Procedure bodies and blocks use `:name` for their own variables, so their text is left alone.
bool takesParameters(const QString& sql) {
    // EXECUTE PROCEDURE does not match, so `execute procedure P(:x)` still has its parameter
    // translated.
    static const QRegularExpression body(QStringLiteral(R"(^\s*(execute\s+block|create|alter|recreate)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return !body.match(sql).hasMatch();
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

// Quoted text and comments are copied whole, so a colon inside them stays. `a = :x or b = ':y' or
// c = :x` becomes `a = ? or b = ':y' or c = ?` with the names x, x. A repeated name is listed once
// per marker, because bind() matches values to markers by position alone.
QString PreparedStatement::translateParameters(const QString& sql, QStringList* names) {
    QString result;
    result.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A doubled quote needs no case of its own: 'it''s' is copied as two literals side by
            // side, 'it' and 's', which gives the same text. An unclosed quote takes the rest of
            // the statement.
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            result += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            result += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            result += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            // With the colon of `:id,` at 10, end stops at 13, the name is the two characters from
            // 11, and i is left at 12 so that the loop's own step lands on the comma.
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            names->append(sql.mid(i + 1, end - i - 1));
            result += u'?';
            i = end - 1;
        } else {
            result += c;
        }
    }
    return result;
}

PreparedStatement::PreparedStatement(Transaction* transaction, const QString& sql) : m_transaction(transaction) {
    Connection* connection = m_transaction->connection();
    // The statement would reach the server with other characters than it was written with.
    if (const std::optional<QString> refusal =
            TextRefusal::forSending(sql, connection->codec(), QStringLiteral("в тексте запроса")))
        throw DatabaseError(*refusal);
    const QString text = takesParameters(sql) ? translateParameters(sql, &m_paramNames) : sql;
    const QByteArray bytes = connection->codec().encode(text);
    // Refused here, whole and with both figures: the server's refusal would come only after the text had
    // travelled.
    if (bytes.size() > maxStatementBytes)
        throw DatabaseError(QStringLiteral("Запрос не отправлен: его текст занимает %1 байт, а сервер принимает не "
                                           "больше %2 байт.")
                                .arg(bytes.size())
                                .arg(maxStatementBytes));
    // Started only after the local refusals, so a statement that is turned down there starts no
    // transaction. prepare() needs the handle.
    m_transaction->ensureStarted();
    FirebirdStatus status(connection);
    unsigned markers = 0;
    status.run(
        [&] {
            // `&status` is the overloaded operator: it hands over the throwing wrapper, so a
            // failing call leaves the block as FbException and run() turns it into a
            // DatabaseError. The prefetch flag brings the type and both metadata along with the
            // prepare.
            m_statement = connection->attachment()->prepare(&status, m_transaction->handle(), bytes.size(),
                                                            bytes.constData(), connection->settings().dialect,
                                                            IStatement::PREPARE_PREFETCH_METADATA);
            m_type = m_statement->getType(&status);
            IMessageMetadata* input = m_statement->getInputMetadata(&status);
            markers = input->getCount(&status);
            input->release();
            m_outputMeta = m_statement->getOutputMetadata(&status);
            // Sized once for a whole row; each fetch or execute() overwrites it.
            m_output.resize(m_outputMeta->getMessageLength(&status));
        },
        &connection->codec());
    // A plain `?` written by the user is counted by the server but has no name: `a = ? and b = :b`
    // gives two markers against one name. The destructor does not run for a constructor that
    // throws, so both interfaces are released by hand.
    if (markers != static_cast<unsigned>(m_paramNames.size())) {
        m_outputMeta->release();
        m_statement->release();
        throw DatabaseError(
            QStringLiteral("The statement has %1 parameter markers; only named parameters (:name) take values")
                .arg(markers));
    }
    readFields();
}

// The cursor goes first, while the statement it came from is still held. closeCursor() asks the
// transaction for its connection, so the transaction must outlive an open cursor.
PreparedStatement::~PreparedStatement() {
    closeCursor();
    if (m_inputMeta)
        m_inputMeta->release();
    if (m_outputMeta)
        m_outputMeta->release();
    if (m_statement)
        m_statement->release();
}

bool PreparedStatement::isSelect() const {
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

bool PreparedStatement::isDefinition() const {
    return m_type == isc_info_sql_stmt_ddl;
}

void PreparedStatement::readFields() {
    Connection* connection = m_transaction->connection();
    FirebirdStatus status(connection);
    status.run([&] {
        const unsigned count = m_outputMeta->getCount(&status);
        for (unsigned i = 0; i < count; ++i) {
            // The lowest bit of a type only says that the column may be null. Clearing it lets one
            // case label serve both forms; whether a value is null is read from the null offset,
            // row by row.
            Column column{m_outputMeta->getType(&status, i) & ~1u, m_outputMeta->getOffset(&status, i),
                          m_outputMeta->getNullOffset(&status, i), m_outputMeta->getLength(&status, i),
                          m_outputMeta->getSubType(&status, i)};
            FieldInfo field;
            field.name = QString::fromUtf8(m_outputMeta->getAlias(&status, i));
            if (field.name.isEmpty())
                field.name = QString::fromUtf8(m_outputMeta->getField(&status, i));
            field.scale = m_outputMeta->getScale(&status, i);
            switch (column.sqlType) {
            case SQL_TEXT:
            case SQL_VARYING:
                field.type = FieldType::Text;
                field.size = column.length;
                // A UTF8 column of 40 bytes holds 40 / 4 = 10 characters.
                field.characterLength = static_cast<int>(
                    column.length / maxBytesPerCharacter(static_cast<int>(m_outputMeta->getCharSet(&status, i))));
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                // A NUMERIC with scale -2 arrives as a whole count of units, 1234 for 12.34, so
                // only the scale tells it from an integer.
                field.type = field.scale == 0 ? FieldType::Integer : FieldType::Scaled;
                field.size = column.length;
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                field.type = FieldType::Double;
                // FLOAT takes eight bytes in the store although the message holds four:
                // appendRowTo() widens it.
                field.size = sizeof(double);
                break;
            case SQL_TYPE_DATE:
                field.type = FieldType::Date;
                field.size = sizeof(ISC_DATE);
                break;
            case SQL_TYPE_TIME:
                field.type = FieldType::Time;
                field.size = sizeof(ISC_TIME);
                break;
            case SQL_TIMESTAMP:
                field.type = FieldType::Timestamp;
                field.size = sizeof(ISC_TIMESTAMP);
                break;
            case SQL_BOOLEAN:
                field.type = FieldType::Boolean;
                field.size = 1;
                break;
            case SQL_BLOB:
                field.type = column.subType == 1 ? FieldType::Text : FieldType::Blob;
                field.size = 0;
                break;
            default:
                // With size 0 such a column is packed as Fixed and copies no bytes; only its null
                // bit reaches the row.
                field.type = FieldType::Blob;
                field.size = 0;
                break;
            }
            // Comes after the switch because the choice depends on the type and size set there.
            column.packing = packingOf(column.sqlType, field);
            column.storedSize = field.size;
            m_hasTextBlobs = m_hasTextBlobs || column.packing == Packing::TextBlob;
            m_columns.push_back(column);
            m_fields.append(field);
        }
    });
    planPacking();
}

// Sorts the columns into one list per way of copying, so that appendRowTo() need not choose again
// for each fixed-size value. `from` is an offset in the server's message, `to` one in the stored
// row. The lists are only appended to, so this runs once per statement.
void PreparedStatement::planPacking() {
    const RowStore::Layout layout = RowStore::layoutOf(m_fields);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column& column = m_columns[i];
        const FixedValue fixed{column.offset, static_cast<unsigned>(layout.fixedOffsets[i]), column.storedSize};
        switch (column.packing) {
        case Packing::Fixed4:
            m_fixed4.push_back(fixed);
            break;
        case Packing::Fixed8:
            m_fixed8.push_back(fixed);
            break;
        case Packing::Fixed:
            m_fixedOther.push_back(fixed);
            break;
        case Packing::Float:
            m_floats.push_back(fixed);
            break;
        case Packing::Varying:
        case Packing::Text:
        case Packing::TextBlob:
            m_textColumns.push_back(static_cast<int>(i));
            break;
        case Packing::Nothing:
            break;
        }
    }
}

void PreparedStatement::bind(const QVariantMap& params) {
    if (m_paramNames.isEmpty())
        return;
    Connection* connection = m_transaction->connection();
    const TextCodec& codec = connection->codec();
    QList<QByteArray> values;
    QList<bool> nulls;
    for (const QString& name : std::as_const(m_paramNames)) {
        // Names match without regard to case. If the map holds both `id` and `ID`, the later key
        // in map order wins; a name it lacks leaves the value invalid, which is sent as null.
        QVariant value;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                value = it.value();
        }
        // A null QString is the exception: it travels as an empty text, not as a null. To send a
        // null, the caller passes an invalid QVariant or a null of another type.
        nulls.append(value.isNull() && value.typeId() != QMetaType::QString);
        const QString text = value.toString();
        if (const std::optional<QString> refusal =
                TextRefusal::forSending(text, codec, QStringLiteral("в значении параметра %1").arg(name)))
            throw DatabaseError(*refusal);
        values.append(codec.encode(text));
    }

    FirebirdStatus status(connection);
    status.run(
        [&] {
            // Every value travels as text in the connection's character set; the server converts it.
            IMetadataBuilder* builder = connection->master()->getMetadataBuilder(&status, m_paramNames.size());
            const int charset = characterSetId(connection->settings().characterSet);
            for (int i = 0; i < m_paramNames.size(); ++i) {
                // The added 1 is the nullable bit, without which the null flag written below would
                // not count. The declared length is at least 1, since an empty or null value has
                // no bytes of its own.
                builder->setType(&status, i, SQL_VARYING + 1);
                builder->setLength(&status, i, std::max<unsigned>(1, values[i].size()));
                builder->setCharSet(&status, i, charset);
                builder->setSubType(&status, i, 0);
                builder->setScale(&status, i, 0);
            }
            // Binding again replaces the metadata of the previous values, which is released here
            // first.
            if (m_inputMeta)
                m_inputMeta->release();
            m_inputMeta = builder->getMetadata(&status);
            builder->release();
            m_input.assign(m_inputMeta->getMessageLength(&status), 0);
            for (int i = 0; i < m_paramNames.size(); ++i) {
                unsigned char* at = m_input.data() + m_inputMeta->getOffset(&status, i);
                // A varying value is a two-byte count followed by its bytes, so `abc` takes five:
                // the count 3, then the three letters.
                const quint16 length = static_cast<quint16>(values[i].size());
                std::memcpy(at, &length, sizeof length);
                std::memcpy(at + sizeof length, values[i].constData(), length);
                // -1 marks a null. The null flag has an offset of its own, apart from the value.
                const short null = nulls[i] ? -1 : 0;
                std::memcpy(m_input.data() + m_inputMeta->getNullOffset(&status, i), &null, sizeof null);
            }
        },
        &codec);
}

void PreparedStatement::openCursor() {
    Connection* connection = m_transaction->connection();
    FirebirdStatus status(connection);
    status.run(
        [&] {
            // Passing m_outputMeta makes the rows arrive in the layout that m_columns describes.
            // Without parameters m_input is empty and no message is sent. m_cursor is overwritten,
            // so an earlier cursor has to be closed first.
            m_cursor = m_statement->openCursor(&status, m_transaction->handle(), m_inputMeta,
                                               m_input.empty() ? nullptr : m_input.data(), m_outputMeta, 0);
        },
        &connection->codec());
}

// Returns the number of rows added. *atEnd turns true only when the server answers that no row is
// left, so a batch that reaches maxRows on the very last row learns this on the next call. When a
// fetch fails, the rows appended before it stay in the store.
int PreparedStatement::fetchInto(RowStore& store, int maxRows, const QDeadlineTimer& deadline, bool* atEnd) {
    Connection* connection = m_transaction->connection();
    FirebirdStatus status(connection);
    int fetched = 0;
    *atEnd = false;
    const bool timed = !deadline.isForever();
    status.run(
        [&] {
            while (fetched < maxRows) {
                if (m_cursor->fetchNext(&status, m_output.data()) != IStatus::RESULT_OK) {
                    *atEnd = true;
                    return;
                }
                appendRowTo(store);
                ++fetched;
                // The clock is read once per rowsBetweenClockReads rows, so a deadline already
                // past still lets that many through and a read in slices keeps moving on.
                if (timed && fetched % rowsBetweenClockReads == 0 && deadline.hasExpired())
                    return;
            }
        },
        &connection->codec());
    return fetched;
}

void PreparedStatement::closeCursor() {
    if (!m_cursor)
        return;
    // Closing asks the server; the client library aborts the program when the connection it would ask
    // through has been dropped as lost.
    if (!m_transaction->connection()->isOpen()) {
        // release() only gives up the reference here, without the close request that close() would
        // make.
        m_cursor->release();
        m_cursor = nullptr;
        return;
    }
    Connection* connection = m_transaction->connection();
    FirebirdStatus status(connection->master());
    // A closed cursor is released by the client; one whose transaction or attachment has gone, or whose
    // server stayed silent, can only be released here.
    bool closed = false;
    // A failed or abandoned close is swallowed: this also runs from the destructor, where an
    // escaping exception would end the program.
    try {
        connection->callServer([&] {
            try {
                m_cursor->close(&status);
                closed = true;
            } catch (const FbException&) {
            }
        });
    } catch (const ServerCall::GivenUp&) {
        // Its link is closed: the next call on the connection finds it lost.
    }
    if (!closed)
        m_cursor->release();
    m_cursor = nullptr;
}

void PreparedStatement::execute() {
    Connection* connection = m_transaction->connection();
    FirebirdStatus status(connection);
    const bool hasOutput = !m_columns.empty();
    status.run(
        [&] {
            // A statement without output columns passes null for both output arguments. Otherwise
            // its one row is left in m_output for outputValues().
            m_statement->execute(&status, m_transaction->handle(), m_inputMeta,
                                 m_input.empty() ? nullptr : m_input.data(), hasOutput ? m_outputMeta : nullptr,
                                 hasOutput ? m_output.data() : nullptr);
        },
        &connection->codec());
}

// The kind comes from the statement's type, the counts from the server, so this is called after
// execute(). An answer that does not start with the records item leaves the counts as they were
// constructed.
AffectedRecords PreparedStatement::affectedRecords() const {
    AffectedRecords affected;
    switch (m_type) {
    case isc_info_sql_stmt_insert:
        affected.kind = AffectedRecords::Kind::Insert;
        break;
    case isc_info_sql_stmt_update:
        affected.kind = AffectedRecords::Kind::Update;
        break;
    case isc_info_sql_stmt_delete:
        affected.kind = AffectedRecords::Kind::Delete;
        break;
    default:
        break;
    }
    Connection* connection = m_transaction->connection();
    FirebirdStatus status(connection);
    const unsigned char items[] = {isc_info_sql_records, isc_info_end};
    unsigned char buffer[64] = {};
    status.run([&] { m_statement->getInfo(&status, sizeof items, items, sizeof buffer, buffer); });
    // isc_info_sql_records, its length, then one clump per count: item, length, little-endian value.
    const auto number = [&buffer](std::size_t at, unsigned length) {
        qint64 value = 0;
        for (unsigned byte = 0; byte < length; ++byte)
            value |= static_cast<qint64>(buffer[at + byte]) << (8 * byte);
        return value;
    };
    if (buffer[0] != isc_info_sql_records)
        return affected;
    // Three header bytes plus the stated length, capped at the buffer. Four counts of four bytes
    // take 4 * (3 + 4) = 28 bytes, 29 with the end marker, so the end is 32 and the clumps start
    // at 3, 10, 17 and 24.
    const std::size_t end = std::min<std::size_t>(3 + number(1, 2), sizeof buffer);
    for (std::size_t at = 3; at + 3 <= end && buffer[at] != isc_info_end;) {
        const unsigned char item = buffer[at];
        const auto length = static_cast<unsigned>(number(at + 1, 2));
        // A clump that would run past the end stops the loop; the counts read before it stand.
        if (at + 3 + length > end)
            break;
        const qint64 count = number(at + 3, length);
        if (item == isc_info_req_insert_count)
            affected.inserted = count;
        else if (item == isc_info_req_update_count)
            affected.updated = count;
        else if (item == isc_info_req_delete_count)
            affected.deleted = count;
        at += 3 + length;
    }
    return affected;
}

// blobId points into the output message, where the id need not be aligned, hence the copy. The
// blob is opened under the current transaction, so this has to run while that is active.
QByteArray PreparedStatement::blobBytes(const void* blobId) const {
    Connection* connection = m_transaction->connection();
    FirebirdStatus status(connection);
    QByteArray bytes;
    status.run([&] {
        ISC_QUAD id;
        std::memcpy(&id, blobId, sizeof id);
        IBlob* blob = connection->attachment()->openBlob(&status, m_transaction->handle(), &id, 0, nullptr);
        char buffer[16384];
        for (;;) {
            unsigned length = 0;
            const int result = blob->getSegment(&status, sizeof buffer, buffer, &length);
            // RESULT_SEGMENT means that the segment was longer than the buffer and goes on in the
            // next call. A segment of 40000 bytes arrives as 16384, 16384 and 7232, so both
            // results append.
            if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                break;
            bytes.append(buffer, length);
        }
        blob->close(&status);
    });
    return bytes;
}

PreparedStatement::Packing PreparedStatement::packingOf(unsigned sqlType, const FieldInfo& field) {
    switch (sqlType) {
    case SQL_VARYING:
        return Packing::Varying;
    case SQL_TEXT:
        return Packing::Text;
    case SQL_FLOAT:
        return Packing::Float;
    case SQL_BLOB:
        return field.type == FieldType::Text ? Packing::TextBlob : Packing::Nothing;
    default:
        // The usual sizes are moved without a call.
        return field.size == 4 ? Packing::Fixed4 : field.size == 8 ? Packing::Fixed8 : Packing::Fixed;
    }
}

void PreparedStatement::appendRowTo(RowStore& store) const {
    const unsigned char* message = m_output.data();

    // Text blobs are read first: their length is only known once read. Everything else fits in the
    // store's bound for a row, so the row is packed in one pass.
    QList<QByteArray> blobs;
    // This bound covers everything but text blobs; the loop adds room for each one that is not
    // null.
    std::size_t size = store.maxRowBytes();
    if (m_hasTextBlobs) {
        for (const Column& column : m_columns) {
            short null;
            std::memcpy(&null, message + column.nullOffset, sizeof null);
            if (!null && column.packing == Packing::TextBlob) {
                blobs.append(blobBytes(message + column.offset));
                size += RowStore::textBytes(static_cast<std::size_t>(blobs.last().size()));
            }
        }
    }

    char* row = store.beginRow(size);
    const auto isNullIn = [message](const Column& column) {
        short null;
        std::memcpy(&null, message + column.nullOffset, sizeof null);
        return null != 0;
    };
    const int count = static_cast<int>(m_columns.size());
    // One null bit per column, eight to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    // Columns that store no value have their bit too.
    for (int first = 0; first < count; first += 8) {
        unsigned bits = 0;
        for (int i = first; i < std::min(first + 8, count); ++i)
            bits |= static_cast<unsigned>(isNullIn(m_columns[i])) << (i - first);
        row[first / 8] = static_cast<char>(bits);
    }
    // Fixed-size values are copied null or not, in runs of one size, without a branch on either.
    for (const FixedValue& value : m_fixed4)
        std::memcpy(row + value.to, message + value.from, 4);
    for (const FixedValue& value : m_fixed8)
        std::memcpy(row + value.to, message + value.from, 8);
    for (const FixedValue& value : m_fixedOther)
        std::memcpy(row + value.to, message + value.from, value.size);
    for (const FixedValue& value : m_floats) {
        float single;
        std::memcpy(&single, message + value.from, sizeof single);
        const double wide = single;
        std::memcpy(row + value.to, &wide, sizeof wide);
    }
    char* at = row + store.textsStart();
    // Counts the blobs used so far. They were gathered in column order with nulls left out, and
    // this loop visits the text columns in the same order and skips the same nulls, so the next
    // blob belongs to the current column.
    int blob = 0;
    for (const int i : m_textColumns) {
        const Column& column = m_columns[i];
        if (isNullIn(column))
            continue;
        const unsigned char* value = message + column.offset;
        switch (column.packing) {
        case Packing::Varying: {
            quint16 length;
            std::memcpy(&length, value, sizeof length);
            at = store.putText(at, i, value + sizeof length, length);
            break;
        }
        case Packing::Text:
            at = store.putText(at, i, value, column.length);
            break;
        default:
            at = store.putText(at, i, blobs[blob].constData(), blobs[blob].size());
            ++blob;
            break;
        }
    }
    store.commitRow(row, static_cast<std::size_t>(at - row));
}

QVariantList PreparedStatement::outputValues() const {
    // Packed as a fetched row is, so that every kind of value reads through the same codec.
    RowStore row;
    // The store is laid out from the same m_fields as planPacking() used, so the planned offsets
    // fit it. The one packed row is row 0.
    row.reset(m_fields);
    appendRowTo(row);
    const TextCodec& codec = m_transaction->connection()->codec();
    QVariantList values;
    for (int field = 0; field < m_fields.size(); ++field)
        values.append(FieldCodec::value(row, 0, field, codec));
    return values;
}
