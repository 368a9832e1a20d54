// Opening the hero table until a grid shows its first rows, and reading it to its last row through the program's own
// dataset, side by side with Firebird's client API alone over the same connection character set.
//
//     bench_open [--small N] [--large N] [--folder DIR]
//
// Catalogues missing from the folder are generated first (a million heroes take a few minutes).

#include "BenchClock.h"
#include "BenchSetup.h"
#include "CatalogueGenerator.h"
#include "ClientApiReference.h"
#include "Connection.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Query.h"
#include "Transaction.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString heroTable = QStringLiteral("select * from hero ");

// The best of `runs` wall-clock timings of `work`, in milliseconds.
template <typename Work> double bestOf(int runs, Work&& work) {
    // The smallest wall time is kept because other load on the machine can only lengthen a run, so
    // the best one lies nearest to the cost of the work itself.
    BenchClock::Samples samples;
    for (int run = 0; run < runs; ++run)
        samples.add(BenchClock::measure(work));
    return samples.bestWall();
}

// The best of `runs` timings of opening the hero table until a grid has painted its first rows: the
// prepare, the first chunk, and the grid learning of them and painting.
double openUntilRowsShown(const QString& path, int runs) {
    // Locals are destroyed in reverse order, so the data source goes first, then the window with
    // its grid, then the transaction, and last the connection that the transaction was given.
    Connection connection;
    connection.setSettings(CatalogueGenerator::settingsFor(path));
    Transaction transaction(&connection);
    transaction.start();
    QWidget window;
    window.resize(1000, 600);
    // The window is the grid's parent and deletes it, so the grid needs no delete here.
    auto* grid = new DataGrid(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    DataSource source;
    grid->setDataSource(&source);
    window.show();
    // The first showing and layout of the window are dealt with here, so that they do not count
    // towards the first timed run.
    QCoreApplication::processEvents();
    BenchClock::Samples samples;
    for (int run = 0; run < runs; ++run) {
        // Each run gets a new query, so that none finds its statement prepared by the run before.
        // Setting the text and attaching the source stay outside the timing.
        Query heroes(&transaction);
        heroes.setSql(heroTable);
        source.setDataSet(&heroes);
        samples.add(BenchClock::measure([&] {
            heroes.open();
            // Posted events are delivered here because no event loop runs inside the timing.
            // repaint() then paints at once, where update() would only schedule a paint that the
            // clock would miss.
            QCoreApplication::sendPostedEvents();
            window.repaint();
        }));
        // A grid that had not learned of the rows would paint an empty table and give a
        // flatteringly short time, so a mismatch ends the program instead of being reported as a
        // result.
        if (grid->model()->rowCount() != heroes.rowCount())
            qFatal("the grid shows %d rows of the %d read", grid->model()->rowCount(), heroes.rowCount());
        // The source outlives the query, which is destroyed at the end of this iteration, so it
        // has to let go of it first.
        source.setDataSet(nullptr);
    }
    return samples.bestWall();
}

} // namespace

