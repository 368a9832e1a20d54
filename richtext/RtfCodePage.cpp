/*
 * Turns bytes of a numbered code page into Unicode text. A font's character set is first mapped to
 * a page number, the number to a converter name, and the converter does the decoding. The Symbol
 * page has no converter and goes through a table of its own, byte by byte. No state is kept
 * between calls, so the bytes of one multi-byte character must arrive in the same call.
 */
#include "RtfCodePage.h"

#include <QStringDecoder>

#include <iterator>

namespace {

QByteArray codecName(int codePage) {
    switch (codePage) {
    case 437:
    case 850:
    case 866:
        return "IBM" + QByteArray::number(codePage);
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 10007:
        return "x-mac-cyrillic";
    case 20866:
        return "KOI8-R";
    case 65001:
        return "UTF-8";
    default:
        // The ISO pages are numbered in step with their parts: 28595 gives ISO-8859-5.
        if (codePage >= 28591 && codePage <= 28599)
            return "ISO-8859-" + QByteArray::number(codePage - 28590);
        // Any other number gets a name too, 1251 as windows-1251 and even 0 as windows-0; decode()
        // finds out whether a converter of that name exists.
        return "windows-" + QByteArray::number(codePage);
    }
}

// Adobe's Symbol encoding from 0x20 to 0xFF; zero marks a byte that draws no standard character.
// clang-format off
constexpr char16_t symbolTable[] = {
    /* 20 */ 0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B,
    /* 28 */ 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    /* 30 */ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    /* 38 */ 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    /* 40 */ 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    /* 48 */ 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    /* 50 */ 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    /* 58 */ 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    /* 60 */ 0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    /* 68 */ 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    /* 70 */ 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    /* 78 */ 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    /* 80 */ 0, 0, 0, 0, 0, 0, 0, 0,
    /* 88 */ 0, 0, 0, 0, 0, 0, 0, 0,
    /* 90 */ 0, 0, 0, 0, 0, 0, 0, 0,
    /* 98 */ 0, 0, 0, 0, 0, 0, 0, 0,
    /* A0 */ 0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    /* A8 */ 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    /* B0 */ 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    /* B8 */ 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    /* C0 */ 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    /* C8 */ 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    /* D0 */ 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    /* D8 */ 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    /* E0 */ 0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    /* E8 */ 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    /* F0 */ 0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    /* F8 */ 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0,
};
// clang-format on
static_assert(std::size(symbolTable) == 0x100 - 0x20);

} // namespace

// Zero is not a page to decode with: the caller has to put the document's own page in its place.
int RtfCodePage::forCharset(int charset) {
    switch (charset) {
    case 0:
        return Ansi;
    case 2:
        return Symbol;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

QString RtfCodePage::decode(QByteArrayView bytes, int codePage) {
    if (codePage == Symbol) {
        QString text;
        text.reserve(bytes.size());
        for (const char byte : bytes)
            text.append(symbolCharacter(static_cast<uchar>(byte)));
        return text;
    }
    // Stateless, because each call decodes a complete stretch: a character cut off at the end is
    // an error here and does not wait for more bytes.
    QStringDecoder decoder(codecName(codePage).constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(codecName(Ansi).constData(), QStringConverter::Flag::Stateless);
    // Qt takes most of these converters from ICU, which a build may lack, so even the ANSI page
    // can be missing. Latin-1 is built in and differs from it only in 0x80 to 0x9F.
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QChar RtfCodePage::symbolCharacter(uchar byte) {
    // The table starts at 0x20, so lower bytes must not index it. Byte 0x61 gives U+03B1, while
    // 0x80 has a zero entry and becomes U+F080.
    const char16_t mapped = byte >= 0x20 ? symbolTable[byte - 0x20] : 0;
    // Windows shows the Symbol font's other glyphs from the private use area.
    return QChar(mapped != 0 ? mapped : static_cast<char16_t>(0xF000 + byte));
}
