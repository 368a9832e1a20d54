#pragma once

#include "FieldInfo.h"

#include <QList>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Compact storage of fetched rows: each row is packed once (a null bitmap, then every non-null
// value in its own width, text as a length and its bytes in the connection character set)
// into large blocks, and rows are reached through one pointer each.
class RowStore {
public:
    void reset(const QList<FieldInfo>& fields);
    void clear();

    const QList<FieldInfo>& fields() const { return m_fields; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    // Room for a row of at most `bytes` bytes; pass it to commit() once filled.
    char* beginRow(std::size_t bytes);
    void commitRow(char* row, std::size_t usedBytes);

    bool isNull(int row, int field) const;
    // The raw bytes of a non-null field; for text the text bytes, otherwise the fixed-size value.
    std::string_view raw(int row, int field) const;

    std::size_t bytesUsed() const;

private:
    static constexpr std::size_t blockSize = 1 << 20;

    QList<FieldInfo> m_fields;
    int m_bitmapBytes = 0;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockUsed = blockSize;
    std::size_t m_blockCapacity = 0;
    std::vector<const char*> m_rows;
};
