#include "SqlScript.h"

#include <QRegularExpression>

namespace {

// The index just past the comment, literal or quoted name starting at `i`, or `i` when none starts there.
qsizetype skipQuoted(const QString& text, qsizetype i) {
    const QStringView rest = QStringView(text).mid(i);
    qsizetype end = -1;
    if (rest.startsWith(u"--")) {
        end = text.indexOf(u'\n', i);
    } else if (rest.startsWith(u"/*")) {
        end = text.indexOf(QLatin1String("*/"), i + 2);
        if (end >= 0)
            end += 1;
    } else if (rest.startsWith(u'\'') || rest.startsWith(u'"')) {
        // A doubled quote inside reads as two adjacent literals, which ends up at the same place.
        end = text.indexOf(text[i], i + 1);
    } else {
        return i;
    }
    return end < 0 ? text.size() : end + 1;
}

bool isCommentStart(QStringView rest) {
    return rest.startsWith(u"--") || rest.startsWith(u"/*");
}

} // namespace

QStringList SqlScript::statements(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral(R"(^SET\s+TERM\s+(\S+)$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    QString terminator = QStringLiteral(";");
    qsizetype start = -1; // where the current statement's first significant character is
    qsizetype i = 0;
    while (i < script.size()) {
        const QStringView rest = QStringView(script).mid(i);
        if (start < 0) {
            if (script[i].isSpace()) {
                ++i;
                continue;
            }
            if (isCommentStart(rest)) {
                i = skipQuoted(script, i);
                continue;
            }
            start = i;
        }
        if (rest.startsWith(terminator)) {
            const QString statement = script.mid(start, i - start).trimmed();
            i += terminator.size();
            start = -1;
            const QRegularExpressionMatch match = setTerm.match(statement);
            if (match.hasMatch())
                terminator = match.captured(1);
            else if (!statement.isEmpty())
                result.append(statement);
            continue;
        }
        const qsizetype next = skipQuoted(script, i);
        i = next > i ? next : i + 1;
    }
    if (start >= 0) {
        const QString statement = script.mid(start).trimmed();
        if (!statement.isEmpty())
            result.append(statement);
    }
    return result;
}