int main(int argc, char* argv[]) {
    // This must come before the QApplication, whose constructor chooses and loads the platform
    // plugin.
    BenchSetup::useOffscreenPlatform();
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption smallOption(QStringLiteral("small"), QStringLiteral("Heroes in the small catalogue."),
                                         QStringLiteral("count"), QStringLiteral("1000"));
    const QCommandLineOption largeOption(QStringLiteral("large"), QStringLiteral("Heroes in the large catalogue."),
                                         QStringLiteral("count"), QStringLiteral("1000000"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Where the catalogues lie."),
                                          QStringLiteral("dir"), QDir::tempPath());
    parser.addOptions({smallOption, largeOption, folderOption});
    parser.process(application);
    const int small = parser.value(smallOption).toInt();
    const int large = parser.value(largeOption).toInt();
    // Both paths are obtained before any clock starts, so that generating a missing catalogue is
    // never part of a timing.
    const QString smallPath = CatalogueGenerator::catalogueIn(parser.value(folderOption), small);
    const QString largePath = CatalogueGenerator::catalogueIn(parser.value(folderOption), large);
    QTextStream out(stdout);

    const double openSmall = openUntilRowsShown(smallPath, 7);
    const double openLarge = openUntilRowsShown(largePath, 7);
    double referenceSmall = 0;
    double referenceLarge = 0;
    {
        // Inside this block small and large name the client API connections and hide the hero
        // counts; the report after it uses the counts again. Fetching stops at Query::chunkSize
        // rows, to match the program's first chunk.
        ClientApiReference small(CatalogueGenerator::settingsFor(smallPath));
        referenceSmall = bestOf(7, [&] { small.fetch(heroTable, Query::chunkSize); });
        ClientApiReference large(CatalogueGenerator::settingsFor(largePath));
        referenceLarge = bestOf(7, [&] { large.fetch(heroTable, Query::chunkSize); });
    }
    // The ratio compares the program with itself: 5 ms for the small catalogue and 6 ms for the
    // large one give 1.20. A value near 1 means that opening hardly depends on the size of the
    // table.
    out << "open until a grid shows the first rows (prepare, first chunk, paint; the client API prepares and reads "
           "as many rows):\n"
        << QStringLiteral("  program   %1 heroes %2 ms, %3 heroes %4 ms: ratio %5 (target <= 1.5)\n")
               .arg(small)
               .arg(openSmall, 0, 'f', 2)
               .arg(large)
               .arg(openLarge, 0, 'f', 2)
               .arg(openLarge / openSmall, 0, 'f', 2)
        << QStringLiteral("  client API %1 heroes %2 ms, %3 heroes %4 ms\n")
               .arg(small)
               .arg(referenceSmall, 0, 'f', 2)
               .arg(large)
               .arg(referenceLarge, 0, 'f', 2);
    // Flushed now so that these results are visible while the much longer full reads run.
    out.flush();

    Connection connection;
    connection.setSettings(CatalogueGenerator::settingsFor(largePath));
    Transaction transaction(&connection);
    transaction.start();
    ClientApiReference reference(CatalogueGenerator::settingsFor(largePath));
    // Larger than any real timing, so the first run always replaces it.
    double referenceAll = 1e18;
    double programAll = 1e18;
    long long growth = 0;
    long long rows = 0;
    // Alternated, so that neither side has the warmer cache throughout.
    for (int run = 0; run < 3; ++run) {
        // The limit of 2 to the power 62 rows is beyond any table, so the fetch runs to the end,
        // and its result supplies the row count for the report.
        referenceAll =
            std::min(referenceAll, BenchClock::measure([&] { rows = reference.fetch(heroTable, 1LL << 62); }).wall);
        Query heroes(&transaction);
        heroes.setSql(heroTable);
        // Read after the reference fetch, so that only growth during the program's own read is
        // counted.
        const long long before = BenchClock::residentBytes();
        programAll = std::min(programAll, BenchClock::measure([&] {
                                              heroes.open();
                                              heroes.last();
                                          }).wall);
        // The largest growth is kept because a later run may reuse memory that an earlier query
        // released, and would then seem to need less.
        growth = std::max(growth, BenchClock::residentBytes() - before);
    }
    // With a growth of 150,000,000 bytes over 1,000,000 rows this prints 143.1 MB and 150.0 bytes
    // a row; the cast keeps the division from dropping the fraction.
    out << QStringLiteral("last row of %1 heroes (every row fetched by the dataset alone, without slices or windows;\n"
                          "  bench_last times \"Последняя\" through the main window):\n")
               .arg(rows)
        << QStringLiteral("  client API %1 ms, program %2 ms: ratio %3\n")
               .arg(referenceAll, 0, 'f', 0)
               .arg(programAll, 0, 'f', 0)
               .arg(programAll / referenceAll, 0, 'f', 3)
        << QStringLiteral("  memory for the fetched rows: %1 MB, %2 bytes a row (target <= 180)\n")
               .arg(growth / 1048576.0, 0, 'f', 1)
               .arg(static_cast<double>(growth) / rows, 0, 'f', 1);
    return 0;
}
