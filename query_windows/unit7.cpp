#include "unit7.h"

#include "DisabledText.h"
#include "FormFont.h"
#include "HandlerGuard.h"
#include "SqlStatement.h"
#include "WindowContent.h"
#include "WindowPlacement.h"
#include "unit2.h"

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    DisabledText::makeReadable(this);
    // The heading is a size larger than the window's font.
    QFont heading = FormFont::font();
    heading.setPixelSize(13);
    ui.Label1->setFont(heading);
    for (QLabel* label : {ui.Label2, ui.Label3, ui.Label4})
        label->adjustSize();

    // Prepared at the first press and kept prepared; the nickname travels only as the parameter.
    IBSQL1 = new SqlStatement(DataModule2->IBTransaction1, this);
    IBSQL1->setSql(QStringLiteral("execute procedure AGE(:NIC)"));

    connect(ui.Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(ui.Button1); }));
    ui.Label3->setBuddy(ui.Edit2);
    ui.Label2->setBuddy(ui.Edit3);
    // Nothing here grows: the window only scrolls where it does not fit.
    WindowContent::install(this, {});
    WindowPlacement::install(this, QPoint(192, 112));
}

void TForm7::Button1Click(QObject*) {
    IBSQL1->setParam(QStringLiteral("NIC"), ui.Edit2->text());
    IBSQL1->execute();
    ui.Edit3->setText(QString::number(IBSQL1->fieldAsInteger(QStringLiteral("RESULT"))));
}
