/*
 * Drives reads that last a known time and looks at the user interface from inside them. Each test
 * opens a Query over pacedRows(), which brings in the first chunk, then calls last(), which blocks
 * until the remaining rows are read or the read is cancelled. A timer set up by watchWhile() fires
 * during that call and samples the progress dialog, cursor or grid into local variables, which are
 * checked after the read. The database, connection and transaction serve all the tests; the window
 * and the DatabaseFeedback are made anew for each.
 */
#include "Connection.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "DatabaseFeedback.h"
#include "QtDialogs.h"
#include "Query.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int pause = 10; // milliseconds between two of the rows after the first chunk

// A query whose first chunk comes at once and whose further `slowRows` rows come `pause` ms apart
// (the server waits for its clock): a read on that lasts as long on any machine.
QString pacedRows(int slowRows) {
    // The block counts n from 0 to chunkSize + slowRows - 1. From row chunkSize on it spins until
    // `pause` ms have gone by on the clock before it suspends; 'NOW' is cast afresh in the loop,
    // which is what lets the difference grow. With slowRows = 65 the rows after the first chunk
    // take at least 65 * 10 = 650 ms. The arg() calls fill %1, %2 and %3 in that order, so they
    // can't be swapped.
    return QStringLiteral("execute block returns (n integer) as declare started timestamp; begin n = 0; "
                          "while (n < %1) do begin if (n >= %2) then begin started = cast('NOW' as timestamp); "
                          "while (datediff(millisecond from started to cast('NOW' as timestamp)) < %3) do "
                          "started = started; end suspend; n = n + 1; end end")
        .arg(Query::chunkSize + slowRows)
        .arg(Query::chunkSize)
        .arg(pause);
}

// The visible progress dialog, if any.
QProgressDialog* shownProgress() {
    // A dialog is a window of its own even when it has a parent, so it's found among the top-level
    // widgets.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(window); progress && progress->isVisible())
            return progress;
    }
    return nullptr;
}

} // namespace

// The real long read: the progress dialog, the input that the windows refuse meanwhile, the wait
// cursor and cancel, over a real embedded database and the real event loop.
class TestLongReadDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void progressShowsOnALongReadOnly_data();
    void progressShowsOnALongReadOnly();
    void windowsTakeNoInputWhileAReadRuns();
    void cancelKeepsTheRowsReadAndTheLastOneCurrent();
    void waitCursorWhileTheProgramWaits();
    void gridIsLaidOutOnceTheReadEnds();

private:
    // Runs `watch` every few milliseconds while `work` runs.
    void watchWhile(const std::function<void()>& watch, const std::function<void()>& work);

    // Declared in order of dependence: members are destroyed in reverse, so the transaction goes
    // before its connection, and the connection before the catalogue.
    std::unique_ptr<TestCatalogue> m_catalogue;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Transaction> m_transaction;
    std::unique_ptr<DatabaseFeedback> m_feedback;
    std::unique_ptr<QWidget> m_window;
    // The button and the edit belong to m_window as its children, so both pointers hold only from
    // init() to cleanup().
    QPushButton* m_button = nullptr;
    QLineEdit* m_edit = nullptr;
    int m_clicks = 0;
};

void TestLongReadDialog::initTestCase() {
    m_catalogue = std::make_unique<TestCatalogue>(false);
    m_connection = std::make_unique<Connection>();
    m_connection->setSettings(m_catalogue->settings());
    m_transaction = std::make_unique<Transaction>(m_connection.get());
}

void TestLongReadDialog::init() {
    m_feedback = std::make_unique<DatabaseFeedback>();
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_button = new QPushButton(QStringLiteral("Последняя"), m_window.get());
    m_edit = new QLineEdit(m_window.get());
    layout->addWidget(m_button);
    layout->addWidget(m_edit);
    m_clicks = 0;
    connect(m_button, &QPushButton::clicked, this, [this] { ++m_clicks; });
    m_window->show();
    m_window->activateWindow();
    // If the window doesn't become active, init() fails and Qt Test doesn't run the test function.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestLongReadDialog::cleanup() {
    m_window.reset();
    m_feedback.reset();
}

