#include "AppFixture.h"
#include "ApplicationIcon.h"
#include "unit1.h"

#include <QApplication>
#include <QTest>
#include <algorithm>

namespace {
const QList<QSize> themeSizes{{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
}

// The icon built into the program, in the sizes installed into the icon theme, is the windows' icon.
class ApplicationIconTest : public QObject {
    Q_OBJECT

private slots:
    void everyThemeSizeIsBuiltIn();
    void mainWindowShowsIt();
};

void ApplicationIconTest::everyThemeSizeIsBuiltIn() {
    const QIcon icon = ApplicationIcon::icon();
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, themeSizes);
    for (const QSize size : themeSizes) {
        const QImage image = icon.pixmap(size).toImage();
        QCOMPARE(image.size(), size);
        // The drawing fills the middle: the shield there is opaque.
        QCOMPARE(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 255);
    }
}

void ApplicationIconTest::mainWindowShowsIt() {
    QApplication::setWindowIcon(ApplicationIcon::icon());
    AppFixture app;
    QCOMPARE(Form1->windowIcon().availableSizes().size(), themeSizes.size());
    QCOMPARE(Form1->windowIcon().pixmap(48).toImage(), ApplicationIcon::icon().pixmap(48).toImage());
}

QTEST_MAIN(ApplicationIconTest)
#include "tst_applicationicon.moc"
