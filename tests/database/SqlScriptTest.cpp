/*
 * Checks how SqlScript::statements cuts a script into single statements. Each data row pairs a
 * script with the list it should give, and one test function compares the two. The expected
 * statements stand in script order, without their terminator or the blanks around them, and a set
 * term line changes the terminator without appearing in the list. No database or application
 * object takes part.
 */
#include "SqlScript.h"

#include <QTest>

class SqlScriptTest : public QObject {
    Q_OBJECT
private slots:
    void statements_data();
    void statements();
};

void SqlScriptTest::statements_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty") << QString() << QStringList();
    // The semicolon inside the block comment must not count as the end of a statement.
    QTest::newRow("blanks and comments only") << QStringLiteral("  \n-- nothing\n/* at all; */\n") << QStringList();
    QTest::newRow("two statements") << QStringLiteral("create table a (x integer);\n insert into a values (1) ;")
                                    << QStringList{QStringLiteral("create table a (x integer)"),
                                                   QStringLiteral("insert into a values (1)")};
    QTest::newRow("empty statements skipped") << QStringLiteral(";;commit;;") << QStringList{QStringLiteral("commit")};
    QTest::newRow("terminator inside a literal") << QStringLiteral("insert into mesto values (1, 'a;b');")
                                                 << QStringList{QStringLiteral("insert into mesto values (1, 'a;b')")};
    // The doubled apostrophe does not close the literal, so the semicolon after it is still text;
    // the one after x ends the statement.
    QTest::newRow("doubled apostrophe") << QStringLiteral("select 'it''s; ok' from x; select 2 from y;")
                                        << QStringList{QStringLiteral("select 'it''s; ok' from x"),
                                                       QStringLiteral("select 2 from y")};
    QTest::newRow("terminator inside a quoted name")
        << QStringLiteral("select \"a;b\" from t;") << QStringList{QStringLiteral("select \"a;b\" from t")};
    QTest::newRow("comments before a statement dropped")
        << QStringLiteral("/* head; */ -- line;\nselect 1 from t;") << QStringList{QStringLiteral("select 1 from t")};
    // The semicolon after x belongs to the line comment. The statement ends at the one on the next
    // line, and the line break before that is trimmed.
    QTest::newRow("comments inside a statement kept")
        << QStringLiteral("select 1 /* one; */ from t -- x;\n;")
        << QStringList{QStringLiteral("select 1 /* one; */ from t -- x;")};
    // While ^ is in force the semicolons in the body are plain text. The second SET TERM is itself
    // ended by ^ and brings the semicolon back for the select.
    QTest::newRow("set term around a procedure")
        << QStringLiteral(
               "SET TERM ^ ;\ncreate procedure p as begin x = 1; y = :x; end^\nSET TERM ; ^\nselect 1 from t;")
        << QStringList{QStringLiteral("create procedure p as begin x = 1; y = :x; end"),
                       QStringLiteral("select 1 from t")};
    QTest::newRow("set term in lower case, longer terminator")
        << QStringLiteral("set term !! ;\nexecute block as begin end!!\nset   term ; !!\nselect 1 from t;")
        << QStringList{QStringLiteral("execute block as begin end"), QStringLiteral("select 1 from t")};
    // The ^ in the comment is the terminator in force at that point and still ends nothing; the
    // one after end does.
    QTest::newRow("old terminator inside a block comment after set term")
        << QStringLiteral("SET TERM ^ ;\nbegin /* ^ */ end^") << QStringList{QStringLiteral("begin /* ^ */ end")};
    QTest::newRow("last statement without terminator")
        << QStringLiteral("select 1 from t;\nselect 2 from t\n")
        << QStringList{QStringLiteral("select 1 from t"), QStringLiteral("select 2 from t")};
    // An unclosed comment runs to the end of the script and adds no statement.
    QTest::newRow("unclosed comment") << QStringLiteral("select 1 from t; /* open")
                                      << QStringList{QStringLiteral("select 1 from t")};
    QTest::newRow("cyrillic text") << QStringLiteral("insert into mesto values (1, 'Готем');")
                                   << QStringList{QStringLiteral("insert into mesto values (1, 'Готем')")};
}

void SqlScriptTest::statements() {
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QCOMPARE(SqlScript::statements(script), expected);
}

QTEST_APPLESS_MAIN(SqlScriptTest)
#include "SqlScriptTest.moc"
