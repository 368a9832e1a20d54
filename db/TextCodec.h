#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

// Converts between the program's Unicode text and the bytes of a connection character set.
class TextCodec {
public:
    explicit TextCodec(const QString& firebirdCharacterSet = QStringLiteral("WIN1251"));

    QString decode(const char* data, qsizetype size) const;
    QByteArray encode(const QString& text) const;

    // True when one character is one byte (WIN1251, NONE), so bytes can be compared directly.
    bool isSingleByte() const { return m_singleByte; }
    // The connection character set, as Firebird names it ("WIN1251", "UTF8", "NONE").
    QString characterSet() const { return m_characterSet; }
    // Where in `text` the first character lies that would not come back from the connection as it
    // went in (a code page stores another character in its place, or a lone surrogate); -1 when none.
    qsizetype firstUnencodable(QStringView text) const;

    static QString qtCodecName(const QString& firebirdCharacterSet);

private:
    mutable QStringDecoder m_decoder;
    mutable QStringEncoder m_encoder;
    bool m_singleByte;
    QString m_characterSet;
};
