#pragma once

#include "ui_unit6.h"

#include <QDialog>

class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    Ui::TForm6 ui;
};

extern TForm6* Form6;
