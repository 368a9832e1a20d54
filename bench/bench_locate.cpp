// A Locate that finds nothing over the whole fetched hero table, partial and case-insensitive on the
// name column, timed side by side with Firebird's client API fetching all rows of the table, over
// the same WIN1251 connection; and one keystroke of the search window's incremental locator.
//
//     bench_locate [--heroes N] [--folder DIR]
//
// A catalogue missing from the folder is generated first (a million heroes take a few minutes).

#include "BenchClock.h"
#include "BenchSetup.h"
#include "CatalogueGenerator.h"
#include "ClientApiReference.h"
#include "Connection.h"
#include "NameLocator.h"
#include "Query.h"
#include "Transaction.h"

#include <QGuiApplication>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

const QString heroTable = QStringLiteral("select * from hero");
const QString nameField = QStringLiteral("FIO");
constexpr Query::LocateOptions partialAnyCase = Query::LocateOption::PartialKey | Query::LocateOption::CaseInsensitive;

template <typename Work> double milliseconds(Work&& work) {
    return BenchClock::measure(work).wall;
}

// The best of `runs` timings of a Locate that must find nothing.
double failingLocate(Query& heroes, const QString& value, int runs) {
    double best = 1e18;
    for (int run = 0; run < runs; ++run) {
        bool found = true;
        best = std::min(best, milliseconds([&] { found = heroes.locate(nameField, {value}, partialAnyCase); }));
        if (found)
            qFatal("the Locate of \"%s\" found a hero", qPrintable(value));
    }
    return best;
}

// The same search as a matcher that decodes every name would make it, for comparison.
double decodingSearch(const Query& heroes, const QString& value) {
    const int field = heroes.fieldIndex(nameField);
    const QString wanted = value.toUpper();
    int found = 0;
    const double time = milliseconds([&] {
        for (int row = 0; row < heroes.rowCount(); ++row) {
            if (!heroes.isNull(row, field) && heroes.displayText(row, field).toUpper().startsWith(wanted))
                ++found;
        }
    });
    if (found)
        qFatal("the decoding search found a hero");
    return time;
}

} // namespace

int main(int argc, char* argv[]) {
    BenchSetup::useOffscreenPlatform();
    QGuiApplication application(argc, argv);
    const QString path = BenchSetup().cataloguePath();
    QTextStream out(stdout);

    Connection connection;
    connection.setSettings(CatalogueGenerator::settingsFor(path));
    Transaction transaction(&connection);
    transaction.start();
    ClientApiReference reference(CatalogueGenerator::settingsFor(path));
    Query heroes(&transaction);
    heroes.setSql(heroTable);
    double referenceAll = 1e18;
    double programAll = 1e18;
    long long rows = 0;
    // Alternated, so that neither side has the warmer cache throughout.
    for (int run = 0; run < 3; ++run) {
        referenceAll = std::min(referenceAll, milliseconds([&] { rows = reference.fetch(heroTable, 1LL << 62); }));
        heroes.close();
        programAll = std::min(programAll, milliseconds([&] {
                                  heroes.open();
                                  heroes.fetchAll();
                              }));
    }

    // Names are "Surname Name": the first value shares its whole beginning with many of them and
    // fails only on its last letter, the second fails on the first letter of every name.
    const QString lastName = heroes.displayText(heroes.rowCount() - 1, heroes.fieldIndex(nameField));
    const QString longMiss = lastName.toLower() + QStringLiteral("ъ");
    const QString shortMiss = QStringLiteral("ъ");
    const double locateLong = failingLocate(heroes, longMiss, 5);
    const double locateShort = failingLocate(heroes, shortMiss, 5);
    const double decoding = decodingSearch(heroes, longMiss);
    // The locator's first keystroke orders the rows once; every further one searches that order.
    NameLocator locator;
    const int nameIndex = heroes.fieldIndex(nameField);
    const double firstKeystroke = milliseconds([&] { locator.nearest(heroes, nameIndex, QStringLiteral("П")); });
    std::vector<double> keystrokes;
    const QString typed = QStringLiteral("Петров Сергей");
    for (int round = 0; round < 5; ++round) {
        for (qsizetype length = 1; length <= typed.size(); ++length)
            keystrokes.push_back(milliseconds([&] { locator.nearest(heroes, nameIndex, typed.left(length)); }));
        for (const QString& text : {QStringLiteral("я"), QStringLiteral("Ё"), QStringLiteral("ъ"), QStringLiteral("A")})
            keystrokes.push_back(milliseconds([&] { locator.nearest(heroes, nameIndex, text); }));
    }
    std::sort(keystrokes.begin(), keystrokes.end());

    out << QStringLiteral("%1 heroes over WIN1251, every row fetched:\n").arg(rows)
        << QStringLiteral("  (a) client API, all rows of \"%1\": %2 ms\n").arg(heroTable).arg(referenceAll, 0, 'f', 0)
        << QStringLiteral("  (b) Query::open + fetchAll: %1 ms (ratio to (a) %2)\n")
               .arg(programAll, 0, 'f', 0)
               .arg(programAll / referenceAll, 0, 'f', 3)
        << QStringLiteral("  (c) Locate finding nothing, partial, any case, on %1:\n").arg(nameField)
        << QStringLiteral("      \"%1\": %2 ms = %3% of (a) (target <= 2%)\n")
               .arg(longMiss)
               .arg(locateLong, 0, 'f', 1)
               .arg(100 * locateLong / referenceAll, 0, 'f', 2)
        << QStringLiteral("      \"%1\": %2 ms = %3% of (a)\n")
               .arg(shortMiss)
               .arg(locateShort, 0, 'f', 1)
               .arg(100 * locateShort / referenceAll, 0, 'f', 2)
        << QStringLiteral("  for comparison, decoding every name to compare it: %1 ms = %2% of (a)\n")
               .arg(decoding, 0, 'f', 0)
               .arg(100 * decoding / referenceAll, 0, 'f', 1)
        << QStringLiteral("  (d) incremental locator, the rows read: first keystroke (orders them) %1 ms;\n"
                          "      %2 keystrokes after it: median %3 ms, longest %4 ms (target <= 1)\n")
               .arg(firstKeystroke, 0, 'f', 0)
               .arg(keystrokes.size())
               .arg(keystrokes[keystrokes.size() / 2], 0, 'f', 4)
               .arg(keystrokes.back(), 0, 'f', 4);
    return 0;
}
