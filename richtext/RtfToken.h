#pragma once

#include <QByteArrayView>

// One lexical unit of an RTF stream; views point into the bytes being read.
struct RtfToken {
    enum class Kind {
        GroupStart,
        GroupEnd,
        ControlWord,   // name in word, number in parameter when hasParameter
        ControlSymbol, // the character after the backslash in symbol
        HexByte,       // \'xx: the byte in symbol
        Text,          // a run of plain bytes in data, line ends removed
        Binary,        // \binN: the raw bytes in data
        End,
    };

    Kind kind = Kind::End;
    QByteArrayView word;
    int parameter = 0;
    bool hasParameter = false;
    char symbol = 0;
    QByteArrayView data;
};
