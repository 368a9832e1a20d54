/*
 * Feeds SearchCriteria::fromBoxes three lists of five texts, one list for each kind of box, and
 * compares the three values it returns. A position in the lists is a column of the window, so a
 * name and its value belong together by index.
 */
#include "SearchCriteria.h"

#include <QTest>

// The three values that the search window builds from its fifteen boxes.
class TestSearchCriteria : public QObject {
    Q_OBJECT
private slots:
    void fromBoxes_data();
    void fromBoxes();
};

void TestSearchCriteria::fromBoxes_data() {
    QTest::addColumn<QStringList>("fieldNames");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("resultFields");
    QTest::addColumn<QString>("keyFields");
    QTest::addColumn<QVariantList>("keyValues");
    QTest::addColumn<QString>("resultList");

    // Five empty texts, not an empty list: the window has five boxes of each kind, filled or not.
    const QStringList none{"", "", "", "", ""};
    QTest::newRow("every box empty") << none << none << none << "" << QVariantList{} << "";
    QTest::newRow("column 1") << QStringList{"NIC", "", "", "", ""} << QStringList{"Бэтмен", "", "", "", ""} << none
                              << "NIC" << QVariantList{"Бэтмен"} << "";
    QTest::newRow("all five columns") << QStringList{"A", "B", "C", "D", "E"} << QStringList{"1", "2", "3", "4", "5"}
                                      << QStringList{"F", "G", "H", "I", "J"} << "A;B;C;D;E"
                                      << QVariantList{"1", "2", "3", "4", "5"} << "F;G;H;I;J";
    // A column counts if its name box is filled. Columns 1, 3 and 5 have values but no names, so
    // "x", "y" and "z" drop out and two names meet two values.
    QTest::newRow("columns 2 and 4 only")
        << QStringList{"", "FIO", "", "NIC", ""} << QStringList{"x", "Кент Кларк", "y", "Супермен", "z"} << none
        << "FIO;NIC" << QVariantList{"Кент Кларк", "Супермен"} << "";
    // The empty value stays in the list, which keeps it as long as the list of names.
    QTest::newRow("an empty value box gives the empty text")
        << QStringList{"FIO", "NIC", "", "", ""} << none << none << "FIO;NIC" << QVariantList{"", ""} << "";
    // Blanks are not trimmed: a single blank counts as a field name.
    QTest::newRow("blanks fill a box") << QStringList{" ", "", "", "", ""} << QStringList{"  ", "", "", "", ""}
                                       << QStringList{"", " ", "", "", ""} << " " << QVariantList{"  "} << " ";
    QTest::newRow("result fields skip empty boxes")
        << none << none << QStringList{"", "FIO", "", "", "NIC"} << "" << QVariantList{} << "FIO;NIC";
}

void TestSearchCriteria::fromBoxes() {
    QFETCH(QStringList, fieldNames);
    QFETCH(QStringList, values);
    QFETCH(QStringList, resultFields);

    const SearchCriteria criteria = SearchCriteria::fromBoxes(fieldNames, values, resultFields);

    QTEST(criteria.keyFields, "keyFields");
    QTEST(criteria.keyValues, "keyValues");
    QTEST(criteria.resultFields, "resultList");
}

QTEST_GUILESS_MAIN(TestSearchCriteria)
#include "tst_searchcriteria.moc"
