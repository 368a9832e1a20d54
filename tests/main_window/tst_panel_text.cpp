/*
 * Sends place names to catalogues of three character sets by two routes, a statement built from
 * the panel's boxes and one put straight into Edit1. It checks that each name is stored exactly or
 * refused with one message. addTexts() feeds the same rows to both routes, and start() keeps one
 * program running while the character set stays the same. Names stored by earlier rows therefore
 * remain, so each test first notes the places and the number of dialog calls and then judges only
 * what was added.
 */
#include "AppFixture.h"
#include "Query.h"
#include "ScriptedDialogs.h"
#include "Transaction.h"
#include "unit1.h"
#include "unit2.h"

#include <QTest>
#include <memory>

using Kind = ScriptedDialogs::Kind;

namespace {

// Item indices for the radio groups: mesto for RadioGroup1, add for RadioGroup2.
const int mesto = 1;
const int add = 0;

// Names of places that the catalogue either stores as they are or refuses, by its character set.
// An empty refusal: stored, and read back equal.
void addTexts() {
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");

    const QString where = QStringLiteral("в поле «Место рождения»");
    // The set is the outer loop so that its rows stay together; start() would otherwise build a
    // new program for nearly every row.
    for (const QString& set : {QStringLiteral("WIN1251"), QStringLiteral("NONE"), QStringLiteral("UTF8")}) {
        const bool unicode = set == QStringLiteral("UTF8");
        // Gives an empty refusal for UTF8, which can hold these characters. NONE is expected to
        // refuse the same ones as WIN1251.
        const auto unencodable = [&](const QString& shown, int position) {
            return unicode ? QString()
                           : QStringLiteral("Символ %1 %2 (позиция %3) нельзя сохранить в кодировке %4")
                                 .arg(shown, where)
                                 .arg(position)
                                 .arg(set);
        };
        // Fills the first column and hands the row back, so each line below streams only the name
        // and the refusal.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", qPrintable(set), name) << set;
        };
        row("Ё and ё") << QStringLiteral("Ёжик, ёлка — «Щ» №1") << QString();
        // Windows-1251 has the euro sign, so the first character at fault is the emoji, third
        // after the euro and the blank. It is shown whole although it takes two UTF-16 units.
        row("euro, emoji and CJK") << QStringLiteral("€ 😀 中文") << unencodable(QStringLiteral("«😀»"), 3);
        row("CJK first") << QStringLiteral("東京") << unencodable(QStringLiteral("«東»"), 1);
        // Characters that cannot be seen are named by their U+ number. Three letters precede this
        // one, hence position 4.
        row("right-to-left mark") << QStringLiteral("Бэт\u200Fмен") << unencodable(QStringLiteral("U+200F"), 4);
        row("zero-width space") << QStringLiteral("Бэт\u200Bмен") << unencodable(QStringLiteral("U+200B"), 4);
        row("Hebrew with direction marks")
            << QStringLiteral("\u202Bשלום\u202C") << unencodable(QStringLiteral("U+202B"), 1);
        // Control characters are refused in each set, UTF8 included, so the expected text does not
        // go through unencodable().
        row("NUL") << QStringLiteral("Бэт") + QChar(0) + QStringLiteral("мен")
                   << QStringLiteral("Управляющий символ U+0000 %1 (позиция 4) нельзя сохранить").arg(where);
        // The fault depends on the set: UTF8 takes the emoji and stops at the tab, the others stop
        // at the emoji. The tab's position is 2, as the emoji counts as one character despite its
        // two UTF-16 units.
        row("tab, after an emoji")
            << QStringLiteral("😀\tя")
            << (unicode ? QStringLiteral("Управляющий символ U+0009 %1 (позиция 2) нельзя сохранить").arg(where)
                        : unencodable(QStringLiteral("«😀»"), 1));
    }
}

} // namespace

// What the user types reaches the catalogue unchanged, or is refused with the first character at
// fault before anything runs: on catalogues of each character set.
class PanelTextTest : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase();

    void builtStatementStoresTextUnchangedOrRefuses_data() { addTexts(); }
    void builtStatementStoresTextUnchangedOrRefuses();
    void typedStatementStoresTextUnchangedOrRefuses_data();
    void typedStatementStoresTextUnchangedOrRefuses();

private:
    void start(const QString& characterSet);
    static Ui::TForm1& ui() { return Form1->ui; }
    // What the seam was asked since the row started.
    QStringList newTexts(Kind kind) const;
    qsizetype newCalls() const;
    // The places stored, through the program's own connection and transaction.
    static QStringList places();

    std::unique_ptr<AppFixture> m_app;
    QString m_characterSet;
    qsizetype m_callsBefore = 0;
};

// The rows of one character set share the program over one catalogue.
void PanelTextTest::start(const QString& characterSet) {
    if (!m_app || characterSet != m_characterSet) {
        // The old program goes first, so that two never exist at once. CurrentTable and
        // StatementText are globals that outlive it and would carry its state into the new one.
        m_app.reset();
        CurrentTable.clear();
        StatementText.clear();
        m_app = std::make_unique<AppFixture>(characterSet);
        m_characterSet = characterSet;
        m_app->showMainWindow();
    }
    // Taken for each row, also when the program is kept, so that newTexts() and newCalls() leave
    // out earlier rows and the start-up.
    m_callsBefore = m_app->dialogs().calls().size();
}

