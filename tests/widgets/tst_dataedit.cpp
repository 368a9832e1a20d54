/*
 * Checks that a DataEdit shows the text of one field of the current record, following its data
 * source as datasets open, move, close or are swapped. The tests wire a query to a source and the
 * source to an edit, then act on the query or source and read the edit's text. They share one
 * database, built once and only read from.
 */
#include "DataEdit.h"
#include "DataSource.h"
#include "NumberedRows.h"
#include "Query.h"

#include <QTest>

// Qt Test runs the private slots in the order declared, with initTestCase() first.
class TestDataEdit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void showsTheFieldOfTheCurrentRecord();
    void emptyWithoutAValue();
    void lookupReadsTheFirstRowOfANewQuery();

private:
    std::unique_ptr<NumberedRows> m_database;
};

void TestDataEdit::initTestCase() {
    m_database = std::make_unique<NumberedRows>();
}

void TestDataEdit::showsTheFieldOfTheCurrentRecord() {
    Query query(m_database->transaction());
    query.setSql(QStringLiteral("select n, name from numbers order by n"));
    DataSource source;
    source.setDataSet(&query);
    DataEdit edit;
    edit.setDataSource(&source);
    // Firebird stores the unquoted column name as NAME, so this lower-case spelling also checks
    // that case does not matter.
    edit.setDataField(QStringLiteral("name"));
    QCOMPARE(edit.text(), QString());

    query.open();
    QCOMPARE(edit.text(), NumberedRows::nameOf(0));

    query.setCurrentRow(42);
    QCOMPARE(edit.text(), NumberedRows::nameOf(42));

    // Changing the field on an open dataset must refresh the text at once, without a move; the
    // current row is still 42.
    edit.setDataField(QStringLiteral("N"));
    QCOMPARE(edit.text(), QStringLiteral("42"));

    query.last();
    // Rows are numbered from 0, so the last of 2500 shows 2499.
    QCOMPARE(edit.text(), QString::number(NumberedRows::rowCount - 1));

    query.close();
    QCOMPARE(edit.text(), QString());
    QVERIFY(edit.isReadOnly());
}

void TestDataEdit::emptyWithoutAValue() {
    Query query(m_database->transaction());
    query.setSql(QStringLiteral("select n, name from numbers where n < 0"));
    DataSource source;
    source.setDataSet(&query);
    DataEdit edit;
    edit.setDataSource(&source);
    edit.setDataField(QStringLiteral("NAME"));
    query.open();
    QCOMPARE(edit.text(), QString()); // no row

    Query other(m_database->transaction());
    other.setSql(QStringLiteral("select d from digits order by d desc"));
    other.open();
    // The edit still asks for NAME, which the new dataset lacks; it must go empty rather than
    // fail. Descending order then makes 9 the first digit.
    source.setDataSet(&other);
    QCOMPARE(edit.text(), QString()); // no such field
    edit.setDataField(QStringLiteral("D"));
    QCOMPARE(edit.text(), QStringLiteral("9"));

    // The dataset that the source left no longer drives the edit.
    query.close();
    QCOMPARE(edit.text(), QStringLiteral("9"));

    edit.setDataSource(nullptr);
    QCOMPARE(edit.text(), QString());
}

void TestDataEdit::lookupReadsTheFirstRowOfANewQuery() {
    Query query(m_database->transaction());
    DataSource source;
    source.setDataSet(&query);
    DataEdit edit;
    edit.setDataSource(&source);

    // Closes, changes and reopens the same query while the edit stays attached, so the returned
    // text comes from the open() alone.
    const auto lookup = [&](const QString& name) {
        query.close();
        query.setSql(QStringLiteral("select n from numbers where name = :NAME order by n"));
        query.setParam(QStringLiteral("NAME"), name);
        edit.setDataField(QStringLiteral("n"));
        query.open();
        return edit.text();
    };
    QCOMPARE(lookup(NumberedRows::nameOf(1234)), QStringLiteral("1234"));
    // No row has this name, so an empty text also proves that the earlier 1234 was not left
    // standing.
    QCOMPARE(lookup(QStringLiteral("Никто")), QString());
}

// The test class is declared in a source file, so the moc output has to be included at its end.
QTEST_MAIN(TestDataEdit)
#include "tst_dataedit.moc"
