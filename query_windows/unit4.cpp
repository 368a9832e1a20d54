#include "unit4.h"

#include "ActivationHook.h"
#include "DisabledText.h"
#include "Query.h"
#include "WindowContent.h"
#include "WindowPlacement.h"
#include "unit2.h"

#include <tuple>

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    DisabledText::makeReadable(this);
    std::tie(IBQuery1, DataSource1) =
        DataModule2->addQuery(this, QStringLiteral("select * from hero order by NIC asc"));
    std::tie(IBQuery2, DataSource2) = DataModule2->addQuery(
        this, QStringLiteral("Select a.* from hero a,mesto b where a.key_mesto=b.key_mesto and b.mesto='Готем'"));
    std::tie(IBQuery3, DataSource3) =
        DataModule2->addQuery(this, QStringLiteral("select * from hero where key_hero<5"));
    std::tie(IBQuery4, DataSource4) =
        DataModule2->addQuery(this, QStringLiteral("select * from hero where key_hero>1"));
    std::tie(IBQuery5, DataSource5) =
        DataModule2->addQuery(this, QStringLiteral("select * from hero where key_hero between 2 and 5"));
    ui.DBGrid1->setDataSource(DataSource1);
    ui.DBGrid2->setDataSource(DataSource2);
    ui.DBGrid3->setDataSource(DataSource3);
    ui.DBGrid4->setDataSource(DataSource4);
    ui.DBGrid5->setDataSource(DataSource5);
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
