#include "unit4.h"

#include "ActivationHook.h"
#include "DisabledText.h"
#include "Query.h"
#include "unit2.h"

#include <tuple>

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    move(192, 112);
    DisabledText::makeReadable(this);
    std::tie(IBQuery1, DataSource1) =
        DataModule2->addQuery(this, QStringLiteral("select * from hero order by NIC asc"), ui.DBGrid1);
    std::tie(IBQuery2, DataSource2) = DataModule2->addQuery(
        this, QStringLiteral("Select a.* from hero a,mesto b where a.key_mesto=b.key_mesto and b.mesto='Готем'"),
        ui.DBGrid2);
    std::tie(IBQuery3, DataSource3) =
        DataModule2->addQuery(this, QStringLiteral("select * from hero where key_hero<5"), ui.DBGrid3);
    std::tie(IBQuery4, DataSource4) =
        DataModule2->addQuery(this, QStringLiteral("select * from hero where key_hero>1"), ui.DBGrid4);
    std::tie(IBQuery5, DataSource5) =
        DataModule2->addQuery(this, QStringLiteral("select * from hero where key_hero between 2 and 5"), ui.DBGrid5);
    ActivationHook::install(this, [this] { FormActivate(this); });
}

// Opening an open query does nothing, so the grids keep the rows read at the first showing.
void TForm4::FormActivate(QObject*) {
    IBQuery1->open();
    IBQuery2->open();
    IBQuery3->open();
    IBQuery4->open();
    IBQuery5->open();
}
