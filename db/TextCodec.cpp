#include "TextCodec.h"

QString TextCodec::qtCodecName(const QString& firebirdCharacterSet) {
    const QString name = firebirdCharacterSet.trimmed().toUpper();
    if (name == QLatin1String("UTF8") || name == QLatin1String("UNICODE_FSS"))
        return QStringLiteral("UTF-8");
    // Text of a NONE connection arrives as stored, and the catalogue stores Windows-1251.
    if (name.isEmpty() || name == QLatin1String("NONE") || name == QLatin1String("WIN1251"))
        return QStringLiteral("windows-1251");
    if (name.startsWith(QLatin1String("WIN")))
        return QStringLiteral("windows-") + name.mid(3);
    if (name.startsWith(QLatin1String("ISO8859_")))
        return QStringLiteral("ISO-8859-") + name.mid(8);
    return name;
}

TextCodec::TextCodec(const QString& firebirdCharacterSet)
    : m_decoder(qtCodecName(firebirdCharacterSet).toLatin1().constData(), QStringConverter::Flag::Stateless),
      m_encoder(qtCodecName(firebirdCharacterSet).toLatin1().constData(), QStringConverter::Flag::Stateless),
      m_singleByte(qtCodecName(firebirdCharacterSet) != QLatin1String("UTF-8")) {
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
