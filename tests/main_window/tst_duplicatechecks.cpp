/*
 * Checks which names count as duplicates and which lookups are needed to find out, without any
 * database. A lambda takes the server's place: it writes down each lookup it is asked for and
 * answers from a list of stored names. The test then compares both the sequence of lookups and the
 * resulting warning, so a superfluous query fails just as a wrong message does. A second, smaller
 * table covers the length rule that decides whether a name is looked up at all.
 */
#include "DuplicateChecks.h"

#include <QTest>

namespace {

// The table indices as the input takes them; -1 means that no table is chosen.
const int none = -1, hero = 0, mesto = 1, sposobnost = 2, vselennay = 3, alias = 4;
const QString longName = QString(10000, QChar(u'Я'));

// The catalogue's name columns as the server describes them: 100 characters each.
QHash<QString, int> catalogueLengths() {
    // The keys are in upper case while the place column is written mesto in the lookups. The rows
    // with too long a place pass only if the length is found regardless of that difference.
    return {{"FIO", 100}, {"NIC", 100}, {"MESTO", 100}, {"SPOSOBNOST", 100}, {"VSELENNAY", 100}, {"ALIAS", 100}};
}

} // namespace

class DuplicateChecksTest : public QObject {
    Q_OBJECT
private slots:
    void warning_data();
    void warning();
    void fits_data();
    void fits();
};

void DuplicateChecksTest::warning_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<bool>("lengthsKnown");
    // What the database holds, each as "<name column>=<name>".
    QTest::addColumn<QStringList>("stored");
    // The lookups asked of the database, in order, each as "<statement>|<name>".
    QTest::addColumn<QStringList>("lookups");
    QTest::addColumn<QString>("warning"); // empty: none

    const QStringList catalogue = {"mesto=Готем",    "sposobnost=Полёт", "vselennay=Marvel",
                                   "alias=Мстители", "FIO=Уэйн Брюс",    "NIC=Бэтмен"};
    // Each of these ends with the separator, so a row only appends the name it expects to be asked
    // for.
    const QString placeLookup = "Select key_mesto from mesto where mesto=:NAME|";
    const QString nameLookup = "Select key_hero from hero where FIO=:NAME|";
    const QString nicknameLookup = "Select key_hero from hero where NIC=:NAME|";

    QTest::newRow("place stored") << mesto << "Готем"
                                  << "" << true << catalogue << QStringList{placeLookup + "Готем"}
                                  << "Данное место рождения уже существует";
    QTest::newRow("place new") << mesto << "Москва"
                               << "" << true << catalogue << QStringList{placeLookup + "Москва"} << "";
    // The name is passed on as typed, with no folding of case; whether "ГОТЕМ" equals "Готем" is
    // left to the lookup, which here says no.
    QTest::newRow("place in other case") << mesto << "ГОТЕМ"
                                         << "" << true << catalogue << QStringList{placeLookup + "ГОТЕМ"} << "";
    // An empty place is still looked up, unlike an empty hero name. The nickname is filled in to
    // show that it plays no part outside the hero table.
    QTest::newRow("empty place looked up") << mesto << ""
                                           << "Бэтмен" << true << QStringList{"mesto="} << QStringList{placeLookup}
                                           << "Данное место рождения уже существует";
    QTest::newRow("ability") << sposobnost << "Полёт"
                             << "" << true << catalogue
                             << QStringList{"Select key_sposobnost from sposobnost where sposobnost=:NAME|Полёт"}
                             << "Данная способность уже существует";
    QTest::newRow("universe") << vselennay << "Marvel"
                              << "" << true << catalogue
                              << QStringList{"Select key_vselennay from vselennay where vselennay=:NAME|Marvel"}
                              << "Данная вселенная уже существует";
    QTest::newRow("alliance") << alias << "Мстители"
                              << "" << true << catalogue
                              << QStringList{"Select key_alias from alias where alias=:NAME|Мстители"}
                              << "Данный альянс уже существует";

    // Both the name and the nickname are stored, yet one lookup is expected: the first match ends
    // the check.
    QTest::newRow("hero name stored: nickname not checked")
        << hero << "Уэйн Брюс"
        << "Бэтмен" << true << catalogue << QStringList{nameLookup + "Уэйн Брюс"} << "Данный герой существует";
    QTest::newRow("hero nickname stored")
        << hero << "Новый Герой"
        << "Бэтмен" << true << catalogue << QStringList{nameLookup + "Новый Герой", nicknameLookup + "Бэтмен"}
        << "Данный ник существует";
    QTest::newRow("hero new") << hero << "Новый Герой"
                              << "Новый" << true << catalogue
                              << QStringList{nameLookup + "Новый Герой", nicknameLookup + "Новый"} << "";
    // An empty hero name is skipped and the check goes straight to the nickname.
    QTest::newRow("hero empty name: only the nickname")
        << hero << ""
        << "Бэтмен" << true << catalogue << QStringList{nicknameLookup + "Бэтмен"} << "Данный ник существует";
    // An empty nickname is not skipped: the second lookup is made, with nothing after the
    // separator.
    QTest::newRow("hero empty nickname looked up")
        << hero << "Новый Герой"
        << "" << true << catalogue << QStringList{nameLookup + "Новый Герой", nicknameLookup} << "";
    QTest::newRow("no table") << none << "Готем"
                              << "Бэтмен" << true << catalogue << QStringList{} << "";

    // A name longer than its column cannot be stored, so no row holds it and the server is not asked.
    QTest::newRow("place too long") << mesto << longName << "" << true << catalogue << QStringList{} << "";
    // 101 characters against a column of 100: the first length for which no lookup is made. The
    // next row, at exactly 100, is looked up.
    QTest::newRow("place one over") << mesto << QString(101, QChar(u'x')) << "" << true << catalogue << QStringList{}
                                    << "";
    QTest::newRow("place just fits") << mesto << QString(100, QChar(u'x')) << "" << true << catalogue
                                     << QStringList{placeLookup + QString(100, QChar(u'x'))} << "";
    // Skipping the long name must not end the check, because the nickname can still be a
    // duplicate.
    QTest::newRow("hero name too long: nickname still checked")
        << hero << longName << "Бэтмен" << true << catalogue << QStringList{nicknameLookup + "Бэтмен"}
        << "Данный ник существует";
    QTest::newRow("hero nickname too long")
        << hero << "Новый Герой" << longName << true << catalogue << QStringList{nameLookup + "Новый Герой"} << "";
    // Blanks past the column's end are dropped by the server, which compares the rest.
    QTest::newRow("trailing blanks past the end")
        << mesto << "Готем" + QString(200, u' ') << "" << true << QStringList{"mesto=Готем" + QString(200, u' ')}
        << QStringList{placeLookup + "Готем" + QString(200, u' ')} << "Данное место рождения уже существует";
    // With no column lengths given, even 10000 characters lead to a lookup.
    QTest::newRow("length unknown: the server decides")
        << mesto << longName << "" << false << catalogue << QStringList{placeLookup + longName} << "";
}

