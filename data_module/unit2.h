#pragma once

#include "ConnectionSettings.h"
#include "DatabaseFeedback.h"

#include <QList>
#include <QObject>

class Connection;
class Transaction;
class Query;
class DataSource;

// The data module: the one connection, the one transaction, the shared queries and their data
// sources. Every window reaches them through the one instance, DataModule2.
class TDataModule2 : public QObject {
    Q_OBJECT
public:
    static constexpr int tableCount = 5;

    explicit TDataModule2(const ConnectionSettings& settings, QObject* parent = nullptr);
    ~TDataModule2() override;

    // The query and data source of a table index (0 hero to 4 alias).
    Query* tableQuery(int table) const;
    DataSource* tableSource(int table) const;

    Connection* IBDatabase1;
    Transaction* IBTransaction1;
    Query* IBQuery1;
    Query* IBQuery2;
    Query* IBQuery3;
    Query* IBQuery4;
    Query* IBQuery5;
    Query* IBQuery6;
    Query* IBQuery7;
    Query* IBQuery8;
    Query* IBQuery9;
    Query* IBQuery10;
    Query* IBQuery11;
    DataSource* DataSource1;
    DataSource* DataSource2;
    DataSource* DataSource3;
    DataSource* DataSource4;
    DataSource* DataSource5;
    DataSource* DataSource6;
    DataSource* DataSource7;
    DataSource* DataSource8;
    DataSource* DataSource9;
    DataSource* DataSource10;
    DataSource* DataSource11;

private:
    // The table queries and name lists that are open; a lost connection closes them, and they are
    // opened again once it is back.
    QList<Query*> openSharedQueries() const;
    void reopenAfterLoss();
    DatabaseFeedback m_feedback;

    Query* makeQuery(const char* name, const QString& sql);
    DataSource* makeSource(const char* name, Query* dataSet);

    QList<Query*> m_openWhenLost;
};

extern TDataModule2* DataModule2;
