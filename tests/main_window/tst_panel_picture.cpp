/*
 * Checks how PictureLoader reads a file, puts it in a label and scales it, using files that
 * initTestCase() lays down once in a temporary folder. Good pictures, misnamed copies, damaged
 * files and things that are not files at all stand side by side there, and the later tests only
 * read them. A refusal arrives as a std::runtime_error whose text the tests compare with the path
 * and the expected reason. The size test also changes Qt's process-wide allocation limit and has
 * to put it back for the tests after it.
 */
#include "PictureLoader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <sys/stat.h>

// Pictures as the panel shows them: read by extension, errors naming the path and the reason,
// scaled down to fit keeping their shape.
class PanelPictureTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsByExtension_data();
    void readsByExtension();
    void refusesWithPathAndReason_data();
    void refusesWithPathAndReason();
    void failedLoadKeepsTheShownPicture();
    void pictureTooLargeToShowSaysSo_data();
    void pictureTooLargeToShowSaysSo();
    void fitted_data();
    void fitted();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_folder;
};

// The file is closed, and its buffer written out, when the local QFile goes out of scope. A failed
// QVERIFY leaves only this helper, not the function that called it.
void PanelPictureTest::writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void PanelPictureTest::initTestCase() {
    QVERIFY(m_folder.isValid());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    // The format is passed to save() by name, so the content does not depend on the file name. The
    // second file differs from the first only in case, which needs a case-sensitive file system to
    // give two files.
    QVERIFY(image.save(path("hero.bmp"), "BMP"));
    QVERIFY(image.save(path("HERO.BMP"), "BMP"));
    QVERIFY(image.save(path("hero.png"), "PNG"));
    // Copies keep the bytes and change the name, so content and extension disagree, or the
    // extension is unknown or absent.
    QVERIFY(QFile::copy(path("hero.png"), path("png-named.bmp")));
    QVERIFY(QFile::copy(path("hero.bmp"), path("bmp-named.xyz")));
    QVERIFY(QFile::copy(path("hero.bmp"), path("no-extension")));
    writeFile("text.bmp", "not a picture at all");
    writeFile("empty.bmp", "");
    QVERIFY(QDir(m_folder.path()).mkdir("folder.bmp"));
    // Opening these for reading would wait for a writer or read without end.
    QCOMPARE(::mkfifo(QFile::encodeName(path("fifo.bmp")).constData(), 0600), 0);
    // Links whose targets are no regular files: the kind has to be judged on the target, not on
    // the link.
    QVERIFY(QFile::link(path("fifo.bmp"), path("link-to-fifo.bmp")));
    QVERIFY(QFile::link("/dev/zero", path("zero.bmp")));

    // Held at four bytes a pixel this picture takes 4,000,000 bytes, about 3.8 MB. That is over
    // the limit of 1 MB set for it later, and is reported as 4 MB.
    QImage large(1000, 1000, QImage::Format_RGB32);
    large.fill(Qt::darkRed);
    QVERIFY(large.save(path("large.bmp"), "BMP"));
    // A 24-bit BMP header of 10000 × 10000 pixels and no pixels after it (Qt's reader takes a BMP
    // header of up to 16384 × 16384 pixels as one).
    QByteArray header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    // BMP numbers are little-endian whatever the host. The size field claims 300,000,054 bytes
    // although only 54 are written; a row of 30,000 bytes divides by four and needs no padding.
    qToLittleEndian<quint32>(54 + 10000u * 10000u * 3u, header.data() + 2);
    qToLittleEndian<quint32>(54, header.data() + 10);
    qToLittleEndian<quint32>(40, header.data() + 14);
    qToLittleEndian<qint32>(10000, header.data() + 18);
    qToLittleEndian<qint32>(10000, header.data() + 22);
    qToLittleEndian<quint16>(1, header.data() + 26);
    qToLittleEndian<quint16>(24, header.data() + 28);
    writeFile("huge.bmp", header);
}

void PanelPictureTest::readsByExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("bmp") << "hero.bmp";
    QTest::newRow("upper-case extension") << "HERO.BMP";
    QTest::newRow("png") << "hero.png";
}

// A size of 40×30 shows that the picture drawn in initTestCase() was really decoded, since a null
// image has an empty size.
void PanelPictureTest::readsByExtension() {
    QFETCH(QString, name);
    const QImage image = PictureLoader::read(path(name));
    QCOMPARE(image.size(), QSize(40, 30));
}

