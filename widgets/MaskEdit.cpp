/*
 * Turns an edit mask into a Qt input mask and reads the shown text back place by place. parse()
 * cuts the string into mask, literal flag and blank, translate() builds the Qt mask along with one
 * literal flag per place, and setEditMask() stores these for editText(). The flags and the Qt mask
 * have to come from the same translation, since editText() matches flags to shown characters by
 * index.
 */
#include "MaskEdit.h"

#include <optional>
#include <utility>

namespace {

constexpr QChar defaultBlank = QLatin1Char('_');

struct ParsedMask {
    QString mask;
    bool saveLiterals = true;
    QChar blank = defaultBlank;
};

ParsedMask parse(const QString& editMask) {
    ParsedMask parsed;
    qsizetype end = editMask.size();
    for (qsizetype i = 0; i < editMask.size(); ++i) {
        if (editMask.at(i) == QLatin1Char('\\')) {
            // An escaped semicolon belongs to the mask and does not end it.
            ++i;
        } else if (editMask.at(i) == QLatin1Char(';')) {
            end = i;
            break;
        }
    }
    parsed.mask = editMask.left(end);
    const QStringList fields = editMask.mid(end + 1).split(QLatin1Char(';'));
    // A missing or empty field keeps its default. In "!99/99/0000;1;_" the mask ends at index 11,
    // leaving "1" and "_"; without a semicolon split() still gives one empty field, so at(0)
    // exists.
    if (end < editMask.size() && !fields.at(0).isEmpty())
        parsed.saveLiterals = fields.at(0) != QLatin1String("0");
    if (fields.size() > 1 && !fields.at(1).isEmpty())
        parsed.blank = fields.at(1).at(0);
    return parsed;
}

bool isQtMaskCharacter(QChar c) {
    return QStringLiteral("AaNnXx90Dd#HhBb<>!\\;[]{}").contains(c);
}

struct Place {
    QString qtMask; // the Qt mask text for this place (a mask character or an escaped literal)
    bool literal;
};

// Translates one edit-mask character at `i` (advancing past an escape); case switches give no place.
std::optional<Place> translatePlace(const QString& mask, qsizetype& i, QString& qtMask) {
    const QChar c = mask.at(i);
    auto literal = [](QChar l) {
        // A literal N becomes \N, because Qt would take a bare N as an input place; a full stop
        // needs no escape.
        return Place{isQtMaskCharacter(l) ? QString(QLatin1Char('\\')) + l : QString(l), true};
    };
    switch (c.unicode()) {
    case '!':
        // Qt reads ! as the end of case conversion, so it must not pass through.
        return std::nullopt;
    case '>':
        qtMask += c;
        return std::nullopt;
    case '<':
        // "<>" switches case conversion off.
        if (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('>')) {
            // Consumes the >, which would otherwise be read next as the switch to upper case.
            ++i;
            qtMask += QLatin1Char('!');
        } else {
            qtMask += c;
        }
        return std::nullopt;
    case 'L':
        return Place{QStringLiteral("A"), false};
    case 'l':
        return Place{QStringLiteral("a"), false};
    case 'A':
        return Place{QStringLiteral("N"), false};
    case 'a':
        return Place{QStringLiteral("n"), false};
    case 'C':
        return Place{QStringLiteral("X"), false};
    case 'c':
        return Place{QStringLiteral("x"), false};
    case '0':
        // The two digits swap meaning: Qt requires a digit at 9 and permits one at 0.
        return Place{QStringLiteral("9"), false};
    case '9':
        return Place{QStringLiteral("0"), false};
    case '#':
        return Place{QStringLiteral("#"), false};
    case '/':
        return literal(MaskEdit::dateSeparator);
    case ':':
        return literal(MaskEdit::timeSeparator);
    case '_':
        return literal(QLatin1Char(' '));
    case '\\':
        if (i + 1 < mask.size())
            return literal(mask.at(++i));
        return std::nullopt;
    default:
        return literal(c);
    }
}

// The Qt mask and, for each place, whether it is a literal.
std::pair<QString, std::vector<bool>> translate(const ParsedMask& parsed) {
    QString qtMask;
    std::vector<bool> literals;
    for (qsizetype i = 0; i < parsed.mask.size(); ++i) {
        if (const auto place = translatePlace(parsed.mask, i, qtMask)) {
            qtMask += place->qtMask;
            literals.push_back(place->literal);
        }
    }
    // An empty mask stays empty, without the blank suffix, so that setInputMask() removes the
    // masking.
    if (!qtMask.isEmpty())
        qtMask += QLatin1Char(';') + QString(parsed.blank);
    return {qtMask, literals};
}

} // namespace

MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {}

void MaskEdit::setEditMask(const QString& editMask) {
    const ParsedMask parsed = parse(editMask);
    auto [qtMask, literals] = translate(parsed);
    m_editMask = editMask;
    m_saveLiterals = parsed.saveLiterals;
    m_blank = parsed.blank;
    m_literalPlaces = std::move(literals);
    setInputMask(qtMask);
}

QString MaskEdit::qtInputMask(const QString& editMask) {
    return translate(parse(editMask)).first;
}

QString MaskEdit::editText() const {
    if (m_literalPlaces.empty())
        return text();
    const QString shown = displayText();
    QString value;
    for (qsizetype i = 0; i < shown.size() && i < qsizetype(m_literalPlaces.size()); ++i) {
        // With literals not saved, a shown 01.02.1990 reads as 01021990.
        if (m_literalPlaces[i]) {
            if (m_saveLiterals)
                value += shown.at(i);
        } else {
            value += shown.at(i) == m_blank ? QLatin1Char(' ') : shown.at(i);
        }
    }
    return value;
}

void MaskEdit::setEditText(const QString& text) {
    setText(text);
}
