#include "RowStore.h"

#include <cstring>

void RowStore::reset(const QList<FieldInfo>& fields) {
    clear();
    m_fields = fields;
    m_bitmapBytes = static_cast<int>((fields.size() + 7) / 8);
}

void RowStore::clear() {
    m_fields.clear();
    m_blocks.clear();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_blockUsed = blockSize;
    m_blockCapacity = 0;
}

char* RowStore::beginRow(std::size_t bytes) {
    if (m_blockUsed + bytes > m_blockCapacity) {
        m_blockCapacity = std::max(blockSize, bytes);
        m_blocks.push_back(std::make_unique<char[]>(m_blockCapacity));
        m_blockUsed = 0;
    }
    return m_blocks.back().get() + m_blockUsed;
}

void RowStore::commitRow(char* row, std::size_t usedBytes) {
    m_blockUsed += usedBytes;
    m_rows.push_back(row);
}

bool RowStore::isNull(int row, int field) const {
    const auto* bitmap = reinterpret_cast<const unsigned char*>(m_rows[row]);
    return bitmap[field / 8] & (1u << (field % 8));
}

std::string_view RowStore::raw(int row, int field) const {
    const char* data = m_rows[row];
    const auto* bitmap = reinterpret_cast<const unsigned char*>(data);
    const char* at = data + m_bitmapBytes;
    for (int i = 0;; ++i) {
        const bool null = bitmap[i / 8] & (1u << (i % 8));
        std::size_t size = 0;
        const char* value = at;
        if (!null) {
            if (m_fields[i].type == FieldType::Text) {
                quint16 length;
                std::memcpy(&length, at, sizeof length);
                value = at + sizeof length;
                size = length;
                at = value + length;
            } else {
                size = m_fields[i].size;
                at += size;
            }
        }
        if (i == field)
            return null ? std::string_view() : std::string_view(value, size);
    }
}

std::size_t RowStore::bytesUsed() const {
    return m_blocks.size() * blockSize + m_rows.capacity() * sizeof(const char*);
}