// The timer can fire only if `work` lets events through while it blocks, as the long read does. It
// is local, so no tick comes after the return, and `watch` may capture the caller's locals by
// reference. The 5 ms interval is half the gap between slow rows.
void TestLongReadDialog::watchWhile(const std::function<void()>& watch, const std::function<void()>& work) {
    QTimer timer;
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, this, watch);
    timer.start();
    work();
}

void TestLongReadDialog::progressShowsOnALongReadOnly_data() {
    QTest::addColumn<int>("slowRows");
    QTest::addColumn<bool>("shown");
    // The dialog waits for QtDialogs::progressDelay (300 ms).
    QTest::newRow("a tenth of a second") << 10 << false;
    // 65 rows 10 ms apart take at least 650 ms, well past the delay; 10 rows need only about 100
    // ms.
    QTest::newRow("two thirds of a second") << 65 << true;
}

void TestLongReadDialog::progressShowsOnALongReadOnly() {
    QFETCH(int, slowRows);
    QFETCH(bool, shown);
    Query rows(m_transaction.get());
    rows.setSql(pacedRows(slowRows));
    rows.open();

    // Becomes null when the dialog is destroyed, while the copied label remains as proof that it
    // was seen.
    QPointer<QProgressDialog> progress;
    QString label;
    watchWhile(
        [&] {
            if (QProgressDialog* visible = shownProgress()) {
                progress = visible;
                label = visible->labelText();
            }
        },
        [&] { rows.last(); });

    QCOMPARE(rows.rowCount(), Query::chunkSize + slowRows);
    QCOMPARE(bool(label.size()), shown);
    if (shown) {
        QVERIFY2(label.startsWith(QStringLiteral("Прочитано записей: ")), qPrintable(label));
        QVERIFY(!progress); // gone with the read
    }
    QVERIFY(!shownProgress());
}

void TestLongReadDialog::windowsTakeNoInputWhileAReadRuns() {
    Query rows(m_transaction.get());
    rows.setSql(pacedRows(40));
    rows.open();

    bool modal = false;
    bool tried = false;
    watchWhile(
        [&] {
            // Overwritten at each tick that finds the dialog, so the last such tick decides. 40
            // rows last about 400 ms, which leaves some 100 ms with the dialog up.
            if (QProgressDialog* progress = shownProgress())
                modal = progress->windowModality() == Qt::WindowModal && progress->parentWidget() == m_window.get();
            if (tried)
                return;
            // Input is tried once, at the first tick. That normally comes before the dialog shows,
            // so the window has to refuse input from the start of the read and not just under the
            // modal dialog.
            tried = true;
            QTest::mouseClick(m_button, Qt::LeftButton);
            QTest::keyClicks(m_edit, QStringLiteral("abc"));
        },
        [&] { rows.last(); });

    QVERIFY(tried);
    QVERIFY(modal);
    QCOMPARE(m_clicks, 0);
    QCOMPARE(m_edit->text(), QString());
    QVERIFY(m_window->isVisible());
    QCOMPARE(rows.rowCount(), Query::chunkSize + 40);

    // Once the read is over the window takes input again.
    QTest::mouseClick(m_button, Qt::LeftButton);
    QTest::keyClicks(m_edit, QStringLiteral("abc"));
    // One click and one "abc": what was refused during the read was dropped, not kept for later.
    QCOMPARE(m_clicks, 1);
    QCOMPARE(m_edit->text(), QStringLiteral("abc"));
}

