#pragma once

#include "ui_unit6.h"

#include <QDialog>

class Query;
class DataSource;

// The audit of every change to the catalogue tables.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    Ui::TForm6 ui;

    Query* IBQuery1;
    DataSource* DataSource1;

    void FormActivate(QObject* sender);
    void Button1Click(QObject* sender);
};

extern TForm6* Form6;
