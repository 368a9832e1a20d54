/*
 * Checks that a DataGrid's model, current cell and row header stay in step with a Query reached
 * through a DataSource. Rows arrive in chunks of Query::chunkSize, so the row counts show how much
 * was read and what caused more to be read. One NumberedRows database serves the whole run, while
 * each test gets a new, closed query and data source and opens the query itself. A change of row
 * travels both ways: from a grid to the query, and from the query to the grids on its data source.
 */
#include "DataGrid.h"
#include "DataSource.h"
#include "DatasetModel.h"
#include "NumberedRows.h"
#include "Query.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// Grids over a real embedded database with more rows than one fetch chunk.
class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensWithTheFirstChunkOnly();
    void scrollingToTheEndFetchesOneMoreChunk();
    void lastRecordFetchesAllAndMovesTheGrid();
    void gridsOnOneDataSourceShareTheCurrentRow();
    void recordIndicatorMarksTheCurrentRow();
    void recordIndicatorKeepsItsWidthAndSelectsARow();
    void openedAgainAfterAMoveReadsTheFirstChunkOnly();
    void movingAColumnKeepsFieldPositions();
    void followsTheDataSetOfItsDataSource();
    void isReadOnly();

private:
    // The grid on the opened dataset, shown at a size with rows to spare.
    bool showOpened(DataGrid& grid);

    // Members are destroyed in reverse order of declaration, so the database outlives the query
    // that works in its transaction.
    std::unique_ptr<NumberedRows> m_database;
    std::unique_ptr<Query> m_query;
    std::unique_ptr<DataSource> m_dataSource;
};

// The data source is attached while the query is still closed, so the grid has to fill on open().
// Returns false when the window is not exposed in time; callers check this, because the scroll bar
// range and the header positions they use depend on a laid-out window.
bool TestDataGrid::showOpened(DataGrid& grid) {
    grid.resize(400, 300);
    grid.setDataSource(m_dataSource.get());
    m_query->open();
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
}

// The 2500 rows are built once for all tests; sharing them works because the tests only select
// from them.
void TestDataGrid::initTestCase() {
    m_database = std::make_unique<NumberedRows>();
}

void TestDataGrid::init() {
    m_query = std::make_unique<Query>(m_database->transaction());
    m_query->setSql(QStringLiteral("select n, name from numbers order by n"));
    m_dataSource = std::make_unique<DataSource>();
    m_dataSource->setDataSet(m_query.get());
}

// The data source goes first because it was given a plain pointer to the query.
void TestDataGrid::cleanup() {
    m_dataSource.reset();
    m_query.reset();
}

void TestDataGrid::opensWithTheFirstChunkOnly() {
    DataGrid grid;
    grid.setDataSource(m_dataSource.get());
    // A grid on a closed query has neither rows nor columns; both appear with open(), without
    // attaching the source again.
    QCOMPARE(grid.model()->rowCount(), 0);
    QCOMPARE(grid.model()->columnCount(), 0);

    m_query->open();

    QCOMPARE(grid.model()->rowCount(), Query::chunkSize);
    QCOMPARE(grid.model()->columnCount(), 2);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N"));
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    // Row 999 must already be in the first chunk, so this line fails if chunkSize drops below
    // 1000.
    QCOMPARE(grid.model()->index(999, 1).data().toString(), NumberedRows::nameOf(999));
    QCOMPARE(m_query->fetchState(), Query::FetchState::Partial);
    QVERIFY(grid.model()->canFetchMore({}));
    QCOMPARE(grid.currentIndex().row(), 0);
}

void TestDataGrid::scrollingToTheEndFetchesOneMoreChunk() {
    DataGrid grid;
    QVERIFY(showOpened(grid));

    // The view lays out inserted rows on its next pass of the event loop; only then does the
    // scroll bar reach the new end.
    const auto scrollToEnd = [&grid] {
        // Without this pass the maximum would still be that of the rows laid out before the last
        // fetch, and the scroll would stop short of the new end.
        QCoreApplication::processEvents();
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    };
    scrollToEnd();
    QCOMPARE(m_query->rowCount(), 2 * Query::chunkSize);
    QCOMPARE(grid.model()->rowCount(), 2 * Query::chunkSize);

    // After two chunks less than a full chunk is left, so these scrolls must end at exactly 2500
    // rows and not at 3 * chunkSize.
    scrollToEnd();
    scrollToEnd();
    QCOMPARE(grid.model()->rowCount(), NumberedRows::rowCount);
    QCOMPARE(m_query->fetchState(), Query::FetchState::Complete);
    QVERIFY(!grid.model()->canFetchMore({}));
    QCOMPARE(grid.model()->index(NumberedRows::rowCount - 1, 0).data().toString(),
             QString::number(NumberedRows::rowCount - 1));
}

void TestDataGrid::lastRecordFetchesAllAndMovesTheGrid() {
    DataGrid grid;
    grid.setDataSource(m_dataSource.get());
    m_query->open();

    // The last row is known only when everything is read, so this one call goes from the first
    // chunk to 2500 rows and puts the grid on row 2499.
    m_query->last();

    QCOMPARE(grid.model()->rowCount(), NumberedRows::rowCount);
    QCOMPARE(grid.currentIndex().row(), NumberedRows::rowCount - 1);
}

