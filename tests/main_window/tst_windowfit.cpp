/*
 * Checks how the main window shares out its room and remembers its place. The first three tests
 * compare control positions with those of the laid-out window at its own size, larger and smaller,
 * where a scroll area takes over. The last one starts the program three times over one settings
 * file, so each start finds what the one before left. Form1 and Form3 are used while an AppFixture
 * is alive, so each test makes one before touching them.
 */
#include "AppFixture.h"
#include "WindowPlacement.h"
#include "unit1.h"
#include "unit3.h"

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QSize laidOut(773, 586);

// What Form1's controls stand at in the laid-out window.
QList<std::pair<QWidget*, QRect>> laidOutGeometries() {
    const Ui::TForm1& ui = Form1->ui;
    return {{ui.DBGrid1, {15, 24, 746, 121}},  {ui.Button1, {16, 168, 75, 25}},  {ui.Button5, {656, 168, 75, 25}},
            {ui.Panel1, {352, 160, 254, 337}}, {ui.Edit1, {208, 532, 513, 21}},  {ui.RichEdit1, {616, 384, 145, 97}},
            {ui.Image1, {616, 208, 145, 161}}, {ui.Button11, {8, 533, 169, 25}}, {ui.MaskEdit1, {477, 251, 120, 21}}};
}

// Resizes and then waits for the layout: the page must match the viewport, both counted as at
// least 773 by 566. At 500 by 400 both sides come to that minimum, because the page stops
// shrinking there and the scroll area shows a part of it.
void resizeMainWindow(const QSize& size) {
    Form1->resize(size);
    QTRY_COMPARE(Form1->ui.DBGrid1->parentWidget()->size().expandedTo(QSize(773, 566)),
                 Form1->findChild<QScrollArea*>()->viewport()->size().expandedTo(QSize(773, 566)));
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void laidOutSizeKeepsEveryPlaceAndTheStatusLineBelow();
    void largerWindowGivesTheRoomToGridNotesAndStatement();
    void smallerWindowScrolls();
    void placeIsRestoredAndClampedToTheScreen();
};

void WindowFitTest::laidOutSizeKeepsEveryPlaceAndTheStatusLineBelow() {
    AppFixture app;
    AppFixture::showMainWindow();
    QCOMPARE(Form1->size(), laidOut);
    QCOMPARE(Form1->pos(), QPoint(192, 112));
    for (const auto& [control, geometry] : laidOutGeometries())
        QCOMPARE(control->geometry(), geometry);
    const QScrollArea* scroll = Form1->findChild<QScrollArea*>();
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    QVERIFY(!scroll->verticalScrollBar()->isVisible());
    // The status line lies below the lowest control.
    const QRect status = Form1->ui.StatusBar1->geometry();
    // QRect::bottom() is top + height - 1, so a status line flush with the lower edge ends at 585.
    QCOMPARE(status.bottom(), laidOut.height() - 1);
    // The button sits on the scrolled page and the status line in the window, so the button's
    // lower edge is mapped to Form1 first.
    QVERIFY(status.top() >= Form1->ui.Button11->mapTo(Form1, QPoint(0, Form1->ui.Button11->height())).y());
}

void WindowFitTest::largerWindowGivesTheRoomToGridNotesAndStatement() {
    AppFixture app;
    AppFixture::showMainWindow();
    const Ui::TForm1& ui = Form1->ui;
    resizeMainWindow(laidOut + QSize(400, 300));

    // Of the 300 extra pixels in height the grid takes 150 and the notes box 150, so what lies
    // between them moves down 150 and Edit1 moves the full 300. The 400 in width go to the grid,
    // the notes and the statement box.
    QCOMPARE(ui.DBGrid1->geometry(), QRect(15, 24, 746 + 400, 121 + 150));
    QCOMPARE(ui.Edit1->geometry(), QRect(208, 532 + 300, 513 + 400, 21));
    QCOMPARE(ui.RichEdit1->geometry(), QRect(616, 384 + 150, 145 + 400, 97 + 150));
    QCOMPARE(ui.Panel1->geometry(), QRect(352, 160 + 150, 254, 337));
    QCOMPARE(ui.MaskEdit1->geometry(), QRect(477, 251 + 150, 120, 21));
    QCOMPARE(ui.Button5->geometry(), QRect(656 + 400, 168 + 150, 75, 25));

    resizeMainWindow(laidOut);
    for (const auto& [control, geometry] : laidOutGeometries())
        QCOMPARE(control->geometry(), geometry);
}

void WindowFitTest::smallerWindowScrolls() {
    AppFixture app;
    AppFixture::showMainWindow();
    resizeMainWindow(QSize(500, 400));
    for (const auto& [control, geometry] : laidOutGeometries())
        QCOMPARE(control->geometry(), geometry);
    const QScrollArea* scroll = Form1->findChild<QScrollArea*>();
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    // A control that takes the focus out of sight is scrolled into view.
    Form1->ui.Button4->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Form1->ui.Button4, Qt::Key_Tab, Qt::ControlModifier);
    // Button5 ends at x = 731, outside a window 500 wide, so it must be scrolled to. It is reached
    // by the Tab key because QScrollArea brings a control into view when tabbing moves the focus,
    // not on setFocus.
    Form1->ui.Button11->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Form1->ui.Button11, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->ui.Button5);
    const QRect seen = scroll->viewport()->rect();
    const QRect exitButton(Form1->ui.Button5->mapTo(scroll->viewport(), QPoint(0, 0)), Form1->ui.Button5->size());
    QVERIFY(seen.contains(exitButton));
}

void WindowFitTest::placeIsRestoredAndClampedToTheScreen() {
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("superheroes.ini"));
    WindowPlacement::setSettingsFile(settings);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();

    // A first start: the laid-out places.
    {
        // Each block is one run of the program: the fixture ends with the block, and the next one
        // starts from the settings file.
        AppFixture app;
        QCOMPARE(Form1->pos(), QPoint(192, 112));
        QCOMPARE(Form3->pos(), QPoint(238, 177));
        AppFixture::showMainWindow();
        Form1->move(300, 200);
        Form1->resize(900, 700);
        Form1->hide();
    }
    {
        AppFixture app;
        AppFixture::showMainWindow();
        QCOMPARE(Form1->pos(), QPoint(300, 200));
        QCOMPARE(Form1->size(), QSize(900, 700));
        QCOMPARE(Form3->pos(), QPoint(238, 177));
        // Left where a screen no longer is, and larger than any screen.
        Form1->setGeometry(QRect(available.right() + 500, available.bottom() + 300, available.width() + 600,
                                 available.height() + 400));
        Form1->hide();
    }
    {
        AppFixture app;
        AppFixture::showMainWindow();
        // frameGeometry includes the title bar and borders, so the whole window must fit and not
        // just its contents.
        QVERIFY2(available.contains(Form1->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                            .arg(Form1->frameGeometry().x())
                                                                            .arg(Form1->frameGeometry().y())
                                                                            .arg(Form1->frameGeometry().width())
                                                                            .arg(Form1->frameGeometry().height())));
    }
    // The folder is removed when the test ends, so the file in it must no longer be used.
    WindowPlacement::setSettingsFile(QString());
}

QTEST_MAIN(WindowFitTest)
#include "tst_windowfit.moc"
