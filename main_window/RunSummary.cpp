/*
 * Turns the server's row counts into one Russian sentence for the user, with numbers in the
 * default locale's format. An insert, update or delete reports its own count alone; another kind
 * of statement lists the counts that are not zero.
 */
#include "RunSummary.h"

#include <QLocale>
#include <QStringList>

QString RunSummary::text(const AffectedRecords& affected) {
    const QLocale locale;
    switch (affected.kind) {
    case AffectedRecords::Kind::Insert:
        return QStringLiteral("Добавлено записей: %1.").arg(locale.toString(affected.inserted));
    case AffectedRecords::Kind::Update:
        return QStringLiteral("Изменено записей: %1.").arg(locale.toString(affected.updated));
    case AffectedRecords::Kind::Delete:
        return QStringLiteral("Удалено записей: %1.").arg(locale.toString(affected.deleted));
    case AffectedRecords::Kind::Other:
        break;
    }
    // A procedure or a block may do any of the three.
    QStringList parts;
    // With 2 inserted, 0 updated and 1 deleted the text is "Запрос выполнен: добавлено записей: 2,
    // удалено записей: 1."; with three zeros it only says that the query has run.
    if (affected.inserted)
        parts << QStringLiteral("добавлено записей: %1").arg(locale.toString(affected.inserted));
    if (affected.updated)
        parts << QStringLiteral("изменено записей: %1").arg(locale.toString(affected.updated));
    if (affected.deleted)
        parts << QStringLiteral("удалено записей: %1").arg(locale.toString(affected.deleted));
    if (parts.isEmpty())
        return QStringLiteral("Запрос выполнен.");
    return QStringLiteral("Запрос выполнен: %1.").arg(parts.join(QStringLiteral(", ")));
}
