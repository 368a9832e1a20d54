/*
 * Fills a table with 2500 numbered rows once, then opens a new dataset on it in each reading test
 * and reads past the first chunk. A SliceRunner put in place of the installed runner drives those
 * reads, counting reads and slices and stopping early where a test wants a cancelled read. The
 * tests compare the rows kept, the signals sent and the current row with those counts. The last
 * two tests replace the wait indicator instead and record when waiting is switched on and off.
 */
#include "Connection.h"
#include "DatabaseWait.h"
#include "LongRead.h"
#include "Query.h"
#include "TestCatalogue.h"
#include "Transaction.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// The rows are named from "Город 0" to "Город 2499", and in key order row n bears the number n.
// The numbers searched for below suit a chunk size from 1000 to 1250: 999 must lie in the first
// chunk and 1500 in the second.
constexpr int placeCount = 2500;

// Runs long reads as the windows do, without them: slices of the fewest rows, each counted, the
// read cancelled after `cancelAfter` slices when that is set. Installed for its lifetime.
class SliceRunner {
public:
    explicit SliceRunner(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {
        // The runner holds a pointer to this object, so the object has to stay where it is until
        // the destructor puts the previous runner back.
        m_previous = LongRead::installRunner([this](LongRead& read) {
            ++reads;
            // The count goes on over all reads of one runner. With the default of -1 it is never
            // reached; with 3, three slices run and the fourth check stops the read. A further
            // read through that same runner would stop before its first slice.
            while (slices != m_cancelAfter) {
                ++slices;
                // False means that nothing is left to read, which ends the read as complete even
                // when this was the last slice allowed.
                if (!read.readSlice(std::chrono::milliseconds::zero()))
                    return true;
            }
            return false;
        });
    }
    ~SliceRunner() { LongRead::installRunner(std::move(m_previous)); }

    int reads = 0;
    int slices = 0;

private:
    int m_cancelAfter;
    LongRead::Runner m_previous;
};

} // namespace

// Reading on in slices: what the dataset reads, announces and keeps when the user cancels.
class LongReadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lastReadsInSlicesAnnouncingEachOnce();
    void cancelledLastKeepsTheRowsAndStandsOnTheLastOneRead();
    void searchThroughSlicesFindsTheRowAndEndsItsChunk();
    void cancelledSearchMovesNothing_data();
    void cancelledSearchMovesNothing();
    void readOfRowsAlreadyThereRunsNoLongRead();
    void waitIsMarkedOnceAroundOpenAndRead();
    void waitPausesForTheLoginPrompt();

private:
    std::unique_ptr<Query> openPlaces();

    // Destroyed from the bottom up: the transaction, then the connection it uses, then the
    // catalogue.
    std::unique_ptr<TestCatalogue> m_catalogue;
    std::unique_ptr<Connection> m_connection;
    std::unique_ptr<Transaction> m_transaction;
};

void LongReadTest::initTestCase() {
    m_catalogue = std::make_unique<TestCatalogue>(false);
    m_connection = std::make_unique<Connection>();
    m_connection->setSettings(m_catalogue->settings());
    m_transaction = std::make_unique<Transaction>(m_connection.get());
    // The rows are not committed here. The tests read through the same transaction, which sees its
    // own changes.
    Query fill(m_transaction.get());
    fill.setSql(QStringLiteral("execute block as declare i int = 0; begin while (i < %1) do begin "
                               "insert into mesto values(gen_id(n_mesto, 1), 'Город ' || :i); i = i + 1; end end")
                    .arg(placeCount));
    fill.execSql();
}

// Opening reads the first chunk only. The order by key is what makes a row's index equal the
// number in its name.
std::unique_ptr<Query> LongReadTest::openPlaces() {
    auto places = std::make_unique<Query>(m_transaction.get());
    places->setSql(QStringLiteral("select * from mesto order by key_mesto"));
    places->open();
    return places;
}

void LongReadTest::lastReadsInSlicesAnnouncingEachOnce() {
    const auto places = openPlaces();
    SliceRunner runner;
    // Set up after the opening, so the first chunk is not among the signals counted.
    QSignalSpy fetched(places.get(), &Query::rowsFetched);

    places->last();

    QCOMPARE(runner.reads, 1);
    QVERIFY(runner.slices > 1);
    QCOMPARE(fetched.size(), runner.slices);
    // Each signal gives the first new row and the number of rows. Starting behind the first chunk,
    // every slice must begin where the one before ended, and the last must end at 2500; a gap, a
    // repeat or a missing slice breaks the chain.
    int next = Query::chunkSize;
    for (const QList<QVariant>& announced : std::as_const(fetched)) {
        QCOMPARE(announced.at(0).toInt(), next);
        next += announced.at(1).toInt();
    }
    QCOMPARE(next, placeCount);
    QCOMPARE(places->currentRow(), placeCount - 1);
    QVERIFY(!places->readCancelled());
}

