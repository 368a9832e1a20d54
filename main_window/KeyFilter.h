#pragma once

#include <QChar>

// The filter of the name and nickname fields: it decides on a typed character by its Windows-1251
// code, so that exactly the letters of the Latin and Russian alphabets of that code page, the blank,
// backspace and the null character pass.
class KeyFilter {
public:
    // The character's Windows-1251 code, or -1 when the code page has none for it.
    static int windows1251Code(QChar character);
    // Whether the code is one that the fields take: 0, 8, 32, 65-90, 97-122 and 192-255.
    static bool acceptsCode(int code);
    // Whether the fields take the character; one without a Windows-1251 code is refused.
    static bool accepts(QChar character);
};
