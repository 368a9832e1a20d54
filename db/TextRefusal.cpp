/*
 * Finds the first character that keeps a text from being sent or stored and words the refusal for
 * the user, or returns nothing when there is none. Places are passed about as UTF-16 offsets and
 * become a character and a position only when the message is built.
 */
#include "TextRefusal.h"

#include "TextCodec.h"

namespace {

// Tabs and line breaks are of this category too, so a text of several lines counts as having a
// control character.
qsizetype firstControl(QStringView text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at].category() == QChar::Other_Control)
            return at;
    }
    return -1;
}

// A surrogate without its partner is returned as its own code, which shown() then prints as a
// number.
char32_t characterAt(QStringView text, qsizetype at) {
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}

// The character in guillemets, or by its code where it shows nothing by itself (a control or
// directional mark, a blank other than the space, a combining accent).
QString shown(char32_t character) {
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        break;
    case QChar::Separator_Space:
        // Other blanks, such as the no-break space, look the same on screen and are given by code.
        if (character == u' ')
            return QStringLiteral("« »");
        break;
    default:
        return QStringLiteral("«%1»").arg(QString::fromUcs4(&character, 1));
    }
    // At least four digits: a tab reads U+0009, while U+E0001 keeps its five.
    return QStringLiteral("U+") + QString::number(character, 16).toUpper().rightJustified(4, u'0');
}

// The character's place as the user counts: characters, not UTF-16 units, from 1.
qsizetype position(QStringView text, qsizetype at) {
    // For "a", U+1F600, "b" and offset 3, the pair counts once and the result is 3.
    qsizetype count = 1;
    for (qsizetype i = 0; i < at; ++i) {
        if (!text[i].isLowSurrogate() || i == 0 || !text[i - 1].isHighSurrogate())
            ++count;
    }
    return count;
}

} // namespace

std::optional<QString> TextRefusal::forStoring(QStringView text, const TextCodec& codec, const QString& where) {
    const qsizetype control = firstControl(text);
    // Only the text before the control character is searched, so anything found there comes first.
    // Its offset holds for the whole text as well, since the piece starts at 0.
    const qsizetype unencodable = codec.firstUnencodable(control < 0 ? text : text.first(control));
    if (unencodable >= 0)
        return TextRefusal::unencodable(text, unencodable, codec, where);
    if (control >= 0)
        return TextRefusal::control(text, control, where);
    return std::nullopt;
}

std::optional<QString> TextRefusal::forSending(QStringView text, const TextCodec& codec, const QString& where) {
    const qsizetype at = codec.firstUnencodable(text);
    if (at < 0)
        return std::nullopt;
    return unencodable(text, at, codec, where);
}

QString TextRefusal::unencodable(QStringView text, qsizetype at, const TextCodec& codec, const QString& where) {
    return QStringLiteral("Символ %1 %2 (позиция %3) нельзя сохранить в кодировке %4")
        .arg(shown(characterAt(text, at)), where)
        .arg(position(text, at))
        .arg(codec.characterSet());
}

QString TextRefusal::control(QStringView text, qsizetype at, const QString& where) {
    return QStringLiteral("Управляющий символ %1 %2 (позиция %3) нельзя сохранить")
        .arg(shown(characterAt(text, at)), where)
        .arg(position(text, at));
}
