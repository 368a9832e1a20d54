#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads the rich text that WordPad and Word write (Qt reads no RTF) into a document.
class RtfReader {
public:
    // Parses RTF bytes into the document (cleared first). Never throws on malformed input: salvages the text it can
    // read. Bytes that are not RTF at all are shown as plain text.
    static void read(const QByteArray& rtf, QTextDocument* document);

    // Reads the file; throws std::runtime_error naming the path and the reason when it cannot be opened or read,
    // or is no regular file (a FIFO, a device, a folder: refused without waiting on it).
    static void readFile(const QString& path, QTextDocument* document);
};
