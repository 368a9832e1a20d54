#include "RowStore.h"

#include <algorithm>
#include <new>
#include <sys/mman.h>

namespace {

// The size of a huge page on x86-64 and arm64 with 4 KiB base pages.
constexpr std::size_t hugePageSize = 2 << 20;

} // namespace

void RowStore::reset(const QList<FieldInfo>& fields) {
    clear();
    m_fields = fields;
    m_bitmapBytes = (fields.size() + 7) / 8;
    m_maxRowBytes = m_bitmapBytes;
    for (const FieldInfo& field : fields) {
        if (field.type == FieldType::Text) {
            const auto lengthBytes = static_cast<unsigned char>(lengthBytesOf(field));
            m_lengthBytes.push_back(lengthBytes);
            m_maxRowBytes += lengthBytes + field.size;
        } else {
            m_lengthBytes.push_back(0);
            m_maxRowBytes += field.size;
        }
    }
}

void RowStore::clear() {
    m_fields.clear();
    m_lengthBytes.clear();
    m_rowCount = 0;
    m_blocksInUse = 0;
    m_blockUsed = 0;
    m_indexPagesInUse = 0;
}

void RowStore::trim() {
    m_blocks.resize(m_blocksInUse);
    m_indexPages.resize(m_indexPagesInUse);
}

void* RowStore::allocate(std::size_t bytes) {
    const bool huge = bytes >= hugePageSize;
    void* memory = huge ? std::aligned_alloc(hugePageSize, bytes) : std::malloc(bytes);
    if (!memory)
        throw std::bad_alloc();
    // Rows are written once, front to back: huge pages spare the kernel a fault for every 4 KiB.
    if (huge)
        madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

char* RowStore::beginRowInNextBlock(std::size_t bytes) {
    // A block kept from earlier rows takes the row when it is large enough; otherwise it goes, with
    // those after it, and a new one comes.
    if (m_blocksInUse < m_blocks.size() && m_blocks[m_blocksInUse].size < bytes)
        m_blocks.resize(m_blocksInUse);
    if (m_blocksInUse == m_blocks.size()) {
        const std::size_t next =
            m_blocksInUse == 0 ? firstBlockSize : std::min(2 * m_blocks[m_blocksInUse - 1].size, largestBlockSize);
        const std::size_t size = std::max(next, (bytes + hugePageSize - 1) / hugePageSize * hugePageSize);
        m_blocks.push_back({std::unique_ptr<char[], Free>(static_cast<char*>(allocate(size))), size});
    }
    ++m_blocksInUse;
    m_blockUsed = 0;
    return m_blocks[m_blocksInUse - 1].bytes.get();
}

void RowStore::addIndexPage() {
    if (m_indexPagesInUse == m_indexPages.size()) {
        const std::size_t rows = std::size_t{1} << (firstIndexPageShift + m_indexPagesInUse);
        m_indexPages.emplace_back(static_cast<const char**>(allocate(rows * sizeof(const char*))));
    }
    ++m_indexPagesInUse;
}

bool RowStore::isNull(int row, int field) const {
    const auto* bitmap = reinterpret_cast<const unsigned char*>(rowData(row));
    return bitmap[field / 8] & (1u << (field % 8));
}

std::string_view RowStore::raw(int row, int field) const {
    const char* data = rowData(row);
    const auto* bitmap = reinterpret_cast<const unsigned char*>(data);
    const char* at = data + m_bitmapBytes;
    for (int i = 0;; ++i) {
        const bool null = bitmap[i / 8] & (1u << (i % 8));
        std::size_t size = 0;
        const char* value = at;
        if (!null) {
            if (m_lengthBytes[i] == 1) {
                size = static_cast<unsigned char>(*at);
                value = at + 1;
            } else if (m_lengthBytes[i] == 2) {
                std::uint16_t length;
                std::memcpy(&length, at, sizeof length);
                size = length;
                value = at + sizeof length;
            } else {
                size = m_fields[i].size;
            }
            at = value + size;
        }
        if (i == field)
            return null ? std::string_view() : std::string_view(value, size);
    }
}