void DuplicateChecksTest::warning() {
    QFETCH(int, table);
    QFETCH(QString, name);
    QFETCH(QString, nickname);
    QFETCH(bool, lengthsKnown);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, lookups);

    DuplicateCheckInput input;
    input.table = table;
    input.name = name;
    input.nickname = nickname;
    // Otherwise the hash stays empty, which is how an unknown length reaches the check.
    if (lengthsKnown)
        input.columnLengths = catalogueLengths();
    QStringList asked;
    // The lambda both records and answers. Its answers steer the check, so the order in "asked"
    // shows where it stopped.
    const std::optional<QString> warning = DuplicateChecks::warning(input, [&](const NameLookup& lookup) {
        asked << lookup.columns.keyByName() + u'|' + lookup.name;
        return stored.contains(QString::fromLatin1(lookup.columns.nameColumn) + u'=' + lookup.name);
    });

    QCOMPARE(asked, lookups);
    // No warning and an empty expected text compare as equal, because value_or() turns the missing
    // value into an empty string.
    QTEST(warning.value_or(QString()), "warning");
}

void DuplicateChecksTest::fits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fits");

    QTest::newRow("shorter") << "Готем" << 100 << true;
    QTest::newRow("exactly") << QString(100, QChar(u'ж')) << 100 << true;
    QTest::newRow("one over") << QString(101, QChar(u'ж')) << 100 << false;
    QTest::newRow("empty") << "" << 1 << true;
    // A length of 0 sets no limit.
    QTest::newRow("any length") << longName << 0 << true;
    // 53 characters, of which the 50 trailing blanks are left out, so 3 remain and fit into 3.
    QTest::newRow("trailing blanks do not count") << "abc" + QString(50, u' ') << 3 << true;
    // Only the end is trimmed: the three blanks in front count, which makes 6 against 3.
    QTest::newRow("leading blanks count") << "   abc" << 3 << false;
    QTest::newRow("blanks inside count") << "a b c" << 3 << false;
    // Characters, not UTF-16 code units: each of these takes two.
    QTest::newRow("characters beyond the BMP") << QString::fromUtf8("😀😀😀") << 3 << true;
}

void DuplicateChecksTest::fits() {
    QFETCH(QString, name);
    QFETCH(int, length);
    QTEST(DuplicateChecks::fits(name, length), "fits");
}

// No application object is created, as nothing here needs widgets or an event loop.
QTEST_APPLESS_MAIN(DuplicateChecksTest)
#include "tst_duplicatechecks.moc"
