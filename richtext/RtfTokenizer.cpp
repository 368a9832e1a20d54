/*
 * Cuts a byte view into tokens on demand: next() picks a reader by the byte at m_pos, and the
 * reader leaves m_pos just after what it consumed. That position is the only state carried between
 * calls, so braces are reported but not matched. A token's word and data view the input bytes,
 * which must outlive them.
 */
#include "RtfTokenizer.h"

#include <algorithm>
#include <limits>

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

RtfToken RtfTokenizer::next() {
    // Raw line ends carry no meaning in RTF.
    while (m_pos < m_rtf.size() && isLineEnd(m_rtf[m_pos]))
        ++m_pos;
    // The default token has kind End, so further calls at the end keep returning End.
    if (m_pos >= m_rtf.size())
        return {};

    RtfToken token;
    switch (m_rtf[m_pos]) {
    case '{':
        ++m_pos;
        token.kind = RtfToken::Kind::GroupStart;
        return token;
    case '}':
        ++m_pos;
        token.kind = RtfToken::Kind::GroupEnd;
        return token;
    case '\\':
        ++m_pos;
        return readControl();
    default:
        return readText();
    }
}

RtfToken RtfTokenizer::readControl() {
    RtfToken token;
    if (m_pos >= m_rtf.size())
        return token;

    const char c = m_rtf[m_pos];
    if (isLetter(c))
        return readControlWord();
    if (c == '\'')
        return readHexByte();

    // Of "\\\r\n" only the \r is consumed here; next() skips the \n, so the pair makes one
    // paragraph end.
    ++m_pos;
    if (isLineEnd(c)) {
        // A backslash before a line end is an old spelling of \par.
        token.kind = RtfToken::Kind::ControlWord;
        token.word = "par";
        return token;
    }
    token.kind = RtfToken::Kind::ControlSymbol;
    token.symbol = c;
    return token;
}

RtfToken RtfTokenizer::readControlWord() {
    RtfToken token;
    token.kind = RtfToken::Kind::ControlWord;

    const qsizetype start = m_pos;
    while (m_pos < m_rtf.size() && isLetter(m_rtf[m_pos]))
        ++m_pos;
    token.word = m_rtf.sliced(start, m_pos - start);

    bool negative = false;
    // A minus belongs to the number only when a digit follows; otherwise it stays behind as text.
    if (m_pos + 1 < m_rtf.size() && m_rtf[m_pos] == '-' && isDigit(m_rtf[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < m_rtf.size() && isDigit(m_rtf[m_pos])) {
        // Saturate instead of overflowing; every digit is still consumed.
        constexpr qint64 limit = std::numeric_limits<int>::max();
        // Capped at 2147483647 after each digit, so the next value * 10 + 9 fits in 64 bits and
        // the negated result fits in an int.
        qint64 value = 0;
        while (m_pos < m_rtf.size() && isDigit(m_rtf[m_pos])) {
            value = std::min(value * 10 + (m_rtf[m_pos] - '0'), limit);
            ++m_pos;
        }
        token.hasParameter = true;
        token.parameter = static_cast<int>(negative ? -value : value);
    }
    // One space ends the word and is dropped; a second one is text.
    if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ')
        ++m_pos;

    if (token.word == "bin" && token.hasParameter) {
        // With \bin5 and three bytes left, data holds three; a negative length gives none.
        const qsizetype length = std::min<qsizetype>(std::max(token.parameter, 0), m_rtf.size() - m_pos);
        token.kind = RtfToken::Kind::Binary;
        token.data = m_rtf.sliced(m_pos, length);
        m_pos += length;
    }
    return token;
}

RtfToken RtfTokenizer::readHexByte() {
    ++m_pos; // the apostrophe
    int value = 0;
    int digits = 0;
    // "e9" gives 14 * 16 + 9 = 233; "4g" gives 4 and leaves the g as text.
    while (digits < 2 && m_pos < m_rtf.size() && hexValue(m_rtf[m_pos]) >= 0) {
        value = value * 16 + hexValue(m_rtf[m_pos]);
        ++m_pos;
        ++digits;
    }

    RtfToken token;
    if (digits == 0) {
        // A bare \' carries no byte; report it as an (ignored) control symbol.
        token.kind = RtfToken::Kind::ControlSymbol;
        token.symbol = '\'';
        return token;
    }
    token.kind = RtfToken::Kind::HexByte;
    token.symbol = static_cast<char>(value);
    return token;
}

// next() has already ruled out a delimiter at m_pos, so at least one byte is consumed and the
// reading advances.
RtfToken RtfTokenizer::readText() {
    const qsizetype start = m_pos;
    while (m_pos < m_rtf.size()) {
        const char c = m_rtf[m_pos];
        if (c == '{' || c == '}' || c == '\\' || isLineEnd(c))
            break;
        ++m_pos;
    }
    RtfToken token;
    token.kind = RtfToken::Kind::Text;
    token.data = m_rtf.sliced(start, m_pos - start);
    return token;
}
