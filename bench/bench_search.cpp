// The search window over the hero table of the real main window, its rows not all read: a Locate and
// a Lookup that find nothing, the incremental locator's first keystroke, and a Locate that finds the
// hero at row k; then the same searches once every row is read. Side by side with Firebird's client
// API reading all rows, and k rows, of the same table over the same connection character set.
//
//     bench_search [--heroes N] [--folder DIR] [--runs N]
//
// A catalogue missing from the folder is generated first (a million heroes take a minute or two).

#include "BenchClock.h"
#include "BenchSetup.h"
#include "CatalogueGenerator.h"
#include "ClientApiReference.h"
#include "FormFont.h"
#include "Program.h"
#include "QtDialogs.h"
#include "Query.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

namespace {

const QString heroTable = QStringLiteral("select * from hero ");

// The real dialogs, but a message is noted instead of waiting for its OK, and the search window
// shows without a loop of its own.
class BenchDialogs : public QtDialogs {
public:
    void message(const QString& text) override { messages.append(text); }
    void showModal(QWidget* window) override { window->show(); }
    QStringList messages;
};

void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class Bench {
public:
    Bench(BenchDialogs& dialogs, int runs) : m_dialogs(dialogs), m_runs(runs) {}

    // The hero table chosen anew, so that only its first rows are read.
    void reopenHeroes() {
        Form1->ui.RadioGroup1->pick(1);
        DataModule2->IBQuery1->close();
        Form1->ui.RadioGroup1->pick(0);
        settle(20);
    }

    // The reference's best run, when the searches had one beside them.
    BenchClock::Time reference;
    // The search's best run, in processor time.
    double processor = 0;

    // The best of the runs of `search`, each over the hero table opened anew unless `allRead`; with
    // `alongside`, that is timed before each run too, so that both meet the same load of the machine.
    double best(const std::function<void()>& prepare, const std::function<void()>& search, bool allRead,
                const QString& expectedMessage, const std::function<void()>& alongside = {}) {
        double fastest = 1e18;
        processor = 1e18;
        reference = {1e18, 1e18};
        for (int run = 0; run < m_runs; ++run) {
            if (!allRead)
                reopenHeroes();
            if (alongside) {
                const BenchClock::Time time = BenchClock::measure(alongside);
                reference = {std::min(reference.wall, time.wall), std::min(reference.processor, time.processor)};
            }
            prepare();
            m_dialogs.messages.clear();
            const BenchClock::Time time = BenchClock::measure(search);
            fastest = std::min(fastest, time.wall);
            processor = std::min(processor, time.processor);
            const QString said = m_dialogs.messages.join(u'|');
            if (said != expectedMessage)
                qFatal("the search said \"%s\", not \"%s\"", qPrintable(said), qPrintable(expectedMessage));
            settle(20);
        }
        return fastest;
    }

    double lookup(const QString& field, const QString& value, bool allRead, const QString& expectedMessage) {
        Ui::TForm3& ui = Form3->ui;
        return best(
            [&] {
                ui.RadioGroup1->setItemIndex(-1);
                ui.RadioGroup2->pick(1);
                ui.Edit1->setText(field);
                ui.Edit2->setText(value);
                ui.Edit12->setText(QStringLiteral("FIO"));
            },
            [&] { ui.Button1->click(); }, allRead, expectedMessage);
    }

    double locate(const QString& field, const QString& value, bool partial, bool allRead,
                  const QString& expectedMessage, const std::function<void()>& alongside = {}) {
        Ui::TForm3& ui = Form3->ui;
        return best(
            [&] {
                ui.RadioGroup2->pick(0);
                ui.RadioGroup1->pick(0);
                ui.CheckBox1->setChecked(partial);
                ui.CheckBox2->setChecked(true);
                ui.Edit1->setText(field);
                ui.Edit2->setText(value);
            },
            [&] { ui.Button1->click(); }, allRead, expectedMessage, alongside);
    }

    double keystroke(const QString& text, bool allRead) {
        Ui::TForm3& ui = Form3->ui;
        return best(
            [&] {
                ui.RadioGroup2->pick(2);
                const QSignalBlocker quiet(ui.Edit11);
                ui.Edit11->clear();
            },
            [&] { ui.Edit11->setText(text); }, allRead, QString());
    }

private:
    BenchDialogs& m_dialogs;
    int m_runs;
};

QString percent(double part, double whole) {
    return QStringLiteral("%1 %").arg(100 * part / whole, 0, 'f', 2);
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSetup::useOffscreenPlatform();
    QApplication application(argc, argv);
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each search."),
                                        QStringLiteral("count"), QStringLiteral("3"));
    const BenchSetup setup({runsOption});
    const QString path = setup.cataloguePath();
    const int runs = std::max(setup.value(runsOption).toInt(), 1);
    QTextStream out(stdout);
    QApplication::setFont(FormFont::font());

