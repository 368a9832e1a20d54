#include "PanelRecord.h"

#include "Query.h"

PanelRecord::PanelRecord(QStringList fieldNames, QStringList values)
    : m_fieldNames(std::move(fieldNames)), m_values(std::move(values)) {}

PanelRecord PanelRecord::of(const Query& dataSet) {
    if (!dataSet.isOpen() || dataSet.currentRow() < 0)
        return {};
    QStringList names;
    QStringList values;
    for (int field = 0; field < dataSet.fieldCount(); ++field) {
        names << dataSet.fieldName(field);
        values << dataSet.currentText(field);
    }
    return {names, values};
}

std::optional<QString> PanelRecord::otherRecordWarning(const QString& statementKey, bool deleting) const {
    if (isEmpty() || statementKey.isEmpty() || statementKey == key())
        return std::nullopt;
    return QStringLiteral("Панель заполнена из записи с ключом %1, а запрос %2 запись с ключом %3.")
        .arg(key(), deleting ? QStringLiteral("удалит") : QStringLiteral("изменит"), statementKey);
}

QStringList PanelRecord::changedFields(const PanelRecord& stored) const {
    QStringList changed;
    for (qsizetype field = 0; field < m_fieldNames.size(); ++field) {
        const QString& name = m_fieldNames[field];
        if (!stored.m_fieldNames.contains(name, Qt::CaseInsensitive) || stored.valueOf(name) != m_values[field])
            changed << name;
    }
    return changed;
}

std::optional<QString> PanelRecord::changeWarning(const std::optional<PanelRecord>& stored) const {
    if (isEmpty())
        return std::nullopt;
    if (!stored)
        return QStringLiteral("Записи с ключом %1 больше нет в базе данных: её удалили после того, как панель была "
                              "заполнена.")
            .arg(key());
    const QStringList changed = changedFields(*stored);
    if (changed.isEmpty())
        return std::nullopt;
    return QStringLiteral("Запись с ключом %1 изменилась в базе данных после того, как панель была заполнена; "
                          "изменены поля: %2. Запрос запишет в них значения панели.")
        .arg(key(), changed.join(QStringLiteral(", ")));
}

QString PanelRecord::valueOf(const QString& fieldName) const {
    for (qsizetype field = 0; field < m_fieldNames.size(); ++field) {
        if (m_fieldNames[field].compare(fieldName, Qt::CaseInsensitive) == 0)
            return m_values.value(field);
    }
    return {};
}
