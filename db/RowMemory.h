#pragma once

#include <cstddef>
#include <future>

// Uncleared memory for a dataset's rows or its row pointers. A large piece is mapped on its own (in
// huge pages from 2 MiB on), and the kernel faults its pages in on another thread from the moment it
// is asked for, so that the thread that writes the rows seldom waits for fresh memory to be cleared;
// freed, it goes back to the system at once. A small piece comes from the heap.
class RowMemory {
public:
    explicit RowMemory(std::size_t bytes);
    RowMemory(RowMemory&& other) noexcept;
    RowMemory& operator=(RowMemory&& other) noexcept;
    ~RowMemory();

    char* bytes() const { return m_bytes; }
    std::size_t size() const { return m_size; }

private:
    void release();

    char* m_bytes = nullptr;
    std::size_t m_size = 0;
    // The pages being faulted in; waited for before they are unmapped.
    std::future<void> m_populating;
};
