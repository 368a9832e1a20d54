/*
 * Finds the Qt converter for a Firebird character set name and converts text both ways with it.
 * The same pair of converters serves to test whether a text survives the trip to the connection
 * and back.
 */
#include "TextCodec.h"

QString TextCodec::qtCodecName(const QString& firebirdCharacterSet) {
    const QString name = firebirdCharacterSet.trimmed().toUpper();
    if (name == QLatin1String("UTF8") || name == QLatin1String("UNICODE_FSS"))
        return QStringLiteral("UTF-8");
    // Text of a NONE connection arrives as stored, and the catalogue stores Windows-1251.
    if (name.isEmpty() || name == QLatin1String("NONE") || name == QLatin1String("WIN1251"))
        return QStringLiteral("windows-1251");
    // "WIN1252" becomes "windows-1252", and below "ISO8859_1" becomes "ISO-8859-1". Other names
    // pass as they are, for the converters to accept or not.
    if (name.startsWith(QLatin1String("WIN")))
        return QStringLiteral("windows-") + name.mid(3);
    if (name.startsWith(QLatin1String("ISO8859_")))
        return QStringLiteral("ISO-8859-") + name.mid(8);
    return name;
}

TextCodec::TextCodec(const QString& firebirdCharacterSet)
    : m_decoder(qtCodecName(firebirdCharacterSet).toLatin1().constData(), QStringConverter::Flag::Stateless),
      m_encoder(qtCodecName(firebirdCharacterSet).toLatin1().constData(), QStringConverter::Flag::Stateless),
      m_singleByte(qtCodecName(firebirdCharacterSet) != QLatin1String("UTF-8")),
      m_characterSet(firebirdCharacterSet.trimmed().isEmpty() ? QStringLiteral("NONE")
                                                              : firebirdCharacterSet.trimmed().toUpper()) {
    // Both directions change together, so that what is encoded is decoded by the same table.
    // characterSet() still gives the name asked for.
    if (!m_decoder.isValid()) {
        m_decoder = QStringDecoder(QStringConverter::Latin1);
        m_encoder = QStringEncoder(QStringConverter::Latin1);
    }
}

QString TextCodec::decode(const char* data, qsizetype size) const {
    return m_decoder.decode(QByteArrayView(data, size));
}

QByteArray TextCodec::encode(const QString& text) const {
    return m_encoder.encode(text);
}

// A character that the set lacks is encoded as something else and so differs when decoded. The
// whole text is tried first, so the usual case costs one round trip.
qsizetype TextCodec::firstUnencodable(QStringView text) const {
    const auto comesBack = [this](QStringView piece) {
        const QString back = m_decoder.decode(m_encoder.encode(piece));
        return back == piece;
    };
    if (comesBack(text))
        return -1;
    // Rare: find the character, one at a time.
    for (qsizetype at = 0; at < text.size();) {
        // A surrogate pair is tested as one character, since neither half comes back alone, even
        // in UTF-8.
        const qsizetype length =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
        if (!comesBack(text.sliced(at, length)))
            return at;
        at += length;
    }
    return -1;
}
