#pragma once

#include "Dialogs.h"

#include <chrono>

// The real dialogs: QMessageBox and Qt's own QFileDialog (in the program's language whatever the
// desktop), parented to the active window.
// The login dialog belongs to the program: it subclasses QtDialogs and overrides login(); here a
// login is answered as cancelled, so a connection without that subclass fails visibly.
class QtDialogs : public Dialogs {
public:
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    void error(const QString& text) override;
    std::optional<QString> openFile(const QString& filter, const QString& startFolder) override;
    std::optional<QString> saveFile(const QString& filter, const QString& suggestedName) override;
    void printPreview(QPrinter& printer, const std::function<void(QPrinter& printer)>& paint) override;
    std::optional<Connection::LoginAnswer> login(const QString& databaseName, const QString& userName,
                                                 PasswordMemory memory) override;
    // A QDialog runs its own exec(); any other window is made application-modal and waited for until hidden.
    void showModal(QWidget* window) override;
    // A QProgressDialog, window-modal over the active window, with the rows read and a cancel button.
    bool longRead(LongRead& read) override;

    // How long a read runs before its progress dialog shows.
    static constexpr std::chrono::milliseconds progressDelay{300};
    // A slice reads for the time that the event loop's turn after it took, this many times over, so
    // that reading, not repainting, takes the time; but never for longer than the windows can wait,
    // nor shorter than a first slice.
    static constexpr int sliceToTurn = 70;
    static constexpr std::chrono::milliseconds firstSlice{25};
    static constexpr std::chrono::milliseconds longestSlice{60};

    // "*.bmp|*.bmp" (description|pattern pairs, patterns separated by ';') in Qt's form:
    // "*.bmp (*.bmp)", entries separated by ";;".
    static QString qtFileFilter(const QString& filter);
};
