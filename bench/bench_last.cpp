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
    const int runs = std::max(setup.value(runsOption).toInt(), 1);
    QTextStream out(stdout);

    QApplication::setFont(FormFont::font());
    Program::create(CatalogueGenerator::settingsFor(path));
    Form1->show();
    settle(200);
    Form1->ui.RadioGroup1->pick(0);
    settle(200);
    Query* heroes = DataModule2->IBQuery1;

    ClientApiReference reference(CatalogueGenerator::settingsFor(path));
    StallMeter stalls;
    ProgressPaints paints;
    BenchClock::Samples referenceTimes;
    BenchClock::Samples programTimes;
    double largestStall = 0;
    double largestGrowth = 0;
    long long rows = 0;
    // The first run reads into memory the process has never used; later ones reuse what the dataset kept.
    BenchClock::Time firstRatio;
    // Alternated, so that neither side has the warmer cache throughout.
    for (int run = 0; run < runs; ++run) {
        const BenchClock::Time referenceTime =
            BenchClock::measure([&] { rows = reference.fetch(heroTable, 1LL << 62); });
        referenceTimes.add(referenceTime);

        heroes->close();
        heroes->open();
        settle(100);
        const long long before = BenchClock::residentBytes();
        stalls.start();
        const BenchClock::Time programTime = BenchClock::measure([&] { Form1->ui.Button4->click(); });
        programTimes.add(programTime);
        if (run == 0)
            firstRatio = {programTime.wall / referenceTime.wall, programTime.processor / referenceTime.processor};
        settle(100);
        largestStall = std::max(largestStall, stalls.stop());
        largestGrowth = std::max(largestGrowth, static_cast<double>(BenchClock::residentBytes() - before));
        if (heroes->currentRow() != heroes->rowCount() - 1 || heroes->rowCount() != rows)
            qFatal("\"Последняя\" stood on row %d of %d, not on the last of %lld", heroes->currentRow(),
                   heroes->rowCount(), rows);
    }

    out << QStringLiteral("\"Последняя\" on %1 heroes through the main window, %2 runs of each side:\n")
               .arg(rows)
               .arg(runs)
        << QStringLiteral("  client API, all rows:      %1\n").arg(referenceTimes.text())
        << QStringLiteral("  program, slicing included: %1\n").arg(programTimes.text())
        << QStringLiteral("  ratio of medians: wall %1, processor %2 (target <= 1.1)\n")
               .arg(programTimes.medianWall() / referenceTimes.medianWall(), 0, 'f', 3)
               .arg(programTimes.medianProcessor() / referenceTimes.medianProcessor(), 0, 'f', 3)
        << QStringLiteral("  ratio of the first run, rows read into fresh memory: wall %1, processor %2\n")
               .arg(firstRatio.wall, 0, 'f', 3)
               .arg(firstRatio.processor, 0, 'f', 3)
        << QStringLiteral("  longest stall of a 10 ms timer: %1 ms (target <= 100)\n").arg(largestStall, 0, 'f', 1)
        << QStringLiteral("  progress dialog paints: %1 in %2 runs\n").arg(paints.count).arg(runs)
        << QStringLiteral("  memory for the fetched rows: %1 MB, %2 bytes a row (target <= 180)\n")
               .arg(largestGrowth / 1048576.0, 0, 'f', 1)
               .arg(largestGrowth / static_cast<double>(rows), 0, 'f', 1);
    out.flush();
    Program::destroy();
    return 0;
}
