/*
 * Checks three windows that show query results in grids, Form4, Form5 and Form6, opened from
 * buttons of the main window. Some tests compare layout and statement texts before any showing;
 * others click a launcher through show, read the grids with columnTexts and compare them with what
 * texts and single select directly. Much turns on when a query is read: Form4 and Form6 keep the
 * rows of the first showing, while Form5 reads its second query again. run changes records between
 * two showings to bring that out. Each test starts a new program, so the windows' queries begin
 * closed.
 */
#include "AppFixture.h"
#include "DataGrid.h"
#include "DataSource.h"
#include "Query.h"
#include "unit1.h"
#include "unit2.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"

#include <QSignalSpy>
#include <QStyle>
#include <QTest>

// The sample-query, date-view and audit windows over the whole program and a fresh sample
// catalogue: their statements, and which query is read at which showing.
class TestQueryWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowsHoldTheirControls_data();
    void windowsHoldTheirControls();
    void controlsDoNotOverlap_data();
    void controlsDoNotOverlap();
    void statementsAndTheirTexts_data();
    void statementsAndTheirTexts();
    void queriesWaitForTheFirstShowing();
    void sampleGridsShowWhatTheirStatementsSelect();
    void sampleGridsKeepTheRowsOfTheFirstShowing();
    void dateWindowReadsOnlyHrDateAnew();
    void auditShowsARunStatementAndKeepsItsRows();
    void exitButtonClosesTheWindow_data();
    void exitButtonClosesTheWindow();
    void failedQueryIsReportedAndLaterOnesStayClosed();

private:
    // Presses the main window's launcher and activates the window it shows, as a user's click does.
    void show(QPushButton* launcher, QDialog* window);
    // Runs a statement as the main window runs the statement box.
    static void run(const QString& statement);
    // The first column of the first row; the select has to return a row, which count and max do
    // even on an empty table.
    static QVariant single(const QString& select);
    // The first column of every row.
    static QStringList texts(const QString& select);

    std::unique_ptr<AppFixture> m_app;
};

namespace {

// The map is built at each call, so it holds the window pointers of the running test; a static map
// would keep those of an earlier one. An unknown name gives a null pointer.
QWidget* form(const QString& name) {
    const QMap<QString, QWidget*> windows{{"Form4", Form4}, {"Form5", Form5}, {"Form6", Form6}};
    return windows.value(name);
}

// Finds a column by its heading, which must equal the field name in full and in case. Returns -1
// when there is none, and the first match when there are two.
int column(const QAbstractItemModel* model, const QString& field) {
    for (int i = 0; i < model->columnCount(); ++i) {
        if (model->headerData(i, Qt::Horizontal).toString() == field)
            return i;
    }
    return -1;
}

// What a grid shows in one column, top to bottom.
QStringList columnTexts(const DataGrid* grid, const QString& field) {
    const QAbstractItemModel* model = grid->model();
    const int at = column(model, field);
    QStringList texts;
    // A missing column gives at = -1, which ends the loop at once and returns an empty list. A
    // comparison with expected rows then fails, instead of the model being asked for column -1.
    for (int row = 0; at >= 0 && row < model->rowCount(); ++row)
        texts << model->index(row, at).data().toString();
    return texts;
}

// Takes its own copy, so the caller's list keeps its order. It is used where a statement has no
// order by and the server may return the rows in any order.
QStringList sorted(QStringList texts) {
    texts.sort();
    return texts;
}

// Eleven values in the order of the hero table's columns. The key of Готем is looked up by name,
// so this hero would match the statements of Form4's first, second and fourth grids if they were
// read again.
const QString newHero = QStringLiteral("INSERT INTO hero VALUES(gen_id(n_hero,1),'Новиков Олег','Комета','01.02.1990',"
                                       "(select key_mesto from mesto where mesto='Готем'),1,1,'05.06.1995',1,'','')");

} // namespace

void TestQueryWindows::init() {
    m_app = std::make_unique<AppFixture>();
    m_app->showMainWindow();
}

void TestQueryWindows::cleanup() {
    m_app.reset();
}

