#pragma once

#include "CatalogueTables.h"
#include "ConnectionSettings.h"
#include "DataModuleHost.h"

#include <QList>
#include <QObject>
#include <array>
#include <memory>
#include <utility>

class Connection;
class Transaction;
class Query;
class DataSource;

// The data module: the one connection, the one transaction, the shared queries and their data
// sources. Every window reaches them through the one instance, DataModule2.
class TDataModule2 : public QObject {
    Q_OBJECT
public:
    static constexpr int tableCount = CatalogueTables::count;

    TDataModule2(const ConnectionSettings& settings, std::unique_ptr<DataModuleHost> host, QObject* parent = nullptr);
    ~TDataModule2() override;

    // The query and data source of a table index (0 hero to 4 alias).
    Query* tableQuery(int table) const;
    DataSource* tableSource(int table) const;
    // The name lists of the reference tables (CatalogueTables::references()' order), which the panel's
    // pickers list.
    std::array<Query*, CatalogueTables::referenceCount> nameLists() const;
    DataSource* nameListSource(int reference) const;

    // The data source that the main window's grid shows, which the search window searches; none before
    // a table has been chosen.
    void setShownSource(DataSource* source) { m_shownSource = source; }
    DataSource* shownSource() const { return m_shownSource; }

    // A query with `sql` on the one transaction and the data source that shows it, both owned by `owner`.
    std::pair<Query*, DataSource*> addQuery(QObject* owner, const QString& sql) const;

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
    std::unique_ptr<DataModuleHost> m_host;

    // The query and data source members, by number: IBQuery1 and DataSource1 first.
    struct Component {
        Query* TDataModule2::*query;
        DataSource* TDataModule2::*source;
    };
    static const std::array<Component, 11>& components();
    // Queries 1 to 5 show the tables, 6 runs the statement box, 7 to 10 list the reference tables'
    // names and 11 reads single values.
    static constexpr int firstNameList = 7;
    // The stored text of query `number`: a table's rows, a reference's names, or nothing (set at run time).
    static QString storedSql(int number);

    QList<Query*> m_openWhenLost;
    DataSource* m_shownSource = nullptr;
};

extern TDataModule2* DataModule2;
