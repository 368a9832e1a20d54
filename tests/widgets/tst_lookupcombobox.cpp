/*
 * Checks how LookupComboBox fills from a query behind a data source, keeps its pick by value, and
 * tells apart the two ways of picking. A pick made with the list down ends in the closeUp signal,
 * whereas one made by keys on the closed combo is announced by pickedWithoutList. Each test starts
 * with an empty combo on a closed query and calls openList() to fill it. Signals that may come
 * later through the event loop are awaited with QTRY macros and then counted, so a second emission
 * is caught as well.
 */
#include "DataSource.h"
#include "LookupComboBox.h"
#include "NumberedRows.h"
#include "Query.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

class TestLookupComboBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fillsWhenTheListOpensAndStartsWithoutPick();
    void keepsItsPickAcrossListReloads();
    void dropDownReadsTheWholeList();
    void closeUpAfterAPick();
    void closeUpOnEscapeWithoutPick();
    void closeUpOnAClickElsewhere();
    void pickWithoutTheListIsAnnouncedOnce();
    void pickFromTheListIsNoPickWithoutIt();

private:
    // A combo over the names of the first `limit` numbered rows, its list open.
    void openList(int limit);

    // Declared from the database up to the combo, so that destruction, which runs backwards, takes
    // each object before the one it relies on.
    std::unique_ptr<NumberedRows> m_database;
    std::unique_ptr<Query> m_list;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<LookupComboBox> m_combo;
};

void TestLookupComboBox::initTestCase() {
    m_database = std::make_unique<NumberedRows>();
}

// The key field and the list field are both NAME, so keyValue() and text() are expected to give
// the same string in these tests. The query has no SQL yet and stays closed until openList().
void TestLookupComboBox::init() {
    m_list = std::make_unique<Query>(m_database->transaction());
    m_source = std::make_unique<DataSource>();
    m_source->setDataSet(m_list.get());
    m_combo = std::make_unique<LookupComboBox>();
    m_combo->setListSource(m_source.get());
    m_combo->setKeyField(QStringLiteral("NAME"));
    m_combo->setListField(QStringLiteral("NAME"));
}

// Taken down from the user to the used: the combo refers to the source, and the source to the
// query.
void TestLookupComboBox::cleanup() {
    m_combo.reset();
    m_source.reset();
    m_list.reset();
}

// The rows start at N = 0, so a limit of 5 gives the names 0 to 4. A test that calls this again
// closes the query first.
void TestLookupComboBox::openList(int limit) {
    m_list->setSql(QStringLiteral("select name from numbers where n < %1 order by n").arg(limit));
    m_list->open();
}

void TestLookupComboBox::fillsWhenTheListOpensAndStartsWithoutPick() {
    QCOMPARE(m_combo->count(), 0);
    openList(5);
    QCOMPARE(m_combo->count(), 5);
    QCOMPARE(m_combo->itemText(4), NumberedRows::nameOf(4));
    // The first row of the query is current after open(), yet it must not count as a pick: the
    // combo stays at index -1 with empty text.
    QCOMPARE(m_combo->currentIndex(), -1);
    QCOMPARE(m_combo->text(), QString());
    QVERIFY(!m_combo->isEditable());
}

void TestLookupComboBox::keepsItsPickAcrossListReloads() {
    openList(5);
    // Index 3 is the name of row 3, which is in lists of 5 and of 10 rows but not in one of 2; the
    // reloads below rely on that.
    m_combo->setCurrentIndex(3);
    QCOMPARE(m_combo->text(), NumberedRows::nameOf(3));
    QCOMPARE(m_combo->keyValue(), NumberedRows::nameOf(3));

    m_list->close();
    openList(10);
    QCOMPARE(m_combo->count(), 10);
    QCOMPARE(m_combo->text(), NumberedRows::nameOf(3));

    // A list without the picked name shows no pick, and the pick returns with the name.
    m_list->close();
    openList(2);
    // With limit 2 only rows 0 and 1 are listed, so the text is empty, but the combo must still
    // remember the key for the next reload.
    QCOMPARE(m_combo->text(), QString());
    m_list->close();
    openList(5);
    QCOMPARE(m_combo->text(), NumberedRows::nameOf(3));
}

void TestLookupComboBox::dropDownReadsTheWholeList() {
    openList(NumberedRows::rowCount);
    // Opening gives the combo just the first chunk; the remaining rows are read when the list
    // drops down.
    QCOMPARE(m_combo->count(), Query::chunkSize);
    m_combo->show();
    m_combo->showPopup();
    // Compared right after showPopup(), with no events run in between, so the whole list must be
    // read within that call.
    QCOMPARE(m_combo->count(), NumberedRows::rowCount);
    m_combo->hidePopup();
}

