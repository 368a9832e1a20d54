#pragma once

#include "AffectedRecords.h"

#include <QString>

// What the status line says after a statement has run: the server's count of the rows that it
// inserted, updated or deleted, also when that is none.
class RunSummary {
public:
    static QString text(const AffectedRecords& affected);
};
