#pragma once

#include "Dialogs.h"

// The real dialogs: QMessageBox and QFileDialog, parented to the active window.
// The login dialog belongs to the program: it subclasses QtDialogs and overrides login(); here a
// login is answered as cancelled, so a connection without that subclass fails visibly.
class QtDialogs : public Dialogs {
public:
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    void error(const QString& text) override;
    std::optional<QString> openFile(const QString& filter) override;
    std::optional<Connection::LoginAnswer> login(const QString& databaseName, const QString& userName) override;
    // A QDialog runs its own exec(); any other window is made application-modal and waited for until hidden.
    void showModal(QWidget* window) override;

    // "*.bmp|*.bmp" (description|pattern pairs, patterns separated by ';') in Qt's form:
    // "*.bmp (*.bmp)", entries separated by ";;".
    static QString qtFileFilter(const QString& filter);
};
