/*
 * Casts one literal per data row to a database type and compares what comes back with the expected
 * value and the expected grid text. One catalogue and one session serve the whole run, so all
 * cases share the session's transaction. The table-driven cases create nothing in the catalogue;
 * the last test adds a stored procedure to it, because declared output parameters are a separate
 * source of scaled numbers.
 */
#include "Query.h"
#include "SqlStatement.h"
#include "TestCatalogue.h"
#include "TestSession.h"

#include <QDateTime>
#include <QTest>

// Every kind of field that a table or a procedure gives reads alike, as a value and as the grids show
// it, whether it comes through a dataset's rows or a statement's output.
class FieldCodecTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void kinds_data();
    void kinds();
    void procedureReturnsScaledNumbers();

private:
    // Declared before the session, so that even without the cleanup the session is destroyed first
    // and the catalogue it works on after it.
    std::unique_ptr<TestCatalogue> m_catalogue;
    std::unique_ptr<TestSession> m_session;
};

void FieldCodecTest::initTestCase() {
    m_catalogue = std::make_unique<TestCatalogue>(false);
    m_session = std::make_unique<TestSession>(m_catalogue->settings());
}

void FieldCodecTest::cleanupTestCase() {
    m_session.reset();
    m_catalogue.reset();
}

// Each row gives a type, an SQL literal, the value expected and the text expected. The literal is
// pasted into the statement as it stands, so strings, dates and times carry their own quotes.
void FieldCodecTest::kinds_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("numeric") << "numeric(9,3)"
                             << "12.345" << QVariant(12.345) << "12.345";
    // As numeric(18,4) this is the integer -500 with a scale of 4: the whole part is zero, so the
    // sign must come from the number itself, and the text is padded to four decimals.
    QTest::newRow("negative numeric") << "numeric(18,4)"
                                      << "-0.05" << QVariant(-0.05) << "-0.0500";
    // The stored integer 1234567890123456 is below 2^53, so a double still holds enough digits to
    // give all four decimals back.
    QTest::newRow("wide numeric") << "numeric(18,4)"
                                  << "123456789012.3456" << QVariant(123456789012.3456) << "123456789012.3456";
    QTest::newRow("decimal in a smallint") << "decimal(4,2)"
                                           << "-12.5" << QVariant(-12.5) << "-12.50";
    QTest::newRow("smallint") << "smallint"
                              << "-7" << QVariant(qlonglong(-7)) << "-7";
    QTest::newRow("integer") << "integer"
                             << "70000" << QVariant(qlonglong(70000)) << "70000";
    // Does not fit in 32 bits, so a cut anywhere on the way would show.
    QTest::newRow("bigint") << "bigint"
                            << "9000000000" << QVariant(qlonglong(9000000000)) << "9000000000";
    QTest::newRow("float") << "float"
                           << "1.5" << QVariant(1.5) << "1.5";
    QTest::newRow("double") << "double precision"
                            << "2.25" << QVariant(2.25) << "2.25";
    QTest::newRow("date") << "date"
                          << "'1990-02-01'" << QVariant(QDate(1990, 2, 1)) << "01.02.1990";
    QTest::newRow("time") << "time"
                          << "'13:45:30'" << QVariant(QTime(13, 45, 30)) << "13:45:30";
    QTest::newRow("timestamp") << "timestamp"
                               << "'2024-02-29 23:59:58'" << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)))
                               << "29.02.2024 23:59:58";
    QTest::newRow("true") << "boolean"
                          << "true" << QVariant(true) << "True";
    QTest::newRow("false") << "boolean"
                           << "false" << QVariant(false) << "False";
    QTest::newRow("varchar") << "varchar(20)"
                             << "'Готэм'" << QVariant(QStringLiteral("Готэм")) << "Готэм";
    // The server pads char(4) with blanks, and both the value and the text keep them.
    QTest::newRow("char") << "char(4)"
                          << "'ab'" << QVariant(QStringLiteral("ab  ")) << "ab  ";
}

void FieldCodecTest::kinds() {
    QFETCH(QString, type);
    QFETCH(QString, literal);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    const QString cast = QStringLiteral("cast(%1 as %2)").arg(literal, type);

    Query row(&m_session->transaction);
    row.setSql(QStringLiteral("select %1 from rdb$database").arg(cast));
    row.open();
    QCOMPARE(row.value(0, 0), value);
    QCOMPARE(row.displayText(0, 0), text);

    SqlStatement output(&m_session->transaction);
    // The same cast goes through an output parameter. Firebird folds the unquoted name v to upper
    // case, hence the field V; only the value is compared here, the text having been checked on
    // the dataset.
    output.setSql(QStringLiteral("execute block returns (v %1) as begin v = %2; suspend; end").arg(type, cast));
    output.execute();
    QCOMPARE(output.field(QStringLiteral("V")), value);
}

void FieldCodecTest::procedureReturnsScaledNumbers() {
    m_session->run(QStringLiteral("create procedure scaled_totals returns (total numeric(18,2), share decimal(4,3)) "
                                  "as begin total = 1234.56; share = -0.125; end"));
    // Firebird completes the creation of a procedure at commit, so the call has to come after it.
    m_session->transaction.commit();
    SqlStatement totals(&m_session->transaction);
    totals.setSql(QStringLiteral("execute procedure scaled_totals"));
    totals.execute();
    // Held as 123456 with a scale of 2; the share below is -125 with a scale of 3, a negative
    // number with no whole part.
    QCOMPARE(totals.field(QStringLiteral("TOTAL")), QVariant(1234.56));
    QCOMPARE(totals.field(QStringLiteral("SHARE")), QVariant(-0.125));
}

QTEST_MAIN(FieldCodecTest)
#include "tst_fieldcodec.moc"
