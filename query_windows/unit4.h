#pragma once

#include "ui_unit4.h"

#include <QDialog>

class Query;
class DataSource;

// Sample queries that sort and filter the heroes, each grid beside the text of its statement.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    Ui::TForm4 ui;

    Query* IBQuery1;
    Query* IBQuery2;
    Query* IBQuery3;
    Query* IBQuery4;
    Query* IBQuery5;
    DataSource* DataSource1;
    DataSource* DataSource2;
    DataSource* DataSource3;
    DataSource* DataSource4;
    DataSource* DataSource5;

    void FormActivate(QObject* sender);
};

extern TForm4* Form4;