void TestDataGrid::gridsOnOneDataSourceShareTheCurrentRow() {
    DataGrid first;
    DataGrid second;
    first.setDataSource(m_dataSource.get());
    second.setDataSource(m_dataSource.get());
    m_query->open();

    // Column 1 is chosen on purpose: when the other grid later moves the row, this grid must
    // follow to row 6 and still be in column 1, not jump back to column 0.
    first.setCurrentIndex(first.model()->index(5, 1));
    QCOMPARE(m_query->currentRow(), 5);
    QCOMPARE(second.currentIndex().row(), 5);

    QTest::keyClick(second.viewport(), Qt::Key_Down);
    QCOMPARE(second.currentIndex().row(), 6);
    QCOMPARE(m_query->currentRow(), 6);
    QCOMPARE(first.currentIndex().row(), 6);
    QCOMPARE(first.currentIndex().column(), 1);

    m_query->first();
    QCOMPARE(first.currentIndex().row(), 0);
    QCOMPARE(second.currentIndex().row(), 0);
}

void TestDataGrid::recordIndicatorMarksTheCurrentRow() {
    DataGrid grid;
    grid.setDataSource(m_dataSource.get());
    m_query->open();
    const QString mark(DatasetModel::currentRowMark);
    QCOMPARE(grid.model()->headerData(0, Qt::Vertical).toString(), mark);

    // The spy starts after open(), so it counts only the move from row 0 to row 7: one header
    // change for the row that loses the mark and one for the row that gains it.
    QSignalSpy changes(grid.model(), &QAbstractItemModel::headerDataChanged);
    m_query->setCurrentRow(7);

    QCOMPARE(grid.model()->headerData(0, Qt::Vertical).toString(), QString());
    QCOMPARE(grid.model()->headerData(7, Qt::Vertical).toString(), mark);
    QCOMPARE(changes.size(), 2);
}

void TestDataGrid::recordIndicatorKeepsItsWidthAndSelectsARow() {
    DataGrid grid;
    QVERIFY(showOpened(grid));
    QHeaderView* indicator = grid.verticalHeader();
    const int width = indicator->width();
    QCOMPARE(indicator->sizeHint().width(), width);

    // The mark moves to row 3, which must not resize the header. It also leaves row 2 as a row
    // that is not current, so the click below has a visible effect.
    m_query->setCurrentRow(3);
    QCoreApplication::processEvents();

    QCOMPARE(indicator->width(), width);
    QVERIFY(indicator->sectionsClickable());
    // The click lands in the middle of the header section of row 2; the position is computed in
    // viewport coordinates, as mouseClick() expects.
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {},
                      QPoint(width / 2, indicator->sectionViewportPosition(2) + indicator->sectionSize(2) / 2));
    QCOMPARE(m_query->currentRow(), 2);
    QVERIFY(grid.selectionModel()->isRowSelected(2, {}));
}

void TestDataGrid::openedAgainAfterAMoveReadsTheFirstChunkOnly() {
    DataGrid grid;
    QVERIFY(showOpened(grid));
    // The wanted N lies 500 rows past the first chunk, so locate() has to fetch further and the
    // grid ends up on a row that the reopened query will not have read yet.
    QVERIFY(m_query->locate(QStringLiteral("N"), {Query::chunkSize + 500}, {}));
    QCoreApplication::processEvents();
    QVERIFY(m_query->currentRow() > Query::chunkSize);
    QCOMPARE(grid.currentIndex().row(), m_query->currentRow());

    m_query->close();
    m_query->open();
    // Events run before the count is taken, so that a further fetch caused by the view's delayed
    // layout would show up in it.
    QCoreApplication::processEvents();

    QCOMPARE(m_query->rowCount(), Query::chunkSize);
    QCOMPARE(grid.currentIndex().row(), 0);
}

void TestDataGrid::movingAColumnKeepsFieldPositions() {
    DataGrid grid;
    grid.setDataSource(m_dataSource.get());
    m_query->open();

    // Moves only the visual place of the column: position 0 now shows logical column 1, while the
    // model and the query go on numbering N as 0 and NAME as 1.
    grid.horizontalHeader()->moveSection(0, 1);

    QCOMPARE(grid.horizontalHeader()->logicalIndex(0), 1);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N"));
    QCOMPARE(m_query->fieldName(0), QStringLiteral("N"));
    m_query->setCurrentRow(3);
    QCOMPARE(m_query->currentText(0), QStringLiteral("3"));
    QCOMPARE(m_query->currentText(1), NumberedRows::nameOf(3));
}

void TestDataGrid::followsTheDataSetOfItsDataSource() {
    DataGrid grid;
    grid.setDataSource(m_dataSource.get());
    m_query->open();

    Query digits(m_database->transaction());
    digits.setSql(QStringLiteral("select d from digits order by d"));
    digits.open();
    // The data source is switched to a query that is already open, so the grid must take over its
    // 10 rows and its column at once, with no open() to announce them.
    m_dataSource->setDataSet(&digits);
    QCOMPARE(grid.model()->rowCount(), 10);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("D"));

    digits.close();
    QCOMPARE(grid.model()->rowCount(), 0);
    QCOMPARE(grid.model()->columnCount(), 0);

    // Opening again must refill the grid, which shows that it listens to the new query and did not
    // just copy its rows at the switch.
    digits.open();
    QCOMPARE(grid.model()->rowCount(), 10);

    // The query it left no longer drives it.
    m_query->close();
    QCOMPARE(grid.model()->rowCount(), 10);

    grid.setDataSource(nullptr);
    QCOMPARE(grid.model()->rowCount(), 0);
}

// Editing is barred at three levels: the item flags, the triggers of the view, and the model
// itself, which refuses setData() even when called directly.
void TestDataGrid::isReadOnly() {
    DataGrid grid;
    grid.setDataSource(m_dataSource.get());
    m_query->open();
    const QModelIndex index = grid.model()->index(0, 1);
    QVERIFY(!(grid.model()->flags(index) & Qt::ItemIsEditable));
    QCOMPARE(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!grid.model()->setData(index, QStringLiteral("x")));
}

// Supplies main() with the application object that widgets need. The class with Q_OBJECT is
// defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