void TestLongReadDialog::cancelKeepsTheRowsReadAndTheLastOneCurrent() {
    Query rows(m_transaction.get());
    // About two seconds of reading, which leaves plenty of time to press cancel once the dialog is
    // up.
    rows.setSql(pacedRows(200));
    rows.open();

    int rowsWhenCancelled = -1;
    watchWhile(
        [&] {
            QProgressDialog* progress = shownProgress();
            // The second condition makes sure that cancel is pressed only once.
            if (!progress || rowsWhenCancelled >= 0)
                return;
            const QList<QPushButton*> buttons = progress->findChildren<QPushButton*>();
            // A failed check returns from the lambda only. rowsWhenCancelled then stays at -1 and
            // the checks after the read fail too.
            QCOMPARE(buttons.size(), 1);
            rowsWhenCancelled = rows.rowCount();
            QTest::mouseClick(buttons.first(), Qt::LeftButton);
        },
        [&] { rows.last(); });

    QVERIFY(rowsWhenCancelled > Query::chunkSize);
    QVERIFY(rows.readCancelled());
    // The read may take in more rows between the click and its stop, so the count is a lower
    // bound.
    QVERIFY(rows.rowCount() >= rowsWhenCancelled);
    QVERIFY(rows.rowCount() < Query::chunkSize + 200);
    QCOMPARE(rows.currentRow(), rows.rowCount() - 1);
    QCOMPARE(rows.fetchState(), Query::FetchState::Partial);
}

void TestLongReadDialog::waitCursorWhileTheProgramWaits() {
    Query rows(m_transaction.get());
    rows.setSql(pacedRows(50));
    rows.open();
    QVERIFY(!QApplication::overrideCursor());

    QList<Qt::CursorShape> shapes;
    watchWhile(
        [&] {
            const QCursor* cursor = QApplication::overrideCursor();
            const Qt::CursorShape shape = cursor ? cursor->shape() : Qt::ArrowCursor;
            // Only changes are noted. Having no override cursor counts as an arrow, so a gap
            // between the two waiting shapes would show up as an extra entry.
            if (shapes.isEmpty() || shapes.constLast() != shape)
                shapes << shape;
        },
        [&] { rows.last(); });

    // The wait cursor until the progress dialog shows, then the busy pointer that its button takes.
    QCOMPARE(shapes, (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::BusyCursor}));
    QVERIFY(!QApplication::overrideCursor());
}

void TestLongReadDialog::gridIsLaidOutOnceTheReadEnds() {
    Query rows(m_transaction.get());
    rows.setSql(pacedRows(60));
    rows.open();
    DataSource source;
    source.setDataSet(&rows);
    auto* grid = new DataGrid(m_window.get());
    m_window->layout()->addWidget(grid);
    grid->setDataSource(&source);
    // Lets the grid lay out the first chunk, so that the scroll range taken next is a settled one.
    QCoreApplication::processEvents();
    const int scrollBeforeRead = grid->verticalScrollBar()->maximum();

    bool progressShown = false;
    bool laidOutDuringRead = false;
    bool indicatorTookUpdates = false;
    watchWhile(
        [&] {
            if (!shownProgress())
                return;
            progressShown = true;
            // Once true it stays true, so a single layout during the read is enough to fail the
            // test.
            laidOutDuringRead = laidOutDuringRead || grid->verticalScrollBar()->maximum() != scrollBeforeRead;
            indicatorTookUpdates = indicatorTookUpdates || grid->verticalHeader()->updatesEnabled();
        },
        [&] { rows.last(); });

    // Otherwise nothing was looked at during the read.
    QVERIFY(progressShown);
    QVERIFY(!laidOutDuringRead);
    QVERIFY(!indicatorTookUpdates);
    // Once read, the grid knows every row and shows the last one, which is current.
    QVERIFY(grid->verticalHeader()->updatesEnabled());
    QCOMPARE(grid->verticalHeader()->count(), Query::chunkSize + 60);
    // Rows count from 0, so the last of chunkSize + 60 rows is chunkSize + 59.
    QCOMPARE(grid->currentIndex().row(), Query::chunkSize + 59);
    QVERIFY(grid->verticalScrollBar()->maximum() > scrollBeforeRead);
    // The current cell's rectangle meets the viewport only if the grid has scrolled down to it.
    QVERIFY(grid->viewport()->rect().intersects(grid->visualRect(grid->currentIndex())));
}

QTEST_MAIN(TestLongReadDialog)
#include "tst_longreaddialog.moc"
