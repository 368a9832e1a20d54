/*
 * Fills the login form and puts the focus on the first box still to be typed: the user name if it
 * is empty, otherwise the password.
 */
#include "LoginDialog.h"

#include "AsteriskEchoStyle.h"

LoginDialog::LoginDialog(const QString& databaseName, const QString& userName, QWidget* parent) : QDialog(parent) {
    ui.setupUi(this);
    ui.DatabaseName->setText(databaseName);
    ui.UserName->setText(userName);
    AsteriskEchoStyle::apply(ui.Password);
    (userName.isEmpty() ? ui.UserName : ui.Password)->setFocus();
    connect(ui.buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
