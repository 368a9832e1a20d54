/*
 * Tests a line edit driven by an edit mask of three parts: the pattern, a flag for keeping
 * separators in the text, and the character shown for an empty place. qtInputMask() is checked
 * alone as a translation into Qt's mask syntax; the other tests set a mask on a MaskEdit, fill it
 * by setEditText() or by key presses, and compare editText(), which has spaces at empty places,
 * with what is displayed.
 */
#include "MaskEdit.h"

#include <QTest>

class TestMaskEdit : public QObject {
    Q_OBJECT
private slots:
    void qtInputMask_data();
    void qtInputMask();
    void untouchedDateEdit();
    void setThroughMask_data();
    void setThroughMask();
    void typing_data();
    void typing();
    void withoutSavedLiterals();

private:
    // Eight digit places with two separators. The 1 keeps the separators in editText(), and the
    // underscore marks an empty place on screen.
    static constexpr const char* dateMask = "!99/99/0000;1;_";
};

void TestMaskEdit::qtInputMask_data() {
    QTest::addColumn<QString>("editMask");
    QTest::addColumn<QString>("qtMask");
    // The digits swap meaning: 9 here is an optional digit, which Qt writes as 0, and 0 is a
    // required one, which Qt writes as 9. The leading '!' is dropped and each '/' becomes a dot.
    QTest::newRow("date") << dateMask << "00.00.9999;_";
    QTest::newRow("time, blank *") << "!90:00;1;*"
                                   << "09:99;*";
    // A mask without the two trailing parts gets the underscore as its blank.
    QTest::newRow("letters and case") << ">LL<ll"
                                      << ">AA<aa;_";
    // '<' followed at once by '>' ends case conversion, which Qt writes as a single '!'.
    QTest::newRow("no case conversion") << "<>cC"
                                        << "!xX;_";
    QTest::newRow("escaped and plain literals") << "\\A-9"
                                                << "\\A-0;_";
    // An underscore inside the pattern is a literal space, not a place to fill.
    QTest::newRow("blank place") << "0_0"
                                 << "9 9;_";
    QTest::newRow("no mask") << ""
                             << "";
}

void TestMaskEdit::qtInputMask() {
    QFETCH(QString, editMask);
    QFETCH(QString, qtMask);
    QCOMPARE(MaskEdit::qtInputMask(editMask), qtMask);
}

void TestMaskEdit::untouchedDateEdit() {
    MaskEdit edit;
    edit.setEditMask(dateMask);
    QCOMPARE(edit.editMask(), QString(dateMask));
    QCOMPARE(edit.editText(), QStringLiteral("  .  .    "));
    QCOMPARE(edit.displayText(), QStringLiteral("__.__.____"));
    // Eight digits and two dots.
    QCOMPARE(edit.maxLength(), 10);
}

void TestMaskEdit::setThroughMask_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a record's date") << "01.02.1990"
                                     << "01.02.1990"
                                     << "01.02.1990";
    QTest::newRow("empty") << ""
                           << "  .  .    "
                           << "__.__.____";
    QTest::newRow("the blank form") << "  .  .    "
                                    << "  .  .    "
                                    << "__.__.____";
    // Digits without separators flow on into the next group: 31, 12, 1999.
    QTest::newRow("digits only") << "31121999"
                                 << "31.12.1999"
                                 << "31.12.1999";
    // Unfilled places come back as spaces, so the text keeps its full length of ten.
    QTest::newRow("year missing") << "05.06."
                                  << "05.06.    "
                                  << "05.06.____";
    QTest::newRow("letters are refused") << "ab.cd.efgh"
                                         << "  .  .    "
                                         << "__.__.____";
}

void TestMaskEdit::setThroughMask() {
    QFETCH(QString, text);
    QFETCH(QString, editText);
    QFETCH(QString, shown);
    MaskEdit edit;
    edit.setEditMask(dateMask);
    // A full date goes in first, so that a digit left over from it would show in the rows that set
    // less than a whole date.
    edit.setEditText(QStringLiteral("09.09.1909"));
    edit.setEditText(text);
    QCOMPARE(edit.editText(), editText);
    QCOMPARE(edit.displayText(), shown);
}

void TestMaskEdit::typing_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("editText");
    QTest::newRow("a whole date") << "01021990"
                                  << "01.02.1990";
    QTest::newRow("day only") << "15"
                              << "15.  .    ";
    QTest::newRow("letters and signs do nothing") << "x-'"
                                                  << "  .  .    ";
    // A typed dot uses up no digit place, so both ways of typing the date give the same text.
    QTest::newRow("typed separators are skipped") << "01.02.1990"
                                                  << "01.02.1990";
}

void TestMaskEdit::typing() {
    QFETCH(QString, keys);
    QFETCH(QString, editText);
    MaskEdit edit;
    edit.setEditMask(dateMask);
    // Key presses go in at the cursor, so it has to stand at the first place.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.editText(), editText);
}

void TestMaskEdit::withoutSavedLiterals() {
    MaskEdit edit;
    edit.setEditMask(QStringLiteral("!99/99/0000;0;_"));
    // With 0 as the second part the two dots are left out, so eight spaces remain instead of ten
    // characters.
    QCOMPARE(edit.editText(), QStringLiteral("        "));
    edit.setEditText(QStringLiteral("01.02.1990"));
    // Separators are still accepted on the way in and are missing only from what comes back.
    QCOMPARE(edit.editText(), QStringLiteral("01021990"));
}

QTEST_MAIN(TestMaskEdit)
#include "tst_maskedit.moc"
