// "Последняя" on the hero table through the real main window, the read done in slices from the event
// loop with its progress dialog, side by side with Firebird's client API reading all rows over the
// same connection character set; and how long the event loop stalls meanwhile.
//
//     bench_last [--heroes N] [--folder DIR] [--runs N]
//
// A catalogue missing from the folder is generated first (a million heroes take a few minutes).

#include "BenchClock.h"
#include "BenchSetup.h"
#include "CatalogueGenerator.h"
#include "ClientApiReference.h"
#include "FormFont.h"
#include "Program.h"
#include "Query.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

namespace {

const QString heroTable = QStringLiteral("select * from hero ");

// The largest gap between the turns of a 10 ms timer, from start() to stop().
class StallMeter : public QObject {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start() {
        m_largest = 0;
        m_clock.start();
        m_timer.start();
    }
    double stop() {
        tick();
        m_timer.stop();
        return m_largest / 1e6;
    }

private:
    void tick() {
        m_largest = std::max(m_largest, m_clock.nsecsElapsed());
        m_clock.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_largest = 0;
};

// Counts the paint events of progress dialogs and their children.
class ProgressPaints : public QObject {
public:
    ProgressPaints() { qApp->installEventFilter(this); }
    ~ProgressPaints() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            for (QObject* at = watched; at; at = at->parent()) {
                if (qobject_cast<QProgressDialog*>(at)) {
                    ++count;
                    break;
                }
            }
        }
        return false;
    }
};