void PanelPictureTest::refusesWithPathAndReason_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The only reason here given in the system's own English words, so this row depends on the
    // language of the system's messages.
    QTest::newRow("missing") << "missing.bmp"
                             << "No such file or directory";
    QTest::newRow("a folder") << "folder.bmp"
                              << "это папка, а не файл";
    QTest::newRow("a FIFO") << "fifo.bmp"
                            << "это именованный канал (FIFO), а не файл";
    QTest::newRow("a link to a FIFO") << "link-to-fifo.bmp"
                                      << "это именованный канал (FIFO), а не файл";
    QTest::newRow("a device") << "zero.bmp"
                              << "это устройство, а не файл";
    QTest::newRow("text named .bmp") << "text.bmp"
                                     << "файл не является картинкой формата BMP";
    QTest::newRow("empty file") << "empty.bmp"
                                << "файл не является картинкой формата BMP";
    // The content is a valid PNG, so a reader that guessed the format from the bytes would accept
    // it and fail this row.
    QTest::newRow("PNG named .bmp: the extension decides") << "png-named.bmp"
                                                           << "файл не является картинкой формата BMP";
    QTest::newRow("unknown extension") << "bmp-named.xyz"
                                       << "формат «xyz» не поддерживается";
    QTest::newRow("no extension") << "no-extension"
                                  << "у файла нет расширения, формат картинки не известен";
}

void PanelPictureTest::refusesWithPathAndReason() {
    QFETCH(QString, name);
    QFETCH(QString, reason);
    try {
        PictureLoader::read(path(name));
        // QFAIL marks the test as failed and leaves it, so a read() that returns cannot slip past
        // the checks in the handler.
        QFAIL("read() should have thrown");
    } catch (const std::runtime_error& error) {
        const QString text = QString::fromUtf8(error.what());
        // The start and the end are checked apart, which leaves room for words between them. The
        // message travels through what() as UTF-8.
        QVERIFY2(text.startsWith(QStringLiteral("Не удалось загрузить картинку %1: ").arg(path(name))),
                 qPrintable(text));
        QVERIFY2(text.endsWith(reason), qPrintable(text));
    }
}

void PanelPictureTest::failedLoadKeepsTheShownPicture() {
    QLabel view;
    view.resize(145, 161);
    PictureLoader::load(path("hero.bmp"), &view);
    // The cache key identifies the pixmap's content, so an equal key shows that the failed load
    // did not even replace the picture with an identical one.
    const qint64 shown = view.pixmap().cacheKey();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, PictureLoader::load(path("text.bmp"), &view));
    QCOMPARE(view.pixmap().cacheKey(), shown);
    QCOMPARE(view.pixmap().size(), QSize(40, 30));
}

void PanelPictureTest::pictureTooLargeToShowSaysSo_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a real picture over a lowered limit")
        << "large.bmp" << 1
        << "картинка слишком большая для показа: 1000×1000 точек заняли бы в памяти 4 МБ, а "
           "показываются картинки до 1 МБ";
    // The limit is read while the rows are built, before any row lowers it. At four bytes a pixel
    // the header asks for 400,000,000 bytes, 381.5 MB, reported as 382. The row needs the usual
    // limit to lie below that and not be 0, which would switch the check off.
    QTest::newRow("a header over the usual limit")
        << "huge.bmp" << QImageReader::allocationLimit()
        << QStringLiteral("картинка слишком большая для показа: 10000×10000 точек заняли бы в памяти 382 МБ, а "
                          "показываются картинки до %1 МБ")
               .arg(QImageReader::allocationLimit());
}

void PanelPictureTest::pictureTooLargeToShowSaysSo() {
    QFETCH(QString, name);
    QFETCH(int, limit);
    QFETCH(QString, reason);
    // The limit is static in QImageReader. It is restored before the comparison because a failed
    // QCOMPARE leaves the function at once and would pass the changed limit on to later tests.
    const int usual = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(limit);
    // Stays empty if read() does not throw, and the comparison at the end then fails.
    QString text;
    try {
        PictureLoader::read(path(name));
    } catch (const std::runtime_error& error) {
        text = QString::fromUtf8(error.what());
    }
    QImageReader::setAllocationLimit(usual);
    QCOMPARE(text, QStringLiteral("Не удалось загрузить картинку %1: %2").arg(path(name), reason));
}

void PanelPictureTest::fitted_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("fitted");
    // The side that exceeds the box by the larger factor decides. The wide picture is 580 / 145 =
    // 4 times too wide, so its height becomes 161 / 4 = 40.25, cut to 40. The large one is 10
    // times too wide but 20 times too tall, so its width is 1450 / 20 = 72.5, cut to 72.
    const QSize box(145, 161);
    QTest::newRow("smaller stays") << QSize(40, 30) << QSize(40, 30);
    QTest::newRow("exactly the box") << box << box;
    QTest::newRow("square emblem") << QSize(160, 160) << QSize(145, 145);
    QTest::newRow("wide") << QSize(580, 161) << QSize(145, 40);
    QTest::newRow("tall") << QSize(100, 322) << QSize(50, 161);
    QTest::newRow("large") << QSize(1450, 3220) << QSize(72, 161);
}

void PanelPictureTest::fitted() {
    QFETCH(QSize, image);
    QFETCH(QSize, fitted);
    QImage picture(image, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QCOMPARE(PictureLoader::fitted(picture, QSize(145, 161)).size(), fitted);
}

QTEST_MAIN(PanelPictureTest)
#include "tst_panel_picture.moc"
