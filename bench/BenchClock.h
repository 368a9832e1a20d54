#pragma once

#include <QElapsedTimer>
#include <QString>
#include <vector>

// Times the benchmarks' work: wall-clock time and the processor time of the whole process (the
// steadier figure on a machine shared with other work), and reads the resident memory.
class BenchClock {
public:
    // Milliseconds.
    struct Time {
        double wall = 0;
        double processor = 0;
    };

    template <typename Work> static Time measure(Work&& work) {
        const double processorBefore = processorMilliseconds();
        QElapsedTimer clock;
        clock.start();
        work();
        return {clock.nsecsElapsed() / 1e6, processorMilliseconds() - processorBefore};
    }

    // Resident memory in bytes, from the kernel's own account.
    static long long residentBytes();
    // Whose page faults and kernel time are read: the whole process's, or the calling thread's alone
    // (the one a user waits for, without the threads that fault memory in ahead of it).
    enum class Scope { Process, CallingThread };

    // Minor page faults so far: each first touch of a page of fresh memory is one.
    static long long minorPageFaults(Scope scope = Scope::Process);
    // What one minor page fault of a small page costs here in processor time, measured by touching
    // fresh memory a page at a time.
    static double minorPageFaultMicroseconds();
    // The processor time the kernel has spent so far (page faults among it).
    static double systemMilliseconds(Scope scope = Scope::Process);

    // The times of several runs of one piece of work.
    class Samples {
    public:
        void add(const Time& time) { m_times.push_back(time); }
        double medianWall() const;
        double medianProcessor() const;
        double bestWall() const;
        // "median 123 ms (best 120, worst 130), processor 118 ms".
        QString text() const;

    private:
        std::vector<Time> m_times;
    };

private:
    static double processorMilliseconds();
};
