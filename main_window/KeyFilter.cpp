/*
 * Decides whether a typed character passes by turning it into its one-byte Windows-1251 code and
 * testing that code against fixed ranges; a character without a code becomes -1, which no range
 * contains.
 */
#include "KeyFilter.h"

#include <QStringEncoder>

int KeyFilter::windows1251Code(QChar character) {
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(QStringView(&character, 1));
    if (encoder.hasError() || bytes.size() != 1)
        return -1;
    // The cast keeps codes above 127 positive: А is 192, where a signed char would give -64.
    return static_cast<unsigned char>(bytes.at(0));
}

bool KeyFilter::acceptsCode(int code) {
    // 192-255 are А-Я and а-я; Ё (168) and ё (184) lie outside and are refused.
    return code == 0 || code == 8 || code == 32 || (code >= 65 && code <= 90) || (code >= 97 && code <= 122) ||
           (code >= 192 && code <= 255);
}

bool KeyFilter::accepts(QChar character) {
    return acceptsCode(windows1251Code(character));
}
