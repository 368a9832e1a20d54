#include "unit2.h"

#include "Connection.h"
#include "DataSource.h"
#include "DatabaseError.h"
#include "Dialogs.h"
#include "HandlerGuard.h"
#include "Query.h"
#include "Transaction.h"

#include <QTimer>

TDataModule2* DataModule2 = nullptr;

TDataModule2::TDataModule2(const ConnectionSettings& settings, QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("DataModule2"));
    IBDatabase1 = new Connection(this);
    IBDatabase1->setObjectName(QStringLiteral("IBDatabase1"));
    IBDatabase1->setSettings(settings);
    IBDatabase1->setLoginPrompt([](const QString& databaseName, const QString& userName) {
        const DatabaseWait::Pause answering;
        return Dialogs::instance().login(databaseName, userName);
    });
    // Said at once, whatever the action that attached: otherwise the user meets only refused permissions.
    connect(IBDatabase1, &Connection::roleNotInEffect, this, [](const QString& configured, const QString& inEffect) {
        const DatabaseWait::Pause answering;
        Dialogs::instance().message(
            QStringLiteral("Роль %1 из настроек не действует: соединение открыто %2. Роль не выдана пользователю или "
                           "её нет в базе данных; действуют только права самого пользователя.")
                .arg(configured, inEffect == QLatin1String("NONE") ? QStringLiteral("без роли")
                                                                   : QStringLiteral("с ролью %1").arg(inEffect)));
    });
    IBTransaction1 = new Transaction(IBDatabase1, this);
    IBTransaction1->setObjectName(QStringLiteral("IBTransaction1"));
    // Connected before the queries exist, so that this runs before they close themselves on the same
    // signal: Qt calls the slots of a signal in the order they were connected.
    connect(IBDatabase1, &Connection::lost, this, [this] { m_openWhenLost = openSharedQueries(); });
    // After the action that attached again is over, so that none of its steps is entered twice.
    connect(IBDatabase1, &Connection::restored, this,
            [this] { QTimer::singleShot(0, this, guarded([this] { reopenAfterLoss(); })); });

    IBQuery1 = makeQuery("IBQuery1", QStringLiteral("select * from hero "));
    IBQuery2 = makeQuery("IBQuery2", QStringLiteral("select * from mesto"));
    IBQuery3 = makeQuery("IBQuery3", QStringLiteral("select * from sposobnost"));
    IBQuery4 = makeQuery("IBQuery4", QStringLiteral("select * from vselennay"));
    IBQuery5 = makeQuery("IBQuery5", QStringLiteral("select * from alias"));
    IBQuery6 = makeQuery("IBQuery6", QString());
    IBQuery7 = makeQuery("IBQuery7", QStringLiteral("Select mesto from mesto"));
    IBQuery8 = makeQuery("IBQuery8", QStringLiteral("select sposobnost from sposobnost"));
    IBQuery9 = makeQuery("IBQuery9", QStringLiteral("select vselennay from vselennay"));
    IBQuery10 = makeQuery("IBQuery10", QStringLiteral("select alias from alias"));
    IBQuery11 = makeQuery("IBQuery11", QString());
    DataSource1 = makeSource("DataSource1", IBQuery1);
    DataSource2 = makeSource("DataSource2", IBQuery2);
    DataSource3 = makeSource("DataSource3", IBQuery3);
    DataSource4 = makeSource("DataSource4", IBQuery4);
    DataSource5 = makeSource("DataSource5", IBQuery5);
    DataSource6 = makeSource("DataSource6", IBQuery6);
    DataSource7 = makeSource("DataSource7", IBQuery7);
    DataSource8 = makeSource("DataSource8", IBQuery8);
    DataSource9 = makeSource("DataSource9", IBQuery9);
    DataSource10 = makeSource("DataSource10", IBQuery10);
    DataSource11 = makeSource("DataSource11", IBQuery11);

    // The module connects as it loads. A failure here is dropped without a message: the connection
    // stays closed, and the next query that needs it asks for the login again and reports its error.
    try {
        IBDatabase1->open();
    } catch (const DatabaseError&) {
    }
}

TDataModule2::~TDataModule2() {
    // The last created goes first: the queries, then the transaction (which commits), then the connection.
    const QList<QObject*> components = children();
    for (auto it = components.crbegin(); it != components.crend(); ++it)
        delete *it;
}

QList<Query*> TDataModule2::openSharedQueries() const {
    QList<Query*> open;
    for (Query* query : {IBQuery1, IBQuery2, IBQuery3, IBQuery4, IBQuery5, IBQuery7, IBQuery8, IBQuery9, IBQuery10}) {
        if (query->isOpen())
            open.append(query);
    }
    return open;
}

void TDataModule2::reopenAfterLoss() {
    const QList<Query*> queries = std::exchange(m_openWhenLost, {});
    for (Query* query : queries)
        query->open();
}

Query* TDataModule2::makeQuery(const char* name, const QString& sql) {
    auto* query = new Query(IBTransaction1, this);
    query->setObjectName(QString::fromLatin1(name));
    query->setSql(sql);
    return query;
}

DataSource* TDataModule2::makeSource(const char* name, Query* dataSet) {
    auto* source = new DataSource(this);
    source->setObjectName(QString::fromLatin1(name));
    source->setDataSet(dataSet);
    return source;
}

Query* TDataModule2::tableQuery(int table) const {
    Query* const queries[tableCount] = {IBQuery1, IBQuery2, IBQuery3, IBQuery4, IBQuery5};
    return table >= 0 && table < tableCount ? queries[table] : nullptr;
}

DataSource* TDataModule2::tableSource(int table) const {
    DataSource* const sources[tableCount] = {DataSource1, DataSource2, DataSource3, DataSource4, DataSource5};
    return table >= 0 && table < tableCount ? sources[table] : nullptr;
}
