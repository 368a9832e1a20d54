#include "unit4.h"

#include "ActivationHook.h"
#include "DataSource.h"
#include "DisabledText.h"
#include "Query.h"
#include "WindowContent.h"
#include "WindowPlacement.h"
#include "unit2.h"

TForm4* Form4 = nullptr;

namespace {

// A query of this window on the data module's one transaction, shown by `grid`.
Query* makeQuery(QObject* owner, const QString& sql, DataSource*& source, DataGrid* grid) {
    auto* query = new Query(DataModule2->IBTransaction1, owner);
    query->setSql(sql);
    source = new DataSource(owner);
    source->setDataSet(query);
    grid->setDataSource(source);
    grid->setAccessibleName(sql);
    return query;
}

} // namespace

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    DisabledText::makeReadable(this);
    IBQuery1 = makeQuery(this, QStringLiteral("select * from hero order by NIC asc"), DataSource1, ui.DBGrid1);
    IBQuery2 = makeQuery(
        this, QStringLiteral("Select a.* from hero a,mesto b where a.key_mesto=b.key_mesto and b.mesto='Готем'"),
        DataSource2, ui.DBGrid2);
    IBQuery3 = makeQuery(this, QStringLiteral("select * from hero where key_hero<5"), DataSource3, ui.DBGrid3);
    IBQuery4 = makeQuery(this, QStringLiteral("select * from hero where key_hero>1"), DataSource4, ui.DBGrid4);
    IBQuery5 =
        makeQuery(this, QStringLiteral("select * from hero where key_hero between 2 and 5"), DataSource5, ui.DBGrid5);
    ActivationHook::install(this, [this] { FormActivate(this); });
    // Three bands of grids, two columns in the lower two: each grid takes its share of the extra room,
    // and each statement box moves and widens with its grid.
    const double third = 1.0 / 3;
    WindowContent::install(this, {{ui.DBGrid1, 0, 0, 0.5, third},
                                  {ui.Edit1, 0.5, 0, 0.5, 0},
                                  {ui.DBGrid2, 0, third, 0.5, third},
                                  {ui.Edit2, 0, 2 * third, 0.5, 0},
                                  {ui.DBGrid3, 0.5, third, 0.5, third},
                                  {ui.Edit3, 0.5, 2 * third, 0.5, 0},
                                  {ui.DBGrid4, 0, 2 * third, 0.5, third},
                                  {ui.Edit4, 0, 1, 0.5, 0},
                                  {ui.DBGrid5, 0.5, 2 * third, 0.5, third},
                                  {ui.Edit5, 0.5, 1, 0.5, 0}});
    WindowPlacement::install(this, QPoint(192, 112));
}

// Opening an open query does nothing, so the grids keep the rows read at the first showing.
void TForm4::FormActivate(QObject*) {
    IBQuery1->open();
    IBQuery2->open();
    IBQuery3->open();
    IBQuery4->open();
    IBQuery5->open();
}
