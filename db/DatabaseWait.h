#pragma once

#include <functional>

// Marks the time that the program waits for the database, so that the user interface can show a wait
// cursor meanwhile. Scopes nest; the indicator hears only of the outermost one beginning and ending.
//
//     const DatabaseWait waiting; // around opening, executing, fetching
class DatabaseWait {
public:
    // Called with true when the outermost scope begins and with false when it ends.
    using Indicator = std::function<void(bool waiting)>;

    DatabaseWait();
    ~DatabaseWait();
    DatabaseWait(const DatabaseWait&) = delete;
    DatabaseWait& operator=(const DatabaseWait&) = delete;

    // Lifts the wait for its lifetime: a dialog that the user answers in the middle of a database
    // action (the login prompt) is no time spent waiting for the database.
    class Pause {
    public:
        Pause();
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        int m_depth;
    };

    // Installs the indicator and hands back the one installed before; none is installed at first.
    static Indicator install(Indicator indicator);
};
