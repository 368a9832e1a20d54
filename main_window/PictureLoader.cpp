#include "PictureLoader.h"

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

} // namespace

QImage PictureLoader::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (!QImageReader::supportedImageFormats().contains(format))
        fail(path, format.isEmpty() ? QStringLiteral("у файла нет расширения, формат картинки не известен")
                                    : QStringLiteral("формат «%1» не поддерживается").arg(QString::fromLatin1(format)));
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        fail(path, QStringLiteral("файл не является картинкой формата %1").arg(QString::fromLatin1(format.toUpper())));
    return image;
}

void PictureLoader::load(const QString& path, QLabel* view) {
    view->setPixmap(QPixmap::fromImage(fitted(read(path), view->contentsRect().size())));
}

QImage PictureLoader::fitted(const QImage& image, const QSize& size) {
    if (image.width() <= size.width() && image.height() <= size.height())
        return image;
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
