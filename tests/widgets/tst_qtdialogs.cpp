/*
 * Runs the real QtDialogs, whose calls block in an event loop of their own until the dialog is
 * closed. Each test therefore queues a zero timer before the call; it fires inside that loop,
 * finds the active modal widget, looks at it and closes it. What the timer saw is kept in local
 * variables or checked on the spot, and the rest is compared once the call has returned. File
 * filters and the installed Dialogs instance are checked without showing anything.
 */
#include "QtDialogs.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The real dialogs, answered by key presses sent to the box that they put up.
class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void fileFilter_data();
    void fileFilter();
    void defaultIsQtDialogsAndInstallRestores();
    void confirmDefaultsToYesAndEscapeIsNo_data();
    void confirmDefaultsToYesAndEscapeIsNo();
    void errorReportHasTitleIconAndOk();
    void boxesAreAtLeastAsWideAsTheirTitle_data();
    void boxesAreAtLeastAsWideAsTheirTitle();
    void showModalWaitsUntilTheWindowCloses();
    void printPreviewPaintsThePagesItShows();

private:
    // Runs `inspect` on the message box that the next modal call puts up, then presses `key` in it.
    static void answerNextBox(Qt::Key key, std::function<void(QMessageBox*)> inspect);
};

// Must be called before the dialog call, which would otherwise block with nobody to answer. The
// handler is moved into the timer's lambda because it runs after this function has returned;
// references that it captures stay valid, since the dialog call runs inside the caller's frame.
void TestQtDialogs::answerNextBox(Qt::Key key, std::function<void(QMessageBox*)> inspect) {
    QTimer::singleShot(0, qApp, [key, inspect = std::move(inspect)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // A failed comparison in the handler returns from the handler only, so the key is still
        // pressed and the modal call ends instead of hanging the run.
        inspect(box);
        QTest::keyClick(box, key);
    });
}

// The input alternates descriptions and patterns, separated by "|". Qt wants the patterns in
// parentheses, separated by blanks, with ";;" between entries: "Text|*.txt|All|*.*" becomes "Text
// (*.txt);;All (*.*)".
void TestQtDialogs::fileFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qtFilter");
    QTest::newRow("pictures") << "*.bmp|*.bmp"
                              << "*.bmp (*.bmp)";
    QTest::newRow("notes") << "*.rtf|*.rtf"
                           << "*.rtf (*.rtf)";
    QTest::newRow("described, two patterns") << "Рисунки|*.bmp;*.jpg"
                                             << "Рисунки (*.bmp *.jpg)";
    QTest::newRow("two entries") << "Text|*.txt|All|*.*"
                                 << "Text (*.txt);;All (*.*)";
    QTest::newRow("empty") << ""
                           << "";
}

void TestQtDialogs::fileFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, qtFilter);
    QCOMPARE(QtDialogs::qtFileFilter(filter), qtFilter);
}

void TestQtDialogs::defaultIsQtDialogsAndInstallRestores() {
    Dialogs* before = &Dialogs::instance();
    // With nothing installed the instance is already a QtDialogs, so a program gets real dialogs
    // without any setup.
    QVERIFY(dynamic_cast<QtDialogs*>(before));
    {
        // The block bounds the lifetime of the scope: its end must bring back the very object that
        // was there before, which the pointer comparison checks.
        ScriptedDialogs::Scope scripted;
        QCOMPARE(&Dialogs::instance(), &scripted.dialogs());
    }
    QCOMPARE(&Dialogs::instance(), before);
}

// The key is stored as an int, a type that test columns take as it is, and turned back into
// Qt::Key in the test.
void TestQtDialogs::confirmDefaultsToYesAndEscapeIsNo_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Enter takes the default") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
}

void TestQtDialogs::confirmDefaultsToYesAndEscapeIsNo() {
    QFETCH(int, key);
    QFETCH(bool, answer);
    answerNextBox(Qt::Key(key), [](QMessageBox* box) {
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->text(), QStringLiteral("Удалить запись?"));
        QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        // The default button is what Return presses, so this line and the "Enter takes the
        // default" row belong together.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
    });
    QCOMPARE(QtDialogs().confirm(QStringLiteral("Удалить запись?")), answer);
}

