#pragma once

#include <QObject>
#include <QVariant>
#include <memory>

class Transaction;
class PreparedStatement;

// One statement run for its output values (a procedure call): prepared at first use and kept
// prepared; parameters are bound by name, never joined into the text.
class SqlStatement : public QObject {
    Q_OBJECT
public:
    explicit SqlStatement(Transaction* transaction, QObject* parent = nullptr);
    ~SqlStatement() override;

    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    void setParam(const QString& name, const QVariant& value);
    void execute();

    // Output field by name after execute(); null reads as 0.
    qint64 fieldAsInteger(const QString& name) const;
    QVariant field(const QString& name) const;

private:
    void prepare();

    Transaction* m_transaction;
    QString m_sql;
    QVariantMap m_params;
    std::unique_ptr<PreparedStatement> m_statement;
    QVariantMap m_output;
};
