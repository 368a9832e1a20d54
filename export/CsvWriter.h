#pragma once

#include "TableWriter.h"

#include <QSaveFile>
#include <array>
#include <string>
#include <string_view>

// CSV as a Russian spreadsheet opens it as it stands: UTF-8 with a byte order mark, ';' between
// fields, CRLF after every line. A field holding ';', '"', CR or LF is quoted, its quotes doubled;
// otherwise RFC 4180. Texts of a one-byte character set, integers and dates go from their stored
// bytes straight into the file's UTF-8, the same text that the grids show, without a QString between.
class CsvWriter : public TableWriter {
public:
    explicit CsvWriter(const QString& path);

    void writeHeader(const QList<FieldInfo>& fields) override;
    void writeRows(const RowStore& rows, int from, int to, const TextCodec& codec) override;
    void commit() override;

private:
    // The UTF-8 of each byte of a one-byte character set.
    struct ByteText {
        char bytes[4];
        unsigned char size;
        // One of the characters that make a field quoted.
        bool quoted;
    };

    void appendField(QStringView text);
    void appendStoredText(std::string_view raw);
    // Room for `size` more bytes after those in use (the buffer written out first when they do not
    // fit), where the caller writes them and moves m_used on.
    char* room(std::size_t size);
    void appendField(const FieldInfo& field, std::string_view raw, const TextCodec& codec);
    void learnCharacterSet(const TextCodec& codec);
    void append(std::string_view bytes);
    void append(char byte);
    void writeBuffered();

    QString m_path;
    QSaveFile m_file;
    std::string m_buffer;
    // The bytes of m_buffer in use; its size is its room, which only grows.
    std::size_t m_used = 0;
    // For the character set learned last (empty before the first rows).
    QString m_characterSet;
    bool m_singleByte = false;
    std::array<ByteText, 256> m_byteTexts{};
    std::string m_joined;
};
