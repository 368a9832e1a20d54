/*
 * Fills the login form from its arguments and derives the remember box from the memory state; the
 * caller reads the answer from the widgets after the dialog closes.
 */
#include "LoginDialog.h"

#include "AsteriskEchoStyle.h"

LoginDialog::LoginDialog(const QString& databaseName, const QString& userName, Dialogs::PasswordMemory memory,
                         QWidget* parent)
    : QDialog(parent) {
    ui.setupUi(this);
    ui.DatabaseName->setText(databaseName);
    ui.UserName->setText(userName);
    ui.RememberPassword->setChecked(memory == Dialogs::PasswordMemory::Remembered);
    // Disabling the box also makes rememberPassword() return false, so a login without a store
    // never asks for the password to be kept.
    if (memory == Dialogs::PasswordMemory::Unavailable) {
        ui.RememberPassword->setEnabled(false);
        ui.RememberPassword->setToolTip(
            QStringLiteral("Хранилище паролей не запущено: введённый пароль действует до конца работы программы."));
    }
    AsteriskEchoStyle::apply(ui.Password);
    (userName.isEmpty() ? ui.UserName : ui.Password)->setFocus();
    connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
