#include "unit3.h"

TForm3* Form3 = nullptr;

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    move(238, 177);
}
