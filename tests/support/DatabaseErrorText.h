#pragma once

#include "DatabaseError.h"

#include <QString>

// The text of the DatabaseError that `body` throws, or "no error".
template <typename Body> QString databaseErrorOf(Body&& body) {
    try {
        body();
    } catch (const DatabaseError& error) {
        return error.text();
    }
    return QStringLiteral("no error");
}