void TestQtDialogs::errorReportHasTitleIconAndOk() {
    // This setting is global to the application and outlasts the test; the width test further down
    // sets its own name.
    QApplication::setApplicationDisplayName(QStringLiteral("Супер герои"));
    // error() returns nothing to compare, so this flag is the proof that a box came up and was
    // inspected.
    bool shown = false;
    answerNextBox(Qt::Key_Return, [&](QMessageBox* box) {
        shown = true;
        QCOMPARE(box->windowTitle(), QStringLiteral("Супер герои"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        QCOMPARE(box->text(), QStringLiteral("Empty SQL Statement."));
    });
    QtDialogs().error(QStringLiteral("Empty SQL Statement."));
    QVERIFY(shown);
}

// Each row names the dialog call to make and the title whose width the box must exceed. For
// message and error that is the application's name alone.
void TestQtDialogs::boxesAreAtLeastAsWideAsTheirTitle_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("shownTitle");
    const QString name = QStringLiteral("Каталог супергероев, их способностей, вселенных и союзов");
    QTest::newRow("message") << "message" << name;
    QTest::newRow("error report") << "error" << name;
    // The window system shows the application's name after any other title.
    QTest::newRow("confirmation") << "confirm" << QStringLiteral("Информация \u2014 ") + name;
}

void TestQtDialogs::boxesAreAtLeastAsWideAsTheirTitle() {
    QFETCH(QString, kind);
    QFETCH(QString, shownTitle);
    QApplication::setApplicationDisplayName(QStringLiteral("Каталог супергероев, их способностей, вселенных и союзов"));
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    // Measured in bold, which usually takes more room than the regular weight, so the box is held
    // to the wider estimate.
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(shownTitle);
    // Stays 0 if no box is found, and the final check then fails.
    int boxWidth = 0;
    // Escape closes all three kinds: it means No in the confirmation and presses the only button
    // in the others. The width is read while the box is still shown.
    answerNextBox(Qt::Key_Escape, [&](QMessageBox* box) { boxWidth = box->width(); });
    // A short text, which alone would make a narrow box.
    if (kind == QLatin1String("message"))
        QtDialogs().message(QStringLiteral("Готово"));
    else if (kind == QLatin1String("error"))
        QtDialogs().error(QStringLiteral("Ошибка."));
    else
        QtDialogs().confirm(QStringLiteral("Удалить?"));
    QVERIFY2(boxWidth > titleWidth, qPrintable(QStringLiteral("box %1, title %2").arg(boxWidth).arg(titleWidth)));
}

void TestQtDialogs::showModalWaitsUntilTheWindowCloses() {
    // A plain QWidget has no exec(), so the waiting has to be done by showModal() itself.
    QWidget window;
    bool modalWhileShown = false;
    QTimer::singleShot(0, &window, [&] {
        modalWhileShown = window.isVisible() && window.isModal();
        window.close();
    });
    QtDialogs().showModal(&window);
    QVERIFY(modalWhileShown);
    QVERIFY(!window.isVisible());
    // The modality is in force only during the call; a window shown again later must not block the
    // others.
    QVERIFY(!window.isModal());
}

void TestQtDialogs::printPreviewPaintsThePagesItShows() {
    QPrinter printer;
    printer.setDocName(QStringLiteral("Супер герои"));
    QString title;
    QTimer::singleShot(0, qApp, [&title] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        // Leaves the title empty when the active window is not a preview, so the last comparison
        // fails.
        if (!preview)
            return;
        title = preview->windowTitle();
        preview->reject();
    });
    int paintedPages = 0;
    // The preview calls this function to get its pages. newPage() needs a painter active on the
    // printer, so the painter is created first and spans both pages; its destructor finishes the
    // second.
    QtDialogs().printPreview(printer, [&paintedPages](QPrinter& target) {
        QPainter painter(&target);
        painter.drawText(100, 100, QStringLiteral("Страница 1"));
        target.newPage();
        painter.drawText(100, 100, QStringLiteral("Страница 2"));
        paintedPages = 2;
    });
    QCOMPARE(paintedPages, 2);
    QCOMPARE(title, QStringLiteral("Предварительный просмотр: Супер герои"));
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
