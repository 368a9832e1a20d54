#include "CatalogueCheck.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "Query.h"
#include "Transaction.h"

#include <QStringList>
#include <ibase.h>

namespace {

// What the windows read: the five tables, the two date views, the audit table and the age procedure.
const QStringList relations{"HERO", "MESTO", "SPOSOBNOST", "VSELENNAY", "ALIAS", "H_DATE", "HR_DATE", "AUDIT"};
const QString procedure = QStringLiteral("AGE");

// Errors of the file's content, not of reaching it: a file that opens but is no database, or is
// shorter than its own header says (empty, cut short), which the engine reports as a read error.
bool isNoDatabase(const DatabaseError& error) {
    for (const qint64 code : {isc_bad_db_format, isc_wrong_ods, isc_db_corrupt, isc_io_read_err, isc_badpage,
                              isc_bad_checksum, isc_page_type_err})
        if (error.hasCode(code))
            return true;
    return error.hasCode(isc_io_error) && error.hasCode(isc_random) && !error.hasCode(isc_io_open_err);
}

QStringList missingObjects(Transaction& transaction) {
    Query present(&transaction);
    present.setSql(QStringLiteral("select trim(rdb$relation_name) from rdb$relations union all "
                                  "select trim(rdb$procedure_name) from rdb$procedures"));
    present.open();
    present.fetchAll();
    QStringList found;
    for (int row = 0; row < present.rowCount(); ++row)
        found << present.displayText(row, 0);
    QStringList missing;
    for (const QString& name : relations + QStringList{procedure})
        if (!found.contains(name))
            missing << name.toLower();
    return missing;
}

} // namespace

QString CatalogueCheck::problem(const ConnectionSettings& settings) {
    ConnectionSettings checking = settings;
    checking.loginPrompt = false;
    // The roles come with the schema, which is what is in question.
    checking.role.clear();
    Connection connection;
    connection.setSettings(checking);
    try {
        connection.open();
        Transaction transaction(&connection);
        const QStringList missing = missingObjects(transaction);
        transaction.commit();
        if (!missing.isEmpty())
            return QStringLiteral("в нём нет таблиц и процедуры каталога (%1).")
                .arg(missing.join(QStringLiteral(", ")));
        return QString();
    } catch (const DatabaseError& error) {
        // The connection's errors come with their Russian sentence.
        return isNoDatabase(error) ? error.text() : QString();
    }
}
