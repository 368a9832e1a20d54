#pragma once

#include "ui_LoginDialog.h"

#include <QDialog>

// "Database Login": the database name, an editable user name and a password that echoes '*'.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(const QString& databaseName, const QString& userName, QWidget* parent = nullptr);

    QString userName() const { return ui.UserName->text(); }
    QString password() const { return ui.Password->text(); }

    Ui::LoginDialog ui;
};
