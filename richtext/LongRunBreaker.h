#pragma once

#include <QChar>
#include <QString>

// Gives a run of text that goes on without a break opportunity (a blank, a hyphen) for longer than a
// line holds a break opportunity after each of its characters past the first `shortRun`: a zero-width
// space, which shows nothing and is never saved (notes are only shown).
//
// Qt's text layout breaks a word longer than the line anywhere, as rich-text boxes do; but to learn
// that it must, it looks for the word's end from the start of every line, through every change of
// format on the way: time that grows with the square of the word, seconds for a line of 100,000
// letters and minutes when their format changes often. With a break opportunity after every character
// each line ends where it would have ended, found at once. Shorter runs are left as they are, so a
// long word still starts on a line of its own where it does not fit the rest of one.
//
// Fed the text of a paragraph piece by piece (as its format changes), it carries the run from one
// piece on to the next.
class LongRunBreaker {
public:
    static constexpr qsizetype shortRun = 128;
    static constexpr QChar breakMark = QChar(0x200B);

    // The piece with the break marks that its run needs.
    QString broken(const QString& piece);
    // A paragraph or a table cell ends: the next piece starts a run of its own.
    void endRun();

private:
    // Whether a break mark may go before the piece's first character without parting it from the one
    // before (a combining mark, the second half of a surrogate pair, a joined emoji).
    bool startsCharacter(const QString& piece) const;

    qsizetype m_run = 0;
    QChar m_last;
};
