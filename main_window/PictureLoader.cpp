/*
 * Reads a picture file into an image and shows it in a label, shrunk when it is larger than the
 * label. The file must open, its extension must name a supported format and its content must
 * decode in that format; a failure at one of these steps throws with its own reason.
 */
#include "PictureLoader.h"

#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw std::runtime_error(QStringLiteral("Не удалось загрузить картинку %1: %2").arg(path, reason).toStdString());
}

// The memory a picture of `size` takes in `format`, as Qt's image reader counts it against its
// allocation limit (32 bits a pixel when the header names no format).
qint64 imageBytes(const QSize& size, QImage::Format format) {
    const qint64 depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    // Each line is padded to a multiple of 32 bits: 3 pixels of 24 bits are 72 bits, (72 + 31) /
    // 32 = 3 words, so 12 bytes.
    const qint64 bytesPerLine = (size.width() * depth + 31) / 32 * 4;
    return bytesPerLine * size.height();
}

} // namespace

QImage PictureLoader::read(const QString& path) {
    QFile file(path);
    if (QString reason; !RegularFile::open(file, &reason))
        fail(path, reason);
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (!QImageReader::supportedImageFormats().contains(format))
        fail(path, format.isEmpty() ? QStringLiteral("у файла нет расширения, формат картинки не известен")
                                    : QStringLiteral("формат «%1» не поддерживается").arg(QString::fromLatin1(format)));
    QImageReader reader(&file, format);
    // With detection off, content of another format under this extension fails to decode instead
    // of being recognised by its bytes.
    reader.setAutoDetectImageFormat(false);
    // Read from the header before the picture: a failed read says no more than that it failed.
    const QSize size = reader.size();
    const QImage::Format pixelFormat = reader.imageFormat();
    const QImage image = reader.read();
    if (image.isNull()) {
        const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
        // A limit of 0 means that Qt sets none. The megabytes in the message are rounded up, so
        // that a picture one byte over a limit of 256 MB is reported as 257 and not as 256.
        if (limit > 0 && size.isValid() && imageBytes(size, pixelFormat) > limit)
            fail(path, QStringLiteral("картинка слишком большая для показа: %1×%2 точек заняли бы в памяти %3 МБ, "
                                      "а показываются картинки до %4 МБ")
                           .arg(size.width())
                           .arg(size.height())
                           .arg((imageBytes(size, pixelFormat) + 1024 * 1024 - 1) / (1024 * 1024))
                           .arg(QImageReader::allocationLimit()));
        fail(path, QStringLiteral("файл не является картинкой формата %1").arg(QString::fromLatin1(format.toUpper())));
    }
    return image;
}

void PictureLoader::load(const QString& path, QLabel* view) {
    // The picture is read and scaled before setPixmap() is called, so a throw comes before the
    // label changes.
    view->setPixmap(QPixmap::fromImage(fitted(read(path), view->contentsRect().size())));
}

QImage PictureLoader::fitted(const QImage& image, const QSize& size) {
    if (image.width() <= size.width() && image.height() <= size.height())
        return image;
    // The tighter side decides: 800×400 in a box of 200×200 becomes 200×100.
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
