#pragma once

#include "ui_unit5.h"

#include <QDialog>

class Query;
class DataSource;

// The two date views of the heroes, each grid above the text of its statement.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    Ui::TForm5 ui;

    Query* IBQuery1;
    Query* IBQuery2;
    DataSource* DataSource1;
    DataSource* DataSource2;

    void FormActivate(QObject* sender);
    void Button1Click(QObject* sender);
};

extern TForm5* Form5;
