#pragma once

#include "Dialogs.h"
#include "ui_LoginDialog.h"

#include <QDialog>

// "Database Login": the database name, an editable user name, a password that echoes '*', and whether
// the password is to be remembered in the desktop's secret store (ticked when one is remembered; not
// offered when no store runs).
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    LoginDialog(const QString& databaseName, const QString& userName,
                Dialogs::PasswordMemory memory = Dialogs::PasswordMemory::Unavailable, QWidget* parent = nullptr);

    QString userName() const { return ui.UserName->text(); }
    QString password() const { return ui.Password->text(); }
    bool rememberPassword() const { return ui.RememberPassword->isEnabled() && ui.RememberPassword->isChecked(); }

    Ui::LoginDialog ui;
};
