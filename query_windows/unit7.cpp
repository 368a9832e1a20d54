#include "unit7.h"

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    move(192, 112);
}
