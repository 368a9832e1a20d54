#pragma once

#include <QString>
#include <QStringList>

// Splits an isql script into its statements the way isql reads it: statements end with the
// current terminator, `SET TERM` changes the terminator and is not a statement itself, and a
// terminator inside a comment, a string literal or a quoted name ends nothing.
class SqlScript {
public:
    // The statements in order, without their terminators; comments before a statement are dropped,
    // comments inside it are kept.
    static QStringList statements(const QString& script);
};
