/*
 * Builds the data module's connection, transaction and numbered query/source pairs, and serves the
 * pairs by table or name-list index. Logins and messages go through the host, while a lost
 * connection passes through two signals: the first records which shared queries were open, the
 * second opens them again from the event loop. The order of creation matters throughout, because
 * it fixes both the order in which slots run and, reversed, the order of destruction.
 */
#include "unit2.h"

#include "Connection.h"
#include "DataSource.h"
#include "DatabaseError.h"
#include "DatabaseWait.h"
#include "Query.h"
#include "Transaction.h"

#include <QTimer>

// Neither the constructor nor the destructor assigns this pointer; keeping it in step with the
// module's life is left to the code that creates the module.
TDataModule2* DataModule2 = nullptr;

TDataModule2::TDataModule2(const ConnectionSettings& settings, std::unique_ptr<DataModuleHost> host, QObject* parent)
    : QObject(parent), m_host(std::move(host)) {
    setObjectName(QStringLiteral("DataModule2"));
    IBDatabase1 = new Connection(this);
    IBDatabase1->setObjectName(QStringLiteral("IBDatabase1"));
    IBDatabase1->setSettings(settings);
    IBDatabase1->setLoginPrompt([this](const QString& databaseName, const QString& userName) {
        // Named so that it lives until the lambda returns, and thus spans the whole time the host
        // waits for the user's answer.
        const DatabaseWait::Pause answering;
        return m_host->login(databaseName, userName);
    });
    connect(IBDatabase1, &Connection::loginAccepted, this, [this](const Connection::LoginAnswer& answer) {
        m_host->loginAccepted(IBDatabase1->settings().databaseName, answer);
    });
    // Said at once, whatever the action that attached: otherwise the user meets only refused permissions.
    connect(
        IBDatabase1, &Connection::roleNotInEffect, this, [this](const QString& configured, const QString& inEffect) {
            const DatabaseWait::Pause answering;
            // Firebird reports NONE when no role is in effect, so that value becomes "без роли";
            // any other name is quoted after "с ролью".
            m_host->message(
                QStringLiteral(
                    "Роль %1 из настроек не действует: соединение открыто %2. Роль не выдана пользователю или "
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
    connect(IBDatabase1, &Connection::restored, this, [this] {
        // With the module as context object, the call is dropped if the module is destroyed before
        // the event loop reaches it.
        QTimer::singleShot(0, this, [this] {
            // The timer calls this straight from the event loop, where no caller could catch an
            // exception, so errors end here and go to the host.
            try {
                reopenAfterLoss();
            } catch (const std::exception& error) {
                m_host->reportError(error);
            }
        });
    });

    // Index i is zero-based and the numbers start at one: i = 0 gives IBQuery1, DataSource1 and
    // storedSql(1), the hero table's list.
    for (std::size_t i = 0; i < components().size(); ++i) {
        const auto [query, source] = addQuery(this, storedSql(static_cast<int>(i) + 1));
        query->setObjectName(QStringLiteral("IBQuery%1").arg(i + 1));
        source->setObjectName(QStringLiteral("DataSource%1").arg(i + 1));
        this->*components()[i].query = query;
        this->*components()[i].source = source;
    }

    // The module connects as it loads. A failure here is dropped without a message: the connection
    // stays closed, and the next query that needs it asks for the login again and reports its error.
    try {
        // Comes last because opening may ask for the login and emit the signals connected above.
        IBDatabase1->open();
    } catch (const DatabaseError&) {
    }
}

// The list of children is copied first, since each deleted child removes itself from the real one.
// The host is a member, so it outlives this body and can still be called while the children go.
TDataModule2::~TDataModule2() {
    // The last created goes first: the queries, then the transaction (which commits), then the connection.
    const QList<QObject*> components = children();
    for (auto it = components.crbegin(); it != components.crend(); ++it)
        delete *it;
}

// The pair belongs to `owner` and lives as long as it does. The query runs in the shared
// transaction, which must therefore exist already.
std::pair<Query*, DataSource*> TDataModule2::addQuery(QObject* owner, const QString& sql) const {
    auto* query = new Query(IBTransaction1, owner);
    query->setSql(sql);
    auto* source = new DataSource(owner);
    source->setDataSet(query);
    return {query, source};
}

// The position is the contract: entry i holds the pair numbered i + 1, and the lookups below count
// on it. Member pointers are stored, not objects, so the constructor can fill the fields through
// the same table.
const std::array<TDataModule2::Component, 11>& TDataModule2::components() {
    static const std::array<Component, 11> all = {{
        {&TDataModule2::IBQuery1, &TDataModule2::DataSource1},
        {&TDataModule2::IBQuery2, &TDataModule2::DataSource2},
        {&TDataModule2::IBQuery3, &TDataModule2::DataSource3},
        {&TDataModule2::IBQuery4, &TDataModule2::DataSource4},
        {&TDataModule2::IBQuery5, &TDataModule2::DataSource5},
        {&TDataModule2::IBQuery6, &TDataModule2::DataSource6},
        {&TDataModule2::IBQuery7, &TDataModule2::DataSource7},
        {&TDataModule2::IBQuery8, &TDataModule2::DataSource8},
        {&TDataModule2::IBQuery9, &TDataModule2::DataSource9},
        {&TDataModule2::IBQuery10, &TDataModule2::DataSource10},
        {&TDataModule2::IBQuery11, &TDataModule2::DataSource11},
    }};
    return all;
}

// Takes the one-based query number. Table lists come first, then the name lists from firstNameList
// on: firstNameList + 2 gives reference 2, which is table 3. Other numbers get no text here.
QString TDataModule2::storedSql(int number) {
    if (const CatalogueTable* table = CatalogueTables::ofTable(number - 1))
        return QString::fromUtf8(table->listQuery);
    const int reference = number - firstNameList;
    if (reference >= 0 && reference < CatalogueTables::referenceCount)
        return QString::fromUtf8(CatalogueTables::references()[static_cast<std::size_t>(reference)].nameListQuery);
    return QString();
}

// Looks only at the table queries and name lists; tables come first, and reopening keeps that
// order.
QList<Query*> TDataModule2::openSharedQueries() const {
    QList<Query*> open;
    for (int table = 0; table < tableCount; ++table) {
        if (tableQuery(table)->isOpen())
            open.append(tableQuery(table));
    }
    for (Query* list : nameLists()) {
        if (list->isOpen())
            open.append(list);
    }
    return open;
}

void TDataModule2::reopenAfterLoss() {
    // The list is emptied before the first open, so if the connection is lost again during the
    // loop, the newly recorded list is not overwritten.
    const QList<Query*> queries = std::exchange(m_openWhenLost, {});
    for (Query* query : queries)
        query->open();
}

// An index outside the tables, such as -1 for no table chosen, gives nullptr, so callers must
// check the result.
Query* TDataModule2::tableQuery(int table) const {
    return table >= 0 && table < tableCount ? this->*components()[static_cast<std::size_t>(table)].query : nullptr;
}

DataSource* TDataModule2::tableSource(int table) const {
    return table >= 0 && table < tableCount ? this->*components()[static_cast<std::size_t>(table)].source : nullptr;
}

std::array<Query*, CatalogueTables::referenceCount> TDataModule2::nameLists() const {
    std::array<Query*, CatalogueTables::referenceCount> lists;
    // firstNameList is a one-based query number, hence the - 1 to reach its entry.
    for (std::size_t reference = 0; reference < lists.size(); ++reference)
        lists[reference] = this->*components()[firstNameList - 1 + reference].query;
    return lists;
}

// Unlike tableSource, this does no range check: `reference` must be from 0 to referenceCount - 1.
DataSource* TDataModule2::nameListSource(int reference) const {
    return this->*components()[static_cast<std::size_t>(firstNameList - 1 + reference)].source;
}
