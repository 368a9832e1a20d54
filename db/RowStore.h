#pragma once

#include "FieldInfo.h"
#include "RowMemory.h"

#include <QList>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Compact storage of fetched rows: each row is packed once into blocks, and rows are reached
// through one pointer each. A row holds a null bitmap, then every fixed-size value at an offset of its
// own (a null one too, its bytes never read), then the non-null texts one after the other, each as a
// length and its bytes in the connection character set. A text's length takes one byte where the
// field's longest text fits in one, two where it fits in two, and four for a text blob, which has no
// longest. A longer text field keeps its first value apart,
// and a value that begins as that one does stores only how much of it it shares and the rest: the
// paths of files kept in one folder store the folder once.
//
// Blocks and the pages of row pointers double in size as the rows grow, up to huge pages for a large
// table: nothing is ever moved or cleared, a small table takes little memory and a million rows few
// page faults. The next block and page of row pointers are asked for while the current ones fill, so
// that the kernel has their pages ready (RowMemory) when the rows reach them. Emptied, the store
// keeps its memory for the rows that come next (a dataset opened anew reads into pages the kernel
// need not fault and clear again) until it is trimmed or destroyed.
class RowStore {
public:
    // Where a row's values lie.
    struct Layout {
        // Of each fixed-size field (0 for a text field).
        std::vector<std::size_t> fixedOffsets;
        std::size_t textsStart = 0;
    };
    static Layout layoutOf(const QList<FieldInfo>& fields);

    // Empties the store for rows of these fields.
    void reset(const QList<FieldInfo>& fields);
    void clear();
    // Lets go of the memory that the rows stored do not take, but for the block and the page of row
    // pointers that rows would reach next: a dataset read anew finds them ready.
    void trim();

    const QList<FieldInfo>& fields() const { return m_fields; }
    int rowCount() const { return m_rowCount; }

    // Room for a row of at most `bytes` bytes, not cleared: the caller writes what it commits.
    char* beginRow(std::size_t bytes);
    void commitRow(char* row, std::size_t usedBytes);

    std::size_t textsStart() const { return m_layout.textsStart; }
    // The most bytes that a row of these fields can take, each text at its longest; text blobs aside.
    std::size_t maxRowBytes() const { return m_maxRowBytes; }
    // The bytes that a text of `length` bytes can take in a row at the most, its length included.
    static std::size_t textBytes(std::size_t length) { return sizeof(std::uint32_t) + length; }
    // Writes a value of text field `field` at `at` and returns where the next value goes; the text is
    // cut at the most that its length can say.
    char* putText(char* at, int field, const void* bytes, std::size_t length);

    bool isNull(int row, int field) const;
    // The raw bytes of a non-null field; for text the text bytes, otherwise the fixed-size value. A
    // text stored in two parts is joined in `joined`, which the view then shows.
    std::string_view raw(int row, int field, std::string& joined) const;

private:
    // std::memcpy of a short text of unknown length: the compiler's string instruction for it costs
    // more to start than a few moves, and it runs for every text of every row.
    static void copyText(char* to, const char* from, std::size_t length);
    // The row's first byte in the next block, and the next page of row pointers; out of line, as
    // they come once in thousands of rows.
    char* beginRowInNextBlock(std::size_t bytes);
    void addIndexPage();
    const char* rowData(int row) const;
    // The bytes that a text field's length takes in a row: one where its longest text fits in one, two
    // where it fits in two, four for a text blob (a text field of no declared size).
    static int lengthBytesOf(const FieldInfo& field) {
        return field.size == 0 ? 4 : field.size <= 0xFF ? 1 : field.size <= 0xFFFF ? 2 : 4;
    }
    char* putLongText(char* at, const char* text, std::size_t length);
    // How much of the field's first value `text` begins with, when that is enough to store apart;
    // the first value itself becomes it.
    std::size_t sharedPrefix(std::size_t field, const char* text, std::size_t length);
    const char** indexPage(std::size_t page) const {
        return reinterpret_cast<const char**>(m_indexPages[page].bytes());
    }

    static constexpr std::size_t firstBlockSize = 64 << 10;
    static constexpr std::size_t largestBlockSize = 8 << 20;
    // Page p of the index holds firstIndexPageRows << p row pointers.
    static constexpr int firstIndexPageShift = 10;
    // A text field whose texts may be this long shares the beginning of its first value; a value
    // shares it when it would save this much.
    static constexpr int shortestSharingField = 32;
    static constexpr std::size_t shortestSharedPrefix = 8;

