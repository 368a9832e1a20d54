#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the data layer: it carries the server's (or the layer's) own text.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}

    QString text() const { return m_text; }

private:
    QString m_text;
};