QStringList PanelTextTest::newTexts(Kind kind) const {
    QStringList texts;
    for (const ScriptedDialogs::Call& call : m_app->dialogs().calls().mid(m_callsBefore)) {
        if (call.kind == kind)
            texts << call.text;
    }
    return texts;
}

qsizetype PanelTextTest::newCalls() const {
    return m_app->dialogs().calls().size() - m_callsBefore;
}

void PanelTextTest::cleanupTestCase() {
    m_app.reset();
}

QStringList PanelTextTest::places() {
    Query query(DataModule2->IBTransaction1);
    // Ordered by the generated key, which puts a newly stored name last; the tests rely on this
    // when they compare with the old list plus the name.
    query.setSql(QStringLiteral("select mesto from mesto order by key_mesto"));
    query.open();
    // Every row has to be fetched before rowCount() can bound the loop.
    query.fetchAll();
    QStringList names;
    for (int row = 0; row < query.rowCount(); ++row)
        names << query.value(row, 0).toString();
    return names;
}

void PanelTextTest::builtStatementStoresTextUnchangedOrRefuses() {
    QFETCH(QString, characterSet);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    // Has to come before places(), which reads through the DataModule2 of the running program.
    start(characterSet);
    const QStringList before = places();
    const QString statementBefore = StatementText;
    ui().RadioGroup1->pick(mesto);
    ui().RadioGroup2->setItemIndex(add);
    // A marker text, and a closed duplicate-check query: if either has changed after the click,
    // the refusal came too late.
    ui().Edit1->setText(QStringLiteral("kept"));
    DataModule2->IBQuery11->close();
    // Pasted, not typed: the key filter sees none of it.
    ui().Edit3->setText(name);
    ui().Button6->click();

    if (!refusal.isEmpty()) {
        QCOMPARE(newTexts(Kind::Message), QStringList{refusal});
        QCOMPARE(newCalls(), 1);
        // No statement is built, no duplicate check runs.
        QCOMPARE(StatementText, statementBefore);
        QCOMPARE(ui().Edit1->text(), QStringLiteral("kept"));
        QVERIFY(!DataModule2->IBQuery11->isOpen());
        QCOMPARE(places(), before);
        return;
    }
    QVERIFY2(newCalls() == 0, qPrintable(newTexts(Kind::Message).join(u'\n')));
    // Button6 only builds the statement and puts it in Edit1. Nothing is stored until Button7 runs
    // it.
    QCOMPARE(ui().Edit1->text(), QStringLiteral("INSERT INTO mesto VALUES(gen_id(n_mesto,1),'%1')").arg(name));
    ui().Button7->click();
    QVERIFY2(newCalls() == 0, qPrintable(newTexts(Kind::Error).join(u'\n')));
    QCOMPARE(places(), before + QStringList{name});
}

void PanelTextTest::typedStatementStoresTextUnchangedOrRefuses_data() {
    addTexts();
}

void PanelTextTest::typedStatementStoresTextUnchangedOrRefuses() {
    QFETCH(QString, characterSet);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    start(characterSet);
    const QStringList before = places();
    const QString prefix = QStringLiteral("insert into mesto values (gen_id(n_mesto, 1), '");
    ui().Edit1->setText(prefix + name + QStringLiteral("')"));
    // Closed beforehand, so that finding it open after a refusal would show that the click had
    // gone on to reopen the lists.
    DataModule2->IBQuery7->close();
    ui().Button7->click();

    if (!refusal.isEmpty()) {
        // The same character, in the box, after the statement's beginning.
        QString inBox = refusal;
        inBox.replace(QStringLiteral("в поле «Место рождения»"), QStringLiteral("в поле «Запрос»"));
        // Cuts the number out of the expected text and moves it by the prefix's 47 characters, so
        // position 4 in the name becomes 51 in the box. The prefix is plain ASCII, so its size()
        // equals its count of characters.
        const QString position = inBox.section(QStringLiteral("(позиция "), 1).section(u')', 0, 0);
        inBox.replace(QStringLiteral("(позиция %1)").arg(position),
                      QStringLiteral("(позиция %1)").arg(position.toInt() + prefix.size()));
        QCOMPARE(newTexts(Kind::Message), QStringList{inBox});
        QCOMPARE(newCalls(), 1);
        // Nothing ran: not even the name lists were opened again.
        QVERIFY(!DataModule2->IBQuery7->isOpen());
        QCOMPARE(places(), before);
        return;
    }
    QVERIFY2(newCalls() == 0, qPrintable(newTexts(Kind::Error).join(u'\n')));
    // The name must come back equal and be the only addition, which also rules out a statement
    // that ran twice.
    QCOMPARE(places(), before + QStringList{name});
}

QTEST_MAIN(PanelTextTest)
#include "tst_panel_text.moc"
