#include "AppFixture.h"
#include "unit1.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"
#include "unit7.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// Run at a scale (QT_SCALE_FACTOR=2 on a 1920x1080 screen) where the laid-out windows do not fit.
class HighDpiTest : public QObject {
    Q_OBJECT
private slots:
    void everyWindowFitsTheAvailableAreaAndScrolls();
};

void HighDpiTest::everyWindowFitsTheAvailableAreaAndScrolls() {
    AppFixture app;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.height() < 613, "the laid-out main window must not fit this screen");

    AppFixture::showMainWindow();
    QVERIFY(available.contains(Form1->frameGeometry()));
    // The controls keep their places on a page that scrolls.
    QCOMPARE(Form1->ui.DBGrid1->geometry(), QRect(15, 24, 746, 121));
    QCOMPARE(Form1->ui.Edit1->geometry(), QRect(208, 532, 513, 21));
    QVERIFY(Form1->findChild<QScrollArea*>()->verticalScrollBar()->isVisible());

    for (QWidget* window : QList<QWidget*>{Form3, Form4, Form5, Form6, Form7}) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(available.contains(window->frameGeometry()), qPrintable(window->objectName()));
        window->hide();
    }
}

QTEST_MAIN(HighDpiTest)
#include "tst_highdpi.moc"
