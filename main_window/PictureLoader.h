#pragma once

#include <QImage>
#include <QString>

class QLabel;
class QSize;

// Loads picture files through Qt's image reader. The file's extension decides the format, as it
// does for the pictures the catalogue stores (".bmp" files from the picker).
class PictureLoader {
public:
    // Reads the picture; throws std::runtime_error naming the path and the reason when the file is
    // missing or unreadable, is no regular file (a FIFO, a device, a folder: refused without waiting
    // on it), its extension names no format Qt reads, it is not such a picture, or it is larger than
    // Qt's image reader takes (QImageReader::allocationLimit()).
    static QImage read(const QString& path);

    // Shows the picture of `path` in `view`, scaled down to fit its contents keeping the aspect
    // ratio; on failure throws as read() does and leaves `view` as it was.
    static void load(const QString& path, QLabel* view);

    // `image` as shown in a box of `size`: unchanged when it fits, else scaled down keeping its shape.
    static QImage fitted(const QImage& image, const QSize& size);
};
