#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Query;

// The record that the edit panel was filled from in change and delete modes, every field as the grid
// showed it then. The statement takes the key of the record highlighted at the press and writes the
// panel's values back whole, so the builder warns when that is another record, or when the database
// holds the record otherwise by now (another user's change would be overwritten without a word).
class PanelRecord {
public:
    PanelRecord() = default;
    // The current record of `dataSet`; an empty record when it has none.
    static PanelRecord of(const Query& dataSet);
    // Field names and values by position, as a dataset gives them.
    PanelRecord(QStringList fieldNames, QStringList values);

    bool isEmpty() const { return key().isEmpty(); }
    // Position 0; empty without a record.
    QString key() const { return m_values.value(0); }
    const QStringList& fieldNames() const { return m_fieldNames; }

    // When the statement will change the record with `statementKey` and that is not this one: the
    // warning that names both keys. `deleting` says the statement deletes the record.
    std::optional<QString> otherRecordWarning(const QString& statementKey, bool deleting) const;
    // The fields whose value differs in `stored`, the record as the database holds it now, in this
    // record's order; a field missing from `stored` counts as changed.
    QStringList changedFields(const PanelRecord& stored) const;
    // The warning when the database holds this record otherwise by now (`stored` the record read anew,
    // nothing when it is gone); nothing when it is unchanged.
    std::optional<QString> changeWarning(const std::optional<PanelRecord>& stored) const;

private:
    QString valueOf(const QString& fieldName) const;

    QStringList m_fieldNames;
    QStringList m_values;
};
