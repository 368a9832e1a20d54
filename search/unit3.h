#pragma once

#include "ui_unit3.h"

#include <QDialog>

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    Ui::TForm3 ui;
};

extern TForm3* Form3;
