#include "unit6.h"

#include "ActivationHook.h"
#include "HandlerGuard.h"
#include "Query.h"
#include "unit2.h"

#include <tuple>

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    move(192, 112);
    std::tie(IBQuery1, DataSource1) = DataModule2->addQuery(this, QStringLiteral("select * from audit"), ui.DBGrid1);

    connect(ui.Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(ui.Button1); }));
    ActivationHook::install(this, [this] { FormActivate(this); });
}

// Read at the first showing only: later changes show at the next start of the program.
void TForm6::FormActivate(QObject*) {
    IBQuery1->open();
}

void TForm6::Button1Click(QObject*) {
    close();
}
