#include "unit4.h"

TForm4* Form4 = nullptr;

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    move(192, 112);
}
