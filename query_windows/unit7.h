#pragma once

#include "ui_unit7.h"

#include <QDialog>

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    Ui::TForm7 ui;
};

extern TForm7* Form7;