// A failed check in here ends only this helper and marks the test as failed; the caller goes on.
// Waiting for activation matters because the windows read their queries when they become active.
void TestQueryWindows::show(QPushButton* launcher, QDialog* window) {
    launcher->click();
    QVERIFY(window->isVisible());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// No commit is called here; what follows reads through IBTransaction1, in single and texts as well
// as in the windows' queries.
void TestQueryWindows::run(const QString& statement) {
    DataModule2->IBQuery6->setSql(statement);
    DataModule2->IBQuery6->execSql();
}

QVariant TestQueryWindows::single(const QString& select) {
    Query query(DataModule2->IBTransaction1);
    query.setSql(select);
    query.open();
    return query.value(0, 0);
}

QStringList TestQueryWindows::texts(const QString& select) {
    Query query(DataModule2->IBTransaction1);
    query.setSql(select);
    query.open();
    query.fetchAll();
    QStringList texts;
    for (int row = 0; row < query.rowCount(); ++row)
        texts << query.displayText(row, 0);
    return texts;
}

void TestQueryWindows::windowsHoldTheirControls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    // Names each data row after its window and control, as in Form4.DBGrid1, so a failure shows
    // which one is out of place. The rectangle is x, y, width and height relative to the control's
    // parent.
    const auto row = [](const char* window, const char* control, QRect geometry) {
        QTest::addRow("%s.%s", window, control)
            << QString::fromLatin1(window) << QString::fromLatin1(control) << geometry;
    };
    row("Form4", "DBGrid1", {40, 8, 320, 120});
    row("Form4", "Edit1", {496, 16, 305, 21});
    row("Form4", "DBGrid2", {42, 157, 320, 120});
    // Wide enough for the whole of its statement in the window's font; nothing lies to its right.
    row("Form4", "Edit2", {16, 288, 429, 21});
    row("Form4", "DBGrid3", {472, 156, 320, 120});
    row("Form4", "Edit3", {448, 312, 361, 21});
    row("Form4", "DBGrid4", {40, 368, 320, 120});
    row("Form4", "Edit4", {16, 504, 417, 21});
    row("Form4", "DBGrid5", {475, 360, 320, 120});
    row("Form4", "Edit5", {448, 544, 361, 21});
    row("Form5", "DBGrid1", {8, 8, 825, 113});
    row("Form5", "Edit1", {112, 128, 585, 21});
    row("Form5", "DBGrid2", {16, 216, 817, 105});
    row("Form5", "Edit2", {112, 336, 577, 21});
    row("Form5", "Button1", {320, 376, 75, 25});
    row("Form6", "DBGrid1", {40, 24, 785, 120});
    row("Form6", "Button1", {368, 208, 75, 25});
}

void TestQueryWindows::windowsHoldTheirControls() {
    QFETCH(QString, name);
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QWidget* window = form(name);
    QCOMPARE(window->objectName(), name);
    QCOMPARE(window->windowTitle(), name);
    QCOMPARE(window->pos(), QPoint(192, 112));
    auto* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QVERIFY(window->rect().contains(widget->geometry()));
}

void TestQueryWindows::controlsDoNotOverlap_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Form4") << "Form4";
    QTest::newRow("Form5") << "Form5";
    QTest::newRow("Form6") << "Form6";
}

void TestQueryWindows::controlsDoNotOverlap() {
    QFETCH(QString, window);
    // The controls stand on the window's page, which scrolls where the window is smaller.
    const QWidget* page = form(window)->findChild<QWidget*>(QStringLiteral("DBGrid1"))->parentWidget();
    // Direct children alone, because the inner parts of a grid have positions relative to the
    // grid, which cannot be compared with positions on the page.
    const QList<QWidget*> controls = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Without this an empty or single-item list would pass with nothing compared.
    QVERIFY(controls.size() >= 2);
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j)
            QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                     qPrintable(controls[i]->objectName() + " / " + controls[j]->objectName()));
    }
}

void TestQueryWindows::statementsAndTheirTexts_data() {
    QTest::addColumn<QString>("window");
    // Counts from 1, like the number at the end of the IBQuery, DBGrid and Edit names in the same
    // window, so the lists in the test are read at number - 1.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("statement");
    QTest::newRow("Form4 sorted") << "Form4" << 1 << "select * from hero order by NIC asc";
    QTest::newRow("Form4 from Gotham")
        << "Form4" << 2 << "Select a.* from hero a,mesto b where a.key_mesto=b.key_mesto and b.mesto='Готем'";
    QTest::newRow("Form4 below 5") << "Form4" << 3 << "select * from hero where key_hero<5";
    QTest::newRow("Form4 above 1") << "Form4" << 4 << "select * from hero where key_hero>1";
    QTest::newRow("Form4 between") << "Form4" << 5 << "select * from hero where key_hero between 2 and 5";
    QTest::newRow("Form5 h_date") << "Form5" << 1 << "select * from h_date";
    QTest::newRow("Form5 hr_date") << "Form5" << 2 << "select * from hr_date";
    QTest::newRow("Form6 audit") << "Form6" << 1 << "select * from audit";
}

