#pragma once

#include <QLineEdit>
#include <vector>

// An edit with an edit mask in the form "mask;saveLiterals;blank", e.g. "!99/99/0000;1;_": in the
// mask, 0 is a required digit, 9 an optional digit, L/l a letter, A/a a letter or digit, C/c any
// character (upper case required, lower case optional), # a digit or sign, / the date separator,
// : the time separator, \ makes the next character a literal, _ stands for a blank, and ! > < are
// accepted; other characters are literals. The program runs in the Russian locale, so the date
// separator is always "." and "!99/99/0000;1;_" takes dates as dd.MM.yyyy.
//
// Read and write the value with editText()/setEditText(), not QLineEdit::text(): with a mask Qt's
// text() drops the unfilled places, while editText() keeps every place, unfilled ones as blanks
// (an untouched date edit gives "  .  .    "), and keeps the literals when the mask saves them.
// The edit shows unfilled places with the mask's blank character ("__.__.____").
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr QChar dateSeparator = QLatin1Char('.');
    static constexpr QChar timeSeparator = QLatin1Char(':');

    explicit MaskEdit(QWidget* parent = nullptr);

    void setEditMask(const QString& editMask);
    const QString& editMask() const { return m_editMask; }

    // The value as the program reads it: every place, unfilled ones as blanks.
    QString editText() const;
    // Puts `text` through the mask ("01.02.1990" fills the date); empty text empties every place.
    void setEditText(const QString& text);

    // The Qt input mask equivalent to an edit mask, e.g. "00.00.9999;_" for "!99/99/0000;1;_".
    static QString qtInputMask(const QString& editMask);

private:
    QString m_editMask;
    bool m_saveLiterals = true;
    QChar m_blank;
    // One entry per place of the shown text: true where the mask holds a literal.
    std::vector<bool> m_literalPlaces;
};
