/*
 * Copies a piece of text and puts break marks into an overlong run. A first pass counts only
 * blanks, and a piece that cannot pass the limit returns unchanged; otherwise two boundary finders
 * tell where a run restarts and where a mark fits. m_run and m_last carry over between calls, so
 * pieces must come in text order, with endRun() between paragraphs.
 */
#include "LongRunBreaker.h"

#include <QTextBoundaryFinder>

namespace {

constexpr QChar zeroWidthJoiner(0x200D);

} // namespace

QString LongRunBreaker::broken(const QString& piece) {
    if (piece.isEmpty())
        return piece;
    // Most pieces end their run, or their run stays short: counting blanks tells.
    qsizetype run = m_run;
    bool longRun = false;
    for (const QChar c : piece) {
        run = c.isSpace() ? 0 : run + 1;
        longRun = longRun || run > shortRun;
    }
    if (!longRun) {
        m_run = run;
        m_last = piece.back();
        return piece;
    }

    // Qt's own rules say where the piece may already break and where its characters begin.
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, piece);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
    QString result;
    result.reserve(piece.size() * 2);
    for (qsizetype at = 0; at < piece.size(); ++at) {
        if (at > 0) {
            lineBreaks.setPosition(at);
            if (lineBreaks.isAtBoundary())
                m_run = 0;
        }
        // After an empty run, 130 letters get two marks, before the 129th and the 130th; 128
        // letters never come this far.
        if (m_run >= shortRun) {
            characters.setPosition(at);
            // The finder sees only this piece, so its first character is judged by m_last instead.
            if (at > 0 ? characters.isAtBoundary() : startsCharacter(piece))
                result += breakMark;
        }
        const QChar c = piece[at];
        result += c;
        if (c.isSpace())
            m_run = 0;
        else if (!c.isLowSurrogate())
            ++m_run;
    }
    m_last = piece.back();
    return result;
}

void LongRunBreaker::endRun() {
    m_run = 0;
    m_last = QChar();
}

bool LongRunBreaker::startsCharacter(const QString& piece) const {
    const QChar first = piece.front();
    return !first.isMark() && !first.isLowSurrogate() && first != zeroWidthJoiner && !m_last.isHighSurrogate() &&
           m_last != zeroWidthJoiner;
}