// Each grid shows its own query on the one transaction; each statement box, where there is one,
// shows that query's statement greyed.
void TestQueryWindows::statementsAndTheirTexts() {
    QFETCH(QString, window);
    QFETCH(int, number);
    QFETCH(QString, statement);
    // Both lists must be filled in the same order, since one index picks from each.
    QList<Query*> queries;
    QList<DataSource*> sources;
    QWidget* owner = form(window);
    if (window == "Form4") {
        queries = {Form4->IBQuery1, Form4->IBQuery2, Form4->IBQuery3, Form4->IBQuery4, Form4->IBQuery5};
        sources = {Form4->DataSource1, Form4->DataSource2, Form4->DataSource3, Form4->DataSource4, Form4->DataSource5};
    } else if (window == "Form5") {
        queries = {Form5->IBQuery1, Form5->IBQuery2};
        sources = {Form5->DataSource1, Form5->DataSource2};
    } else {
        queries = {Form6->IBQuery1};
        sources = {Form6->DataSource1};
    }
    Query* query = queries.at(number - 1);
    QCOMPARE(query->sql(), statement);
    QCOMPARE(query->transaction(), DataModule2->IBTransaction1);
    QCOMPARE(query->parent(), owner);
    QCOMPARE(sources.at(number - 1)->dataSet(), query);
    auto* grid = owner->findChild<DataGrid*>(QStringLiteral("DBGrid%1").arg(number));
    QVERIFY(grid);
    QCOMPARE(grid->dataSource(), sources.at(number - 1));

    auto* edit = owner->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(number));
    if (window == "Form6") {
        // The audit window has no statement box, so the remaining checks do not apply.
        QVERIFY(!edit);
        return;
    }
    QVERIFY(edit);
    QCOMPARE(edit->text(), statement);
    QVERIFY(!edit->isEnabled());
    // The whole statement is in sight, greyed yet clearly apart from its box.
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    // QLineEdit keeps two pixels free on each side of its text, inside the frame.
    const int lineEditMargin = 2;
    // For a frame one pixel wide, Form4's Edit2 of 429 leaves 429 - 2 * (1 + 2) = 423 pixels for
    // its statement.
    QVERIFY(edit->fontMetrics().horizontalAdvance(statement) <= edit->width() - 2 * (frame + lineEditMargin));
    const QPalette& palette = edit->palette();
    QVERIFY(palette.color(QPalette::Disabled, QPalette::Base).lightness() -
                palette.color(QPalette::Disabled, QPalette::Text).lightness() >=
            90);
}

void TestQueryWindows::queriesWaitForTheFirstShowing() {
    // init has already shown the main window, so this also tells that starting the program opens
    // none of these queries.
    for (Query* query : {Form4->IBQuery1, Form4->IBQuery2, Form4->IBQuery3, Form4->IBQuery4, Form4->IBQuery5,
                         Form5->IBQuery1, Form5->IBQuery2, Form6->IBQuery1})
        QVERIFY(!query->isOpen());
    QVERIFY(!Form4->isVisible());
    QVERIFY(!Form5->isVisible());
    QVERIFY(!Form6->isVisible());
}

