#include "unit5.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    move(192, 112);
}
