#pragma once

#include "ConnectionSettings.h"

// The program's seven top-level objects, created and destroyed in their fixed order:
// Form1, DataModule2, Form3 to Form7; destroyed the last created first.
class Program {
public:
    // Throws DatabaseError when the Firebird client library cannot be loaded.
    static void create(const ConnectionSettings& settings);
    static void destroy();
};
