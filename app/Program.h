#pragma once

#include "ConnectionSettings.h"

class PasswordKeeper;
class ShutdownSignals;

// The program's seven top-level objects, created and destroyed in their fixed order:
// Form1, DataModule2, Form3 to Form7; destroyed the last created first.
class Program {
public:
    // The start-up after the application object exists, the main loop and the end: the configuration
    // (what is wrong with it reported), the embedded catalogue taken for this copy, the delivered
    // catalogue on a first start (or anew over one that is no catalogue), the seven objects, the main
    // window until it closes. A quit signal that comes in at any step (a message box, the login
    // dialog, creating the catalogue) ends the run there, before the next step, with status 0.
    // Returns the exit status: 1 when the Firebird client library cannot be loaded, or when another
    // copy of the program has the embedded catalogue open.
    static int run(const ShutdownSignals& shutdownSignals);

    // Throws DatabaseError when the Firebird client library cannot be loaded. With a `keeper`, the login
    // dialog offers to remember the password in the secret store.
    static void create(const ConnectionSettings& settings, PasswordKeeper* keeper = nullptr);
    static void destroy();
};