    auto owned = std::make_unique<BenchDialogs>();
    BenchDialogs& dialogs = *owned;
    Dialogs::install(std::move(owned));
    Program::create(CatalogueGenerator::settingsFor(path));
    Form1->show();
    Form1->ui.RadioGroup1->pick(0);
    Dialogs::instance().showModal(Form3);
    settle(200);
    Query* heroes = DataModule2->IBQuery1;
    ClientApiReference reference(CatalogueGenerator::settingsFor(path));
    Bench bench(dialogs, runs);

    // The client API's reads, the best of alternated runs.
    long long rows = reference.fetch(heroTable, 1LL << 62);
    double readAll = 1e18;
    for (int run = 0; run < 3; ++run)
        readAll = std::min(readAll, BenchClock::measure([&] { rows = reference.fetch(heroTable, 1LL << 62); }).wall);
    const QList<int> matchRows = {1000, 10000, 100000, 500000, static_cast<int>(rows) - 1};
    // The nicknames are unique: "<adjective> <noun>-<key>", a key for each row in insertion order.
    heroes->fetchAll();
    QStringList nicknames;
    for (int row : matchRows)
        nicknames.append(heroes->displayText(row, heroes->fieldIndex(QStringLiteral("NIC"))));

    out << QStringLiteral("%1 heroes; the client API reads all rows in %2 ms.\n").arg(rows).arg(readAll, 0, 'f', 0)
        << QStringLiteral("Before a full read (the hero table chosen anew for each run, best of %1):\n").arg(runs);
    const QString fio = QStringLiteral("FIO");
    const QString noName = QStringLiteral("Нет Такого");
    const QString noRecord = QStringLiteral("Записей не найдено");
    const double lookupMiss = bench.lookup(fio, noName, false, noRecord);
    out << QStringLiteral("  Lookup finding nothing:                %1 ms = %2 of the read (target <= 5 %)\n")
               .arg(lookupMiss, 0, 'f', 1)
               .arg(percent(lookupMiss, readAll));
    const double locateMiss = bench.locate(QStringLiteral("FIO"), QStringLiteral("петров сергеъ"), true, false,
                                           QStringLiteral("Данных не найдено"));
    out << QStringLiteral("  Locate finding nothing (partial, any case): %1 ms = %2 (target <= 5 %)\n")
               .arg(locateMiss, 0, 'f', 1)
               .arg(percent(locateMiss, readAll));
    const double firstKey = bench.keystroke(QStringLiteral("П"), false);
    out << QStringLiteral("  the locator's first keystroke \"П\":      %1 ms = %2 (target <= 5 %), on row %3\n")
               .arg(firstKey, 0, 'f', 1)
               .arg(percent(firstKey, readAll))
               .arg(heroes->currentRow());
    for (qsizetype i = 0; i < matchRows.size(); ++i) {
        const int row = matchRows.at(i);
        const double found = bench.locate(QStringLiteral("NIC"), nicknames.at(i).toUpper(), false, false, QString(),
                                          [&] { reference.fetch(heroTable, row + 1); });
        const BenchClock::Time readRows = bench.reference;
        const double foundProcessor = bench.processor;
        if (heroes->currentRow() != row)
            qFatal("the Locate stood on row %d, not %d", heroes->currentRow(), row);
        const double lookedUp = bench.lookup(QStringLiteral("NIC"), nicknames.at(i), false, QString());
        if (heroes->rowCount() != Query::chunkSize)
            qFatal("the Lookup read %d rows", heroes->rowCount());
        out << QStringLiteral("  Lookup of row %1: %2 ms\n").arg(row).arg(lookedUp, 0, 'f', 1);
        out << QStringLiteral("  Locate finding row %1: %2 ms; the client API reads %3 rows in %4 ms: ratio %5 "
                              "(target <= 1.1); processor time %6 ms against %7 ms: ratio %8\n")
                   .arg(row)
                   .arg(found, 0, 'f', 1)
                   .arg(row + 1)
                   .arg(readRows.wall, 0, 'f', 1)
                   .arg(found / readRows.wall, 0, 'f', 3)
                   .arg(foundProcessor, 0, 'f', 1)
                   .arg(readRows.processor, 0, 'f', 1)
                   .arg(foundProcessor / readRows.processor, 0, 'f', 3);
    }

    bench.reopenHeroes();
    heroes->fetchAll();
    out << QStringLiteral("After a full read:\n");
    const double lookupRead = bench.lookup(fio, noName, true, noRecord);
    const double locateRead = bench.locate(QStringLiteral("FIO"), QStringLiteral("петров сергеъ"), true, true,
                                           QStringLiteral("Данных не найдено"));
    const double orderingKey = bench.keystroke(QStringLiteral("П"), true);
    out << QStringLiteral("  Lookup finding nothing: %1 ms = %2\n")
               .arg(lookupRead, 0, 'f', 1)
               .arg(percent(lookupRead, readAll))
        << QStringLiteral("  Locate finding nothing: %1 ms = %2\n")
               .arg(locateRead, 0, 'f', 1)
               .arg(percent(locateRead, readAll))
        << QStringLiteral("  the locator's keystroke (the rows ordered once): %1 ms = %2\n")
               .arg(orderingKey, 0, 'f', 1)
               .arg(percent(orderingKey, readAll));
    out.flush();
    Program::destroy();
    return 0;
}
