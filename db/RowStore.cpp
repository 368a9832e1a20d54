/*
 * Keeps rows packed in a chain of growing blocks and reads single values back out of them. reset()
 * derives from the field list where the fixed-size values lie and how each text's length is
 * written. The writers fill rows by those tables and raw() walks a row by the same ones, so the
 * stored form of a text can only change in putText(), putLongText() and raw() together.
 */
#include "RowStore.h"

#include <algorithm>

RowStore::Layout RowStore::layoutOf(const QList<FieldInfo>& fields) {
    Layout layout;
    // After the null bitmap.
    layout.textsStart = static_cast<std::size_t>((fields.size() + 7) / 8);
    // With fields of 4 bytes, text and 8 bytes, the bitmap takes 1 byte, the offsets come out as
    // 1, 0 and 5, and textsStart ends at 13. Nothing is padded, so a value may lie unaligned.
    for (const FieldInfo& field : fields) {
        const bool fixed = field.type != FieldType::Text;
        layout.fixedOffsets.push_back(fixed ? layout.textsStart : 0);
        if (fixed)
            layout.textsStart += field.size;
    }
    return layout;
}

void RowStore::reset(const QList<FieldInfo>& fields) {
    // The vectors below are filled by push_back and indexed by field number, so they have to start
    // empty.
    clear();
    m_fields = fields;
    m_firstValues.assign(static_cast<std::size_t>(fields.size()), std::string());
    m_layout = layoutOf(fields);
    m_maxRowBytes = m_layout.textsStart;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldInfo& field = fields[i];
        const bool shares = field.type == FieldType::Text && field.size >= shortestSharingField;
        m_sharesPrefix.push_back(shares);
        if (field.type == FieldType::Text) {
            const auto lengthBytes = static_cast<unsigned char>(lengthBytesOf(field));
            m_lengthBytes.push_back(lengthBytes);
            // A sharing field takes one more byte, for the count of shared bytes: a text of at
            // most 100 bytes adds 1 + 1 + 100 = 102.
            m_maxRowBytes += shares + lengthBytes + field.size;
            m_textFields.push_back(i);
        } else {
            m_lengthBytes.push_back(0);
        }
    }
}

void RowStore::clear() {
    m_fields.clear();
    m_layout = {};
    m_textFields.clear();
    m_lengthBytes.clear();
    m_sharesPrefix.clear();
    m_firstValues.clear();
    m_rowCount = 0;
    m_blocksInUse = 0;
    m_blockUsed = 0;
    m_indexPagesInUse = 0;
}

void RowStore::trim() {
    // The block and the page of row pointers that the rows would reach next stay, their pages ready.
    if (m_blocks.size() > m_blocksInUse + 1)
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(m_blocksInUse + 1), m_blocks.end());
    // Only the tail may go: a page's capacity follows from its place in the vector, and rowData()
    // relies on that.
    if (m_indexPages.size() > m_indexPagesInUse + 1)
        m_indexPages.erase(m_indexPages.begin() + static_cast<std::ptrdiff_t>(m_indexPagesInUse + 1),
                           m_indexPages.end());
}

char* RowStore::beginRowInNextBlock(std::size_t bytes) {
    // A block kept from earlier rows takes the row when it is large enough; otherwise it goes, with
    // those after it, and a new one comes.
    if (m_blocksInUse < m_blocks.size() && m_blocks[m_blocksInUse].size() < bytes)
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(m_blocksInUse), m_blocks.end());
    // Doubles the last block up to the largest size, but never gives less than the row needs.
    const auto nextSize = [&](std::size_t rowBytes) {
        const std::size_t doubled =
            m_blocks.empty() ? firstBlockSize : std::min(2 * m_blocks.back().size(), largestBlockSize);
        return std::max(doubled, rowBytes);
    };
    if (m_blocksInUse == m_blocks.size())
        m_blocks.emplace_back(nextSize(bytes));
    ++m_blocksInUse;
    m_blockUsed = 0;
    // The block after it is asked for now, so that its pages are ready when the rows reach it.
    if (m_blocksInUse == m_blocks.size())
        m_blocks.emplace_back(nextSize(0));
    // Growing the vector moves the RowMemory objects, not the memory they own, so pointers to
    // earlier rows stay good.
    return m_blocks[m_blocksInUse - 1].bytes();
}

void RowStore::addIndexPage() {
    // One page ahead, as with the blocks.
    while (m_indexPages.size() < m_indexPagesInUse + 2) {
        // The first call makes pages of 1024 and 2048 pointers and puts the first in use; the call
        // at row 1024 puts the second in use and adds one of 4096. commitRow() and rowData() count
        // on these sizes.
        const std::size_t rows = std::size_t{1} << (firstIndexPageShift + m_indexPages.size());
        m_indexPages.emplace_back(rows * sizeof(const char*));
    }
    ++m_indexPagesInUse;
}

char* RowStore::putLongText(char* at, const char* text, std::size_t length) {
    const auto stored = static_cast<std::uint32_t>(std::min<std::size_t>(length, 0xFFFFFFFF));
    std::memcpy(at, &stored, sizeof stored);
    std::memcpy(at + sizeof stored, text, stored);
    return at + sizeof stored + stored;
}

bool RowStore::isNull(int row, int field) const {
    const auto* bitmap = reinterpret_cast<const unsigned char*>(rowData(row));
    return bitmap[field / 8] & (1u << (field % 8));
}

// A null field gives an empty view, as an empty text does; isNull() tells them apart. The view
// points into the row's block, or into `joined`, and lasts no longer than those bytes do.
std::string_view RowStore::raw(int row, int field, std::string& joined) const {
    const char* data = rowData(row);
    const auto* bitmap = reinterpret_cast<const unsigned char*>(data);
    const auto isNullHere = [bitmap](int i) { return (bitmap[i / 8] & (1u << (i % 8))) != 0; };
    if (isNullHere(field))
        return {};
    if (m_lengthBytes[static_cast<std::size_t>(field)] == 0)
        return {data + m_layout.fixedOffsets[static_cast<std::size_t>(field)],
                static_cast<std::size_t>(m_fields[field].size)};
    // Texts follow one another, a null one taking no room.
    const char* at = data + m_layout.textsStart;
    // A text has no offset of its own, so those before it are stepped over, in field order; the
    // row must have been written in that order.
    for (const int i : m_textFields) {
        if (isNullHere(i))
            continue;
        const auto index = static_cast<std::size_t>(i);
        std::size_t shared = 0;
        // Read as unsigned, since a shared count may reach 255.
        if (m_sharesPrefix[index])
            shared = static_cast<unsigned char>(*at++);
        std::size_t size = 0;
        const char* value = nullptr;
        if (m_lengthBytes[index] == 1) {
            size = static_cast<unsigned char>(*at);
            value = at + 1;
        } else if (m_lengthBytes[index] == 2) {
            std::uint16_t length;
            std::memcpy(&length, at, sizeof length);
            size = length;
            value = at + sizeof length;
        } else {
            std::uint32_t length;
            std::memcpy(&length, at, sizeof length);
            size = length;
            value = at + sizeof length;
        }
        if (i != field) {
            at = value + size;
            continue;
        }
        if (shared == 0)
            return {value, size};
        // With a first value "/data/photos/a.jpg", the text "/data/photos/b.jpg" is stored as 13,
        // 5 and "b.jpg", and is put together again here.
        joined.assign(m_firstValues[index], 0, shared);
        joined.append(value, size);
        return joined;
    }
    return {};
}