void TestLookupComboBox::closeUpAfterAPick() {
    openList(5);
    m_combo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_combo.get()));
    // The handler of the close-up reads the pick that the close made.
    QStringList textsAtCloseUp;
    connect(m_combo.get(), &LookupComboBox::closeUp, this, [&] { textsAtCloseUp << m_combo->text(); });

    m_combo->showPopup();
    QAbstractItemView* list = m_combo->view();
    QVERIFY(list->isVisible());
    // Only highlights row 2 in the popup; the Return key that follows makes it the pick and closes
    // the list.
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Return);

    QVERIFY(!list->isVisible());
    QTRY_COMPARE(textsAtCloseUp, QStringList{NumberedRows::nameOf(2)});
    // Another pass of the event loop gives a repeated closeUp the chance to arrive before the
    // count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(textsAtCloseUp.size(), 1);
}

void TestLookupComboBox::closeUpOnEscapeWithoutPick() {
    openList(5);
    m_combo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_combo.get()));
    QSignalSpy closeUps(m_combo.get(), &LookupComboBox::closeUp);

    m_combo->showPopup();
    // Escape closes the list without choosing, so closeUp must still come, once, while the index
    // stays -1.
    QTest::keyClick(m_combo->view(), Qt::Key_Escape);

    QVERIFY(!m_combo->view()->isVisible());
    QTRY_COMPARE(closeUps.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(closeUps.size(), 1);
    QCOMPARE(m_combo->currentIndex(), -1);
    QCOMPARE(m_combo->text(), QString());
}

void TestLookupComboBox::closeUpOnAClickElsewhere() {
    openList(5);
    // The combo sits in a larger window so that there is a place to click outside it: it starts at
    // (10, 10), and the click goes to (250, 250) in a window of 300 by 300. The window is its
    // parent and deletes it.
    QWidget window;
    window.resize(300, 300);
    auto* combo = new LookupComboBox(&window);
    combo->setListSource(m_source.get());
    combo->setListField(QStringLiteral("NAME"));
    combo->move(10, 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy closeUps(combo, &LookupComboBox::closeUp);

    combo->showPopup();
    QVERIFY(combo->view()->isVisible());
    // Through the window system, as a real click comes, so that the application closes the popup.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(250, 250));

    QTRY_VERIFY(!combo->view()->isVisible());
    QTRY_COMPARE(closeUps.size(), 1);
    QCOMPARE(combo->text(), QString());
}

// Two Down keys go from no pick to row 0 and then to row 1. The first typed letter moves on to row
// 2; the next two only lengthen the search text, which row 2 still matches. Five keys therefore
// make three announcements.
void TestLookupComboBox::pickWithoutTheListIsAnnouncedOnce() {
    openList(5);
    m_combo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_combo.get()));
    m_combo->setFocus();
    QStringList textsAtPick;
    connect(m_combo.get(), &LookupComboBox::pickedWithoutList, this, [&] { textsAtPick << m_combo->text(); });
    QSignalSpy closeUps(m_combo.get(), &LookupComboBox::closeUp);

    QTest::keyClick(m_combo.get(), Qt::Key_Down);
    QTest::keyClick(m_combo.get(), Qt::Key_Down);
    // Typing the beginning of a name picks the next name that begins so (a blank would open the list).
    for (const QChar c : QStringLiteral("Гер"))
        QTest::sendKeyEvent(QTest::Click, m_combo.get(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    QCoreApplication::processEvents();

    QVERIFY(!m_combo->view()->isVisible());
    // Once for each change of the pick, with the new pick in place.
    QCOMPARE(textsAtPick, (QStringList{NumberedRows::nameOf(0), NumberedRows::nameOf(1), NumberedRows::nameOf(2)}));
    QCOMPARE(m_combo->keyValue(), NumberedRows::nameOf(2));
    // The list was never down, so there is nothing to close up.
    QCOMPARE(closeUps.size(), 0);
}

// The counterpart of the test above: a pick from the open list reports closeUp alone, so a handler
// connected to both signals does not run twice for one pick.
void TestLookupComboBox::pickFromTheListIsNoPickWithoutIt() {
    openList(5);
    m_combo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_combo.get()));
    QSignalSpy picks(m_combo.get(), &LookupComboBox::pickedWithoutList);
    QSignalSpy closeUps(m_combo.get(), &LookupComboBox::closeUp);

    m_combo->showPopup();
    QAbstractItemView* list = m_combo->view();
    list->setCurrentIndex(list->model()->index(3, 0));
    QTest::keyClick(list, Qt::Key_Return);

    QTRY_COMPARE(closeUps.size(), 1);
    QCOMPARE(m_combo->text(), NumberedRows::nameOf(3));
    QCOMPARE(picks.size(), 0);
}

QTEST_MAIN(TestLookupComboBox)
#include "tst_lookupcombobox.moc"