    QList<FieldInfo> m_fields;
    Layout m_layout;
    std::vector<int> m_textFields;
    std::size_t m_maxRowBytes = 0;
    std::vector<unsigned char> m_lengthBytes;
    std::vector<unsigned char> m_sharesPrefix;
    // Each sharing field's first value, at most as long as a byte can count; empty until it comes.
    std::vector<std::string> m_firstValues;
    std::vector<RowMemory> m_blocks;
    // Blocks holding rows; the last of them takes the next row when it has room.
    std::size_t m_blocksInUse = 0;
    std::size_t m_blockUsed = 0;
    std::vector<RowMemory> m_indexPages;
    std::size_t m_indexPagesInUse = 0;
    int m_rowCount = 0;
};

inline void RowStore::copyText(char* to, const char* from, std::size_t length) {
    // Two overlapping moves of a fixed size cover any length between that size and twice it.
    if (length >= 16) {
        if (length > 32) {
            std::memcpy(to, from, length);
            return;
        }
        std::memcpy(to, from, 16);
        std::memcpy(to + length - 16, from + length - 16, 16);
    } else if (length >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + length - 8, from + length - 8, 8);
    } else if (length >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + length - 4, from + length - 4, 4);
    } else if (length > 0) {
        to[0] = from[0];
        to[length / 2] = from[length / 2];
        to[length - 1] = from[length - 1];
    }
}

inline char* RowStore::beginRow(std::size_t bytes) {
    if (m_blocksInUse == 0 || m_blockUsed + bytes > m_blocks[m_blocksInUse - 1].size())
        return beginRowInNextBlock(bytes);
    return m_blocks[m_blocksInUse - 1].bytes() + m_blockUsed;
}

inline void RowStore::commitRow(char* row, std::size_t usedBytes) {
    m_blockUsed += usedBytes;
    if (static_cast<unsigned>(m_rowCount) == ((1u << m_indexPagesInUse) - 1) << firstIndexPageShift)
        addIndexPage();
    const unsigned first = ((1u << (m_indexPagesInUse - 1)) - 1) << firstIndexPageShift;
    indexPage(m_indexPagesInUse - 1)[static_cast<unsigned>(m_rowCount) - first] = row;
    ++m_rowCount;
}

inline char* RowStore::putText(char* at, int field, const void* bytes, std::size_t length) {
    const auto* text = static_cast<const char*>(bytes);
    const auto index = static_cast<std::size_t>(field);
    if (m_sharesPrefix[index]) {
        const std::size_t shared = sharedPrefix(index, text, length);
        *at++ = static_cast<char>(shared);
        text += shared;
        length -= shared;
    }
    if (m_lengthBytes[index] == 1) {
        const auto stored = static_cast<std::uint8_t>(std::min<std::size_t>(length, 0xFF));
        *at = static_cast<char>(stored);
        copyText(at + 1, text, stored);
        return at + 1 + stored;
    }
    if (m_lengthBytes[index] == 2) {
        const auto stored = static_cast<std::uint16_t>(std::min<std::size_t>(length, 0xFFFF));
        std::memcpy(at, &stored, sizeof stored);
        copyText(at + sizeof stored, text, stored);
        return at + sizeof stored + stored;
    }
    return putLongText(at, text, length);
}

inline std::size_t RowStore::sharedPrefix(std::size_t field, const char* text, std::size_t length) {
    const std::string& first = m_firstValues[field];
    if (first.empty()) {
        m_firstValues[field].assign(text, std::min<std::size_t>(length, 0xFF));
        return 0;
    }
    const std::size_t most = std::min(length, first.size());
    std::size_t same = 0;
    for (std::uint64_t a, b; same + sizeof a <= most; same += sizeof a) {
        std::memcpy(&a, text + same, sizeof a);
        std::memcpy(&b, first.data() + same, sizeof b);
        if (a != b) {
            same += static_cast<std::size_t>(std::countr_zero(a ^ b) / 8);
            return same >= shortestSharedPrefix ? same : 0;
        }
    }
    while (same < most && text[same] == first[same])
        ++same;
    return same >= shortestSharedPrefix ? same : 0;
}

inline const char* RowStore::rowData(int row) const {
    // Pages hold 1024, 2048, 4096, ... rows: the page of a row is the bit length of row / 1024 + 1, less one.
    const auto scaled = (static_cast<unsigned>(row) >> firstIndexPageShift) + 1;
    const int page = std::bit_width(scaled) - 1;
    const unsigned first = ((1u << page) - 1) << firstIndexPageShift;
    return indexPage(static_cast<std::size_t>(page))[static_cast<unsigned>(row) - first];
}
