#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

// The one error type of the data layer: it carries the server's (or the layer's) own text and, for
// an error of the client library, the error codes of its status vector (isc_*, outermost first) and
// the operating system's error numbers in it (errno values, such as ENOSPC for a full disk).
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text, QList<qint64> codes = {}, QList<int> systemErrors = {})
        : std::runtime_error(text.toStdString()), m_text(text), m_codes(std::move(codes)),
          m_systemErrors(std::move(systemErrors)) {}

    QString text() const { return m_text; }
    const QList<qint64>& codes() const { return m_codes; }
    bool hasCode(qint64 code) const { return m_codes.contains(code); }
    const QList<int>& systemErrors() const { return m_systemErrors; }
    bool hasSystemError(int number) const { return m_systemErrors.contains(number); }

private:
    QString m_text;
    QList<qint64> m_codes;
    QList<int> m_systemErrors;
};
