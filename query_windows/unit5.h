#pragma once

#include "ui_unit5.h"

#include <QDialog>

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    Ui::TForm5 ui;
};

extern TForm5* Form5;
