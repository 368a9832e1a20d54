#pragma once

#include <QByteArrayView>
#include <QString>

// Windows code pages as RTF names them (\ansicpgN, \cpgN, \fcharsetN) and the decoding of their bytes.
class RtfCodePage {
public:
    static constexpr int Ansi = 1252;
    // Windows' number for the Symbol font's own encoding.
    static constexpr int Symbol = 42;

    // The code page of a font character set, or 0 when the set names none and the document's code page applies.
    static int forCharset(int charset);

    // Decodes through Qt's converters; a code page Qt does not know is read as ANSI.
    static QString decode(QByteArrayView bytes, int codePage);

    // The Unicode character that a byte of the Symbol font draws.
    static QChar symbolCharacter(uchar byte);
};
