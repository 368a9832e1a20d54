#include "PictureLoader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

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
    void fitted_data();
    void fitted();

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes);

    QTemporaryDir m_folder;
};

void PanelPictureTest::writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void PanelPictureTest::initTestCase() {
    QVERIFY(m_folder.isValid());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QVERIFY(image.save(path("hero.bmp"), "BMP"));
    QVERIFY(image.save(path("HERO.BMP"), "BMP"));
    QVERIFY(image.save(path("hero.png"), "PNG"));
    QVERIFY(QFile::copy(path("hero.png"), path("png-named.bmp")));
    QVERIFY(QFile::copy(path("hero.bmp"), path("bmp-named.xyz")));
    QVERIFY(QFile::copy(path("hero.bmp"), path("no-extension")));
    writeFile("text.bmp", "not a picture at all");
    writeFile("empty.bmp", "");
    QVERIFY(QDir(m_folder.path()).mkdir("folder.bmp"));
}

void PanelPictureTest::readsByExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("bmp") << "hero.bmp";
    QTest::newRow("upper-case extension") << "HERO.BMP";
    QTest::newRow("png") << "hero.png";
}

void PanelPictureTest::readsByExtension() {
    QFETCH(QString, name);
    const QImage image = PictureLoader::read(path(name));
    QCOMPARE(image.size(), QSize(40, 30));
}

void PanelPictureTest::refusesWithPathAndReason_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing.bmp"
                             << "No such file or directory";
    QTest::newRow("a folder") << "folder.bmp"
                              << "file to open is a directory";
    QTest::newRow("text named .bmp") << "text.bmp"
                                     << "файл не является картинкой формата BMP";
    QTest::newRow("empty file") << "empty.bmp"
                                << "файл не является картинкой формата BMP";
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
        QFAIL("read() should have thrown");
    } catch (const std::runtime_error& error) {
        const QString text = QString::fromUtf8(error.what());
        QVERIFY2(text.startsWith(QStringLiteral("Не удалось загрузить картинку %1: ").arg(path(name))),
                 qPrintable(text));
        QVERIFY2(text.endsWith(reason), qPrintable(text));
    }
}

void PanelPictureTest::failedLoadKeepsTheShownPicture() {
    QLabel view;
    view.resize(145, 161);
    PictureLoader::load(path("hero.bmp"), &view);
    const qint64 shown = view.pixmap().cacheKey();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, PictureLoader::load(path("text.bmp"), &view));
    QCOMPARE(view.pixmap().cacheKey(), shown);
    QCOMPARE(view.pixmap().size(), QSize(40, 30));
}

void PanelPictureTest::fitted_data() {
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("fitted");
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