void LongReadTest::cancelledLastKeepsTheRowsAndStandsOnTheLastOneRead() {
    const auto places = openPlaces();
    int rowsWhenCancelled = 0;
    {
        // The block ends this runner's life, so that the second read below gets one without a
        // limit.
        SliceRunner runner(3);
        places->last();
        rowsWhenCancelled = places->rowCount();
    }

    QVERIFY(rowsWhenCancelled > Query::chunkSize);
    QVERIFY(rowsWhenCancelled < placeCount);
    QVERIFY(places->readCancelled());
    QCOMPARE(places->fetchState(), Query::FetchState::Partial);
    QCOMPARE(places->currentRow(), rowsWhenCancelled - 1);
    // Column 1 is the name. Its number equals the row's index, which shows that the current row
    // really is the last one read.
    QCOMPARE(places->currentText(1), QStringLiteral("Город %1").arg(rowsWhenCancelled - 1));

    // Reading on starts where the cancelled read stopped.
    SliceRunner runner;
    places->last();
    // The mark of the cancelled read is cleared by the next one that runs to its end.
    QVERIFY(!places->readCancelled());
    QCOMPARE(places->rowCount(), placeCount);
    QCOMPARE(places->currentText(1), QStringLiteral("Город %1").arg(placeCount - 1));
}

void LongReadTest::searchThroughSlicesFindsTheRowAndEndsItsChunk() {
    const auto places = openPlaces();
    SliceRunner runner;
    QSignalSpy moves(places.get(), &Query::currentRowChanged);

    QVERIFY(places->locate(QStringLiteral("MESTO"), {QStringLiteral("Город 1500")}, {}));

    QVERIFY(runner.slices > 1);
    QCOMPARE(places->currentRow(), 1500);
    // The row is found in the middle of the second chunk, yet reading goes on to the end of that
    // chunk, so the row count stays a multiple of the chunk size.
    QCOMPARE(places->rowCount(), 2 * Query::chunkSize);
    // The search passes many rows in several slices but announces a single move, to the row found.
    QCOMPARE(moves.size(), 1);
    QCOMPARE(places->lookup(QStringLiteral("MESTO"), {QStringLiteral("Город 2400")}, QStringLiteral("MESTO")),
             QVariant(QStringLiteral("Город 2400")));
}

void LongReadTest::cancelledSearchMovesNothing_data() {
    QTest::addColumn<bool>("lookup");
    QTest::newRow("locate") << false;
    QTest::newRow("lookup") << true;
}

void LongReadTest::cancelledSearchMovesNothing() {
    QFETCH(bool, lookup);
    const auto places = openPlaces();
    // Comes before the spy, so that this move is not counted as one made by the search.
    places->setCurrentRow(7);
    QSignalSpy moves(places.get(), &Query::currentRowChanged);
    // Two slices end far short of row 2400, so the search is cancelled before it can find
    // anything.
    SliceRunner runner(2);

    const QVariantList wanted{QStringLiteral("Город 2400")};
    // A cancelled lookup gives a null value and a cancelled locate gives false, just where a found
    // row would give its key or true. The calls alone do not tell cancelled from not found;
    // readCancelled does.
    if (lookup)
        QCOMPARE(places->lookup(QStringLiteral("MESTO"), wanted, QStringLiteral("KEY_MESTO")),
                 QVariant::fromValue(nullptr));
    else
        QVERIFY(!places->locate(QStringLiteral("MESTO"), wanted, {}));

    QVERIFY(places->readCancelled());
    QCOMPARE(runner.slices, 2);
    QCOMPARE(places->currentRow(), 7);
    QCOMPARE(moves.size(), 0);
    QVERIFY(places->rowCount() < placeCount);
}

void LongReadTest::readOfRowsAlreadyThereRunsNoLongRead() {
    const auto places = openPlaces();
    SliceRunner runner;
    QVERIFY(places->locate(QStringLiteral("MESTO"), {QStringLiteral("Город 999")}, {}));
    places->fetchAll();
    places->last();
    QVERIFY(places->locate(QStringLiteral("MESTO"), {QStringLiteral("Город 2499")}, {}));
    // Row 999 came with the opening, and fetchAll makes the one long read. After it, last and the
    // second locate find everything in memory.
    QCOMPARE(runner.reads, 1);
}

void LongReadTest::waitIsMarkedOnceAroundOpenAndRead() {
    QList<bool> marks;
    const DatabaseWait::Indicator previous = DatabaseWait::install([&marks](bool waiting) { marks << waiting; });
    // The indicator writes to the local list, so it must be replaced before the list goes. The
    // guard is declared last and therefore runs first, also when a check fails and returns early.
    const auto restore = qScopeGuard([&previous] { DatabaseWait::install(previous); });
    {
        const auto places = openPlaces();
        QCOMPARE(marks, (QList<bool>{true, false}));
        SliceRunner runner;
        places->last();
        // The whole read adds one pair of marks, however many slices it takes.
        QCOMPARE(marks, (QList<bool>{true, false, true, false}));
    }
}

void LongReadTest::waitPausesForTheLoginPrompt() {
    QList<bool> marks;
    const DatabaseWait::Indicator previous = DatabaseWait::install([&marks](bool waiting) { marks << waiting; });
    const auto restore = qScopeGuard([&previous] { DatabaseWait::install(previous); });
    {
        const DatabaseWait outer;
        {
            const DatabaseWait inner;
            // The inner wait adds no mark, as the outer one is already on; the pause switches
            // waiting off for both. At the end of the block the pause goes first and switches it
            // on again, and the inner wait then ends unmarked. Only the end of the outer one gives
            // the final false.
            const DatabaseWait::Pause answering;
            QCOMPARE(marks, (QList<bool>{true, false}));
        }
        QCOMPARE(marks, (QList<bool>{true, false, true}));
    }
    QCOMPARE(marks, (QList<bool>{true, false, true, false}));
}

QTEST_GUILESS_MAIN(LongReadTest)
#include "tst_longread.moc"