void TestQueryWindows::sampleGridsShowWhatTheirStatementsSelect() {
    show(Form1->ui.Button9, Form4);
    QCOMPARE(m_app->dialogs().texts(ScriptedDialogs::Kind::ShowModal), QStringList{"Form4"});
    for (Query* query : {Form4->IBQuery1, Form4->IBQuery2, Form4->IBQuery3, Form4->IBQuery4, Form4->IBQuery5})
        QVERIFY(query->isOpen());

    // The same order as the first grid's statement, so this one comparison covers order as well as
    // contents.
    const QStringList nicknames = texts("select nic from hero order by nic");
    // More than five heroes are needed so that the conditions on key_hero leave some rows out.
    QVERIFY(nicknames.size() > 5);
    QCOMPARE(Form4->ui.DBGrid1->model()->columnCount(), 11);
    QCOMPARE(columnTexts(Form4->ui.DBGrid1, "NIC"), nicknames);

    const QStringList gotham = columnTexts(Form4->ui.DBGrid2, "NIC");
    // The expected rows come from a join written differently from the grid's statement, and
    // neither orders its rows, so both sides are sorted.
    QCOMPARE(sorted(gotham), sorted(texts("select h.nic from hero h join mesto m on m.key_mesto = h.key_mesto "
                                          "where m.mesto = 'Готем'")));
    QVERIFY(gotham.contains(QStringLiteral("Бэтмен")));
    QVERIFY(!gotham.contains(QStringLiteral("Супермен")));

    QCOMPARE(sorted(columnTexts(Form4->ui.DBGrid3, "KEY_HERO")), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(Form4->ui.DBGrid4->model()->rowCount(), nicknames.size() - 1);
    QVERIFY(!columnTexts(Form4->ui.DBGrid4, "KEY_HERO").contains("1"));
    // between includes both ends, so 2 and 5 are in, whereas the third grid's key_hero<5 stops at
    // 4.
    QCOMPARE(sorted(columnTexts(Form4->ui.DBGrid5, "KEY_HERO")), (QStringList{"2", "3", "4", "5"}));
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).isEmpty());
}

// A hero added in the main window shows in none of the sample grids at the next showing: the
// queries stay open with the rows read at the first one.
void TestQueryWindows::sampleGridsKeepTheRowsOfTheFirstShowing() {
    show(Form1->ui.Button9, Form4);
    const QList<DataGrid*> grids{Form4->ui.DBGrid1, Form4->ui.DBGrid2, Form4->ui.DBGrid3, Form4->ui.DBGrid4,
                                 Form4->ui.DBGrid5};
    QList<QStringList> shown;
    for (DataGrid* grid : grids)
        shown << columnTexts(grid, "NIC");
    // These are the three queries whose conditions the new hero meets. Their spies would note a
    // close and a new opening that the row comparison alone might miss.
    QSignalSpy closed1(Form4->IBQuery1, &Query::closed);
    QSignalSpy closed2(Form4->IBQuery2, &Query::closed);
    QSignalSpy closed4(Form4->IBQuery4, &Query::closed);
    Form4->close();
    QVERIFY(!Form4->isVisible());

    run(newHero);
    // Makes sure the hero really is in the table; otherwise unchanged grids would tell nothing.
    QCOMPARE(single("select count(*) from hero where nic = 'Комета'").toInt(), 1);

    show(Form1->ui.Button9, Form4);
    for (int i = 0; i < grids.size(); ++i)
        QCOMPARE(columnTexts(grids[i], "NIC"), shown[i]);
    QVERIFY(!shown[0].contains(QStringLiteral("Комета")));
    QCOMPARE(closed1.count(), 0);
    QCOMPARE(closed2.count(), 0);
    QCOMPARE(closed4.count(), 0);
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).isEmpty());
}

void TestQueryWindows::dateWindowReadsOnlyHrDateAnew() {
    show(Form1->ui.Button10, Form5);
    QVERIFY(Form5->IBQuery1->isOpen());
    QVERIFY(Form5->IBQuery2->isOpen());
    const QStringList nicknames = sorted(texts("select nic from hero"));
    QCOMPARE(sorted(columnTexts(Form5->ui.DBGrid1, "NIC")), nicknames);
    QCOMPARE(sorted(columnTexts(Form5->ui.DBGrid2, "NIC")), nicknames);
    QVERIFY(column(Form5->ui.DBGrid1->model(), "DATA_R") >= 0);
    QVERIFY(column(Form5->ui.DBGrid2->model(), "VOZRAST") >= 0);
    Form5->ui.Button1->click();
    QVERIFY(!Form5->isVisible());

    run(newHero);
    // Both spies are set up after the first showing, so the openings it caused are not counted.
    QSignalSpy hDateClosed(Form5->IBQuery1, &Query::closed);
    QSignalSpy hrDateOpened(Form5->IBQuery2, &Query::opened);
    show(Form1->ui.Button10, Form5);

    QCOMPARE(hDateClosed.count(), 0);
    QVERIFY(hrDateOpened.count() >= 1);
    QCOMPARE(Form5->IBQuery2->sql(), QStringLiteral("select * from hr_date"));
    QCOMPARE(sorted(columnTexts(Form5->ui.DBGrid1, "NIC")), nicknames);
    const QStringList withNewHero = columnTexts(Form5->ui.DBGrid2, "NIC");
    QCOMPARE(withNewHero.size(), nicknames.size() + 1);
    QVERIFY(withNewHero.contains(QStringLiteral("Комета")));
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).isEmpty());
}

