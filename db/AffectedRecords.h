#pragma once

#include <QtGlobal>

// What a statement that returns no rows did, as the server counts it.
struct AffectedRecords {
    enum class Kind { Insert, Update, Delete, Other };
    Kind kind = Kind::Other;
    qint64 inserted = 0;
    qint64 updated = 0;
    qint64 deleted = 0;
};
