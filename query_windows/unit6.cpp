#include "unit6.h"

#include "ActivationHook.h"
#include "HandlerGuard.h"
#include "Query.h"
#include "WindowContent.h"
#include "WindowPlacement.h"
#include "unit2.h"

#include <tuple>

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    std::tie(IBQuery1, DataSource1) = DataModule2->addQuery(this, QStringLiteral("select * from audit"));
    ui.DBGrid1->setDataSource(DataSource1);

    connect(ui.Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(ui.Button1); }));
    ActivationHook::install(this, [this] { FormActivate(this); });
    ui.DBGrid1->setAccessibleName(IBQuery1->sql());
    // The caption's accelerator letter is a Latin x; the name is the Russian word.
    ui.Button1->setAccessibleName(QStringLiteral("Выход"));
    // The grid takes the extra room; the button stays below its middle.
    WindowContent::install(this, {{ui.DBGrid1, 0, 0, 1, 1}, {ui.Button1, 0.5, 1, 0, 0}});
    WindowPlacement::install(this, QPoint(192, 112));
}

// Read at the first showing only: later changes show at the next start of the program.
void TForm6::FormActivate(QObject*) {
    IBQuery1->open();
}

void TForm6::Button1Click(QObject*) {
    close();
}