void TestQueryWindows::auditShowsARunStatementAndKeepsItsRows() {
    run(newHero);
    // gen_id counts up, so the highest key belongs to the hero just added.
    const QString key = single("select max(key_hero) from hero").toString();

    show(Form1->ui.Button11, Form6);
    QVERIFY(Form6->IBQuery1->isOpen());
    const DataGrid* grid = Form6->ui.DBGrid1;
    const QStringList keys = columnTexts(grid, "KEY_ZAPISI");
    // Searched from the end, since records of other tables may carry the same key number and the
    // new entry is expected last.
    const int row = keys.lastIndexOf(key);
    QVERIFY(row >= 0);
    const QAbstractItemModel* model = grid->model();
    QCOMPARE(model->index(row, column(model, "TABLICA")).data().toString(), QStringLiteral("hero"));
    QCOMPARE(model->index(row, column(model, "DEYSTVIE")).data().toString(), QStringLiteral("Добавление"));
    QCOMPARE(model->index(row, column(model, "POLZOVATEL")).data().toString(), QStringLiteral("SYSDBA"));
    // Compares the day alone, because the time the server wrote is not known here.
    QVERIFY(model->index(row, column(model, "VREMYA"))
                .data()
                .toString()
                .startsWith(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));
    // Kept for the second showing, where the grid must still have this many rows although the
    // audit table has one more.
    const int rows = model->rowCount();
    QCOMPARE(rows, single("select count(*) from audit").toInt());
    Form6->ui.Button1->click();
    QVERIFY(!Form6->isVisible());

    run(QStringLiteral("Delete from hero where KEY_HERO=") + key);
    // Deleting adds an audit entry of its own, so a fresh reading would show rows + 1.
    QCOMPARE(single("select count(*) from audit").toInt(), rows + 1);
    show(Form1->ui.Button11, Form6);
    QCOMPARE(model->rowCount(), rows);
    QVERIFY(!columnTexts(grid, "DEYSTVIE").contains(QStringLiteral("Удаление")));
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).isEmpty());
}

void TestQueryWindows::exitButtonClosesTheWindow_data() {
    QTest::addColumn<int>("launcher");
    QTest::newRow("Form5") << 10;
    QTest::newRow("Form6") << 11;
}

void TestQueryWindows::exitButtonClosesTheWindow() {
    QFETCH(int, launcher);
    // The launcher's number picks the window: 10 opens Form5 and 11 opens Form6. The casts give
    // both branches the common type QDialog.
    QDialog* window = launcher == 10 ? static_cast<QDialog*>(Form5) : static_cast<QDialog*>(Form6);
    auto* button = window->findChild<QPushButton*>(QStringLiteral("Button1"));
    // The letter after & is a Latin x, which is what lets Alt with Qt::Key_X press the button
    // below.
    QCOMPARE(button->text(), QStringLiteral("Вы&xод"));
    show(Form1->findChild<QPushButton*>(QStringLiteral("Button%1").arg(launcher)), window);

    // The accelerator clicks the button the way a mouse click does, after a short press animation.
    QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(Form1->isVisible());
    QVERIFY(m_app->dialogs().texts(ScriptedDialogs::Kind::Error).isEmpty());
}

// The error ends the activation: the queries after the failing one stay closed until the next.
void TestQueryWindows::failedQueryIsReportedAndLaterOnesStayClosed() {
    // Only the view of the first query goes. hr_date is still there, so the second query staying
    // closed shows that the error stopped the sequence.
    run(QStringLiteral("drop view h_date"));
    show(Form1->ui.Button10, Form5);

    const QStringList errors = m_app->dialogs().texts(ScriptedDialogs::Kind::Error);
    QVERIFY(!errors.isEmpty());
    QVERIFY2(errors.first().contains(QStringLiteral("H_DATE"), Qt::CaseInsensitive), qPrintable(errors.first()));
    QVERIFY(!Form5->IBQuery1->isOpen());
    QVERIFY(!Form5->IBQuery2->isOpen());
    QCOMPARE(Form5->ui.DBGrid2->model()->rowCount(), 0);
}

QTEST_MAIN(TestQueryWindows)
#include "tst_querywindows.moc"
