#pragma once

// The wait cursor over every window while the program waits for the database (DatabaseWait).
class WaitCursor {
public:
    // The indicator that DatabaseWait calls: shows the wait cursor on true, takes it away on false.
    static void indicate(bool waiting);
};
