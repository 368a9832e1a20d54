#include "unit6.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    move(192, 112);
}
