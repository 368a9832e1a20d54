#pragma once

#include <chrono>
#include <functional>

class Query;

// A read on a dataset that may run long: to its last row, or on until a search has found its row.
// It is read a slice at a time, so that whoever runs it can let the event loop run between slices
// (repaint, show progress, take a cancel) while every database call stays on this one thread.
// The dataset announces the rows of a slice once, at its end. Whatever the slices, the read stops
// only where a chunk of the dataset ends (Query::chunkSize).
class LongRead {
public:
    // Looks at the rows read from `firstRow` on; true ends the read there (a search found its row).
    using Until = std::function<bool(int firstRow)>;
    // Runs the slices of a read until readSlice() says it is done; false when it was cancelled first.
    using Runner = std::function<bool(LongRead& read)>;

    explicit LongRead(Query& query, Until until = {});

    // Reads on for about `budget` (at least a few rows); false once the read is done or cancelled.
    bool readSlice(std::chrono::milliseconds budget);
    // Rows of the dataset read so far, those read before this read included.
    int rowsRead() const;

    // Runs the read through the installed runner (straight through when none is installed), the
    // database wait marked throughout; false when it was cancelled before its end.
    bool run();

    // Installs how reads are run and hands back the runner installed before.
    static Runner installRunner(Runner runner);

    // Whether a read runs now (its runner lets the event loop run between slices).
    static bool isRunning();
    // Ends the read that runs now at its next slice, as cancelled; the rows read so far stay read.
    static void cancelRunning();

private:
    Query& m_query;
    Until m_until;
    bool m_found = false;
    bool m_done = false;
    bool m_cancelled = false;
};
