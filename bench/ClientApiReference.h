#pragma once

#include "ConnectionSettings.h"

#include <QString>

// The yardstick for the benchmarks: Firebird's client API alone, with nothing of the program's
// own in the way, fetching rows into one message buffer that each next row overwrites.
class ClientApiReference {
public:
    explicit ClientApiReference(const ConnectionSettings& settings);
    ~ClientApiReference();
    ClientApiReference(const ClientApiReference&) = delete;
    ClientApiReference& operator=(const ClientApiReference&) = delete;

    // Prepares and opens `sql`, fetches at most `maxRows` rows and returns how many it fetched.
    long long fetch(const QString& sql, long long maxRows);

private:
    struct Handles;
    Handles* m_handles;
};
