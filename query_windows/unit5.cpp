#include "unit5.h"

#include "ActivationHook.h"
#include "DisabledText.h"
#include "HandlerGuard.h"
#include "Query.h"
#include "WindowContent.h"
#include "WindowPlacement.h"
#include "unit2.h"

#include <tuple>

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    DisabledText::makeReadable(this);
    std::tie(IBQuery1, DataSource1) = DataModule2->addQuery(this, QStringLiteral("select * from h_date"));
    std::tie(IBQuery2, DataSource2) = DataModule2->addQuery(this, QStringLiteral("select * from hr_date"));
    ui.DBGrid1->setDataSource(DataSource1);
    ui.DBGrid2->setDataSource(DataSource2);

    connect(ui.Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(ui.Button1); }));
    ActivationHook::install(this, [this] { FormActivate(this); });
    ui.DBGrid1->setAccessibleName(IBQuery1->sql());
    ui.DBGrid2->setAccessibleName(IBQuery2->sql());
    // The caption's accelerator letter is a Latin x; the name is the Russian word.
    ui.Button1->setAccessibleName(QStringLiteral("Выход"));
    // Extra height goes half to each grid, extra width to both grids and statement boxes.
    WindowContent::install(this, {{ui.DBGrid1, 0, 0, 1, 0.5},
                                  {ui.Edit1, 0, 0.5, 1, 0},
                                  {ui.DBGrid2, 0, 0.5, 1, 0.5},
                                  {ui.Edit2, 0, 1, 1, 0},
                                  {ui.Button1, 0.5, 1, 0, 0}});
    WindowPlacement::install(this, QPoint(192, 112));
}

// h_date is read at the first activation only; hr_date, ages as of today, at every one.
void TForm5::FormActivate(QObject*) {
    IBQuery1->open();
    IBQuery2->close();
    // The text set anew is prepared anew, so a view redefined meanwhile is read as it now stands.
    IBQuery2->setSql(QStringLiteral("select * from hr_date"));
    IBQuery2->open();
}

void TForm5::Button1Click(QObject*) {
    close();
}
