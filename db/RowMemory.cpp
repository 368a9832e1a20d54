#include "RowMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <utility>

namespace {

// The sizes of a page and of a huge page on x86-64 and arm64 with 4 KiB base pages.
constexpr std::size_t smallPageSize = 4 << 10;
constexpr std::size_t hugePageSize = 2 << 20;
// From this size on a piece is mapped and faulted in ahead: below it, the faults it would spare cost
// less than the thread that would fault them in.
constexpr std::size_t smallestMappedPiece = 256 << 10;

// `bytes` (a multiple of the huge page size) mapped at a huge page's boundary, or null.
char* mapAligned(std::size_t bytes) {
    void* mapped = mmap(nullptr, bytes + hugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto* start = static_cast<char*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    auto* aligned = reinterpret_cast<char*>((address + hugePageSize - 1) & ~(hugePageSize - 1));
    if (aligned != start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    const std::size_t after = static_cast<std::size_t>(start + bytes + hugePageSize - (aligned + bytes));
    if (after > 0)
        munmap(aligned + bytes, after);
    return aligned;
}

} // namespace

RowMemory::RowMemory(std::size_t bytes) : m_size(bytes) {
    if (bytes < smallestMappedPiece) {
        m_bytes = static_cast<char*>(std::malloc(bytes));
        if (!m_bytes)
            throw std::bad_alloc();
        return;
    }
    if (bytes >= hugePageSize) {
        m_size = (bytes + hugePageSize - 1) / hugePageSize * hugePageSize;
        m_bytes = mapAligned(m_size);
        if (!m_bytes)
            throw std::bad_alloc();
        // Rows are written once, front to back: huge pages spare the kernel a fault for every 4 KiB.
        madvise(m_bytes, m_size, MADV_HUGEPAGE);
    } else {
        m_size = (bytes + smallPageSize - 1) / smallPageSize * smallPageSize;
        void* mapped = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        m_bytes = static_cast<char*>(mapped);
    }
    // A kernel that cannot populate ahead leaves the faults to the first writes.
    try {
        m_populating =
            std::async(std::launch::async, [at = m_bytes, size = m_size] { madvise(at, size, MADV_POPULATE_WRITE); });
    } catch (const std::system_error&) {
        // No thread to spare: the first writes fault the pages in.
    }
}

RowMemory::RowMemory(RowMemory&& other) noexcept
    : m_bytes(std::exchange(other.m_bytes, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_populating(std::move(other.m_populating)) {}

RowMemory& RowMemory::operator=(RowMemory&& other) noexcept {
    if (this != &other) {
        release();
        m_bytes = std::exchange(other.m_bytes, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_populating = std::move(other.m_populating);
    }
    return *this;
}

RowMemory::~RowMemory() {
    release();
}

void RowMemory::release() {
    if (m_populating.valid())
        m_populating.wait();
    // A piece this large was mapped on its own.
    if (m_size >= smallestMappedPiece)
        munmap(m_bytes, m_size);
    else
        std::free(m_bytes);
    m_bytes = nullptr;
    m_size = 0;
}
