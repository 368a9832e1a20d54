#pragma once

#include "FieldInfo.h"

#include <QList>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

// Compact storage of fetched rows: each row is packed once (a null bitmap, then every non-null
// value in its own width, text as a length and its bytes in the connection character set)
// into large blocks, and rows are reached through one pointer each. A text's length takes one
// byte where the field's longest text fits in one, two otherwise.
class RowStore {
public:
    void reset(const QList<FieldInfo>& fields);
    void clear();

    const QList<FieldInfo>& fields() const { return m_fields; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    // Room for a row of at most `bytes` bytes, not cleared: the caller writes what it commits.
    char* beginRow(std::size_t bytes);
    void commitRow(char* row, std::size_t usedBytes);

    std::size_t nullBitmapBytes() const { return m_bitmapBytes; }
    // The most bytes that a row of these fields can take, each text at its longest; text blobs aside.
    std::size_t maxRowBytes() const { return m_maxRowBytes; }
    // Writes a text field's value at `at` and returns where the next value goes; the text is cut at
    // the most that its length can say.
    char* putText(char* at, int field, const void* bytes, std::size_t length) const;

    bool isNull(int row, int field) const;
    // The raw bytes of a non-null field; for text the text bytes, otherwise the fixed-size value.
    std::string_view raw(int row, int field) const;

    std::size_t bytesUsed() const;

private:
    struct FreeBlock {
        void operator()(char* block) const { std::free(block); }
    };
    using Block = std::unique_ptr<char[], FreeBlock>;
    static Block allocateBlock(std::size_t bytes);

    // Large blocks, so that a million rows take few allocations and, in huge pages, few page faults.
    static constexpr std::size_t blockSize = 8 << 20;

    QList<FieldInfo> m_fields;
    std::size_t m_bitmapBytes = 0;
    std::size_t m_maxRowBytes = 0;
    std::vector<unsigned char> m_lengthBytes;
    std::vector<Block> m_blocks;
    std::size_t m_blockBytes = 0;
    std::size_t m_blockUsed = 0;
    std::size_t m_blockCapacity = 0;
    std::vector<const char*> m_rows;
};

inline char* RowStore::putText(char* at, int field, const void* bytes, std::size_t length) const {
    if (m_lengthBytes[field] == 1) {
        const auto stored = static_cast<std::uint8_t>(std::min<std::size_t>(length, 0xFF));
        *at = static_cast<char>(stored);
        std::memcpy(at + 1, bytes, stored);
        return at + 1 + stored;
    }
    const auto stored = static_cast<std::uint16_t>(std::min<std::size_t>(length, 0xFFFF));
    std::memcpy(at, &stored, sizeof stored);
    std::memcpy(at + sizeof stored, bytes, stored);
    return at + sizeof stored + stored;
}
