#pragma once

#include "ui_unit7.h"

#include <QDialog>

class SqlStatement;

// A hero's age by nickname, from the database's AGE procedure.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    Ui::TForm7 ui;

    SqlStatement* IBSQL1;

    void Button1Click(QObject* sender);
};

extern TForm7* Form7;