// Runs the event loop for a while, so that what the last turn of a handler left is done.
void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSetup::useOffscreenPlatform();
    QApplication application(argc, argv);
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each side."),
                                        QStringLiteral("count"), QStringLiteral("5"));
    const BenchSetup setup({runsOption});
    const QString path = setup.cataloguePath();
    const int runs = std::max(setup.value(runsOption).toInt(), 2);
    QTextStream out(stdout);

    QApplication::setFont(FormFont::font());
    Program::create(CatalogueGenerator::settingsFor(path));
    Form1->show();
    settle(200);
    Query* heroes = DataModule2->IBQuery1;

    ClientApiReference reference(CatalogueGenerator::settingsFor(path));
    // The file in the system's cache and the engine's pages read once, for both sides alike.
    long long rows = reference.fetch(heroTable, 1LL << 62);
    StallMeter stalls;
    ProgressPaints paints;
    BenchClock::Samples referenceTimes;
    BenchClock::Samples laterTimes;
    BenchClock::Time firstTime;
    double largestStall = 0;
    long long firstGrowth = 0;
    long long firstFaults = 0;
    long long laterFaults = 0;
    long long firstThreadFaults = 0;
    long long laterThreadFaults = 0;
    // The kernel's share of the processor time: clearing fresh pages for their first touch among it.
    double firstSystem = 0;
    double laterSystem = 0;
    double firstThreadSystem = 0;
    double laterThreadSystem = 0;
    // Alternated, so that neither side has the warmer cache throughout. The first run is the one a user
    // meets: the hero table chosen for the first time in the process, its rows read into memory the
    // process never used.
    for (int run = 0; run < runs; ++run) {
        referenceTimes.add(BenchClock::measure([&] { rows = reference.fetch(heroTable, 1LL << 62); }));

        // Another table chosen and the heroes closed, so that choosing them prepares and opens anew.
        if (run > 0) {
            Form1->ui.RadioGroup1->pick(1);
            heroes->close();
        }
        settle(100);
        const long long before = BenchClock::residentBytes();
        const long long faultsBefore = BenchClock::minorPageFaults();
        const long long threadFaultsBefore = BenchClock::minorPageFaults(BenchClock::Scope::CallingThread);
        const double systemBefore = BenchClock::systemMilliseconds();
        const double threadSystemBefore = BenchClock::systemMilliseconds(BenchClock::Scope::CallingThread);
        stalls.start();
        // From the click on the hero table to the last row painted: the prepare, the first chunk and its
        // repaint, "Последняя" reading the rest in slices, and the window painted once it is done.
        const BenchClock::Time programTime = BenchClock::measure([&] {
            Form1->ui.RadioGroup1->pick(0);
            QCoreApplication::sendPostedEvents();
            Form1->repaint();
            Form1->ui.Button4->click();
            QCoreApplication::sendPostedEvents();
            Form1->repaint();
        });
        const long long faults = BenchClock::minorPageFaults() - faultsBefore;
        const long long threadFaults =
            BenchClock::minorPageFaults(BenchClock::Scope::CallingThread) - threadFaultsBefore;
        const double system = BenchClock::systemMilliseconds() - systemBefore;
        const double threadSystem =
            BenchClock::systemMilliseconds(BenchClock::Scope::CallingThread) - threadSystemBefore;
        if (run == 0) {
            firstTime = programTime;
            firstGrowth = BenchClock::residentBytes() - before;
            firstFaults = faults;
            firstThreadFaults = threadFaults;
            firstSystem = system;
            firstThreadSystem = threadSystem;
        } else {
            laterTimes.add(programTime);
            laterFaults = std::max(laterFaults, faults);
            laterThreadFaults = std::max(laterThreadFaults, threadFaults);
            laterSystem = std::max(laterSystem, system);
            laterThreadSystem = std::max(laterThreadSystem, threadSystem);
        }
        settle(100);
        largestStall = std::max(largestStall, stalls.stop());
        if (heroes->currentRow() != heroes->rowCount() - 1 || heroes->rowCount() != rows)
            qFatal("\"Последняя\" stood on row %d of %d, not on the last of %lld", heroes->currentRow(),
                   heroes->rowCount(), rows);
    }
    const double faultCost = BenchClock::minorPageFaultMicroseconds();

    const double referenceWall = referenceTimes.medianWall();
    const double referenceProcessor = referenceTimes.medianProcessor();
    out << QStringLiteral("The hero table chosen and \"Последняя\" pressed on %1 heroes through the main window,\n"
                          "timed from the table's click to the last row painted, %2 runs of each side:\n")
               .arg(rows)
               .arg(runs)
        << QStringLiteral("  client API, prepare and read of all rows: %1\n").arg(referenceTimes.text())
        << QStringLiteral("  program, first run in the process:        %1 ms, processor %2 ms\n")
               .arg(firstTime.wall, 0, 'f', 0)
               .arg(firstTime.processor, 0, 'f', 0)
        << QStringLiteral("  program, later runs:                      %1\n").arg(laterTimes.text())
        << QStringLiteral(
               "  ratio of the first run to the client API's median: wall %1, processor %2 (target <= 1.1)\n")
               .arg(firstTime.wall / referenceWall, 0, 'f', 3)
               .arg(firstTime.processor / referenceProcessor, 0, 'f', 3)
        << QStringLiteral("  ratio of the later runs' median to the client API's: wall %1, processor %2 "
                          "(target <= 1.05)\n")
               .arg(laterTimes.medianWall() / referenceWall, 0, 'f', 3)
               .arg(laterTimes.medianProcessor() / referenceProcessor, 0, 'f', 3)
        << QStringLiteral("  page faults, all threads (the reading thread): first run %1 (%2), later runs at most %3 "
                          "(%4); a small page's fault costs %5 us here\n")
               .arg(firstFaults)
               .arg(firstThreadFaults)
               .arg(laterFaults)
               .arg(laterThreadFaults)
               .arg(faultCost, 0, 'f', 2)
        << QStringLiteral("  the kernel's processor time, all threads (the reading thread): first run %1 ms (%2 ms), "
                          "later runs at most %3 ms (%4 ms)\n")
               .arg(firstSystem, 0, 'f', 0)
               .arg(firstThreadSystem, 0, 'f', 0)
               .arg(laterSystem, 0, 'f', 0)
               .arg(laterThreadSystem, 0, 'f', 0)
        << QStringLiteral("  longest stall of a 10 ms timer: %1 ms (target <= 100)\n").arg(largestStall, 0, 'f', 1)
        << QStringLiteral("  progress dialog paints: %1 in %2 runs\n").arg(paints.count).arg(runs)
        << QStringLiteral("  memory the first run added to the whole program (grid included): %1 MB, %2 bytes a row "
                          "(target <= 170)\n")
               .arg(firstGrowth / 1048576.0, 0, 'f', 1)
               .arg(firstGrowth / static_cast<double>(rows), 0, 'f', 1);
    out.flush();
    Program::destroy();
    return 0;
}
