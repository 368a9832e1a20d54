#pragma once

#include "RtfToken.h"

#include <QByteArrayView>

// Splits RTF bytes into tokens. Tolerates any input: truncated escapes end quietly, numbers saturate,
// and \binN never reads past the end.
class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView rtf) : m_rtf(rtf) {}

    RtfToken next();

private:
    RtfToken readControl();
    RtfToken readControlWord();
    RtfToken readHexByte();
    RtfToken readText();

    QByteArrayView m_rtf;
    qsizetype m_pos = 0;
};
