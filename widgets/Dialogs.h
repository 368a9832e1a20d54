#pragma once

#include "Connection.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class LongRead;
class QPrinter;
class QWidget;

// The one way to every modal interaction. The program runs on the real Qt dialogs (QtDialogs or the
// program's subclass of it); tests install a scripted implementation that records what was asked
// and answers from a queue, so that no test ever waits on a real modal dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A plain message box: the text and an OK button.
    virtual void message(const QString& text) = 0;
    // A question of the information kind with Yes (the default) and No (also on Escape); true on Yes.
    virtual bool confirm(const QString& text) = 0;
    // The default error report: caption the application's display name, an error icon, an OK button.
    // The text is shown as given; reportErrorText() (HandlerGuard.h) makes it from an error.
    virtual void error(const QString& text) = 0;
    // A file-open dialog. `filter` takes "description|pattern" pairs, e.g. "*.bmp|*.bmp"; the dialog
    // starts in `startFolder`, or in the working folder when that is empty.
    // Returns the chosen full path (the file need not exist), or nothing when cancelled.
    virtual std::optional<QString> openFile(const QString& filter, const QString& startFolder) = 0;
    // A file-save dialog with the same filter form, offering `suggestedName` (a name or a full path).
    // Returns the chosen full path, or nothing when cancelled; the dialog asks before replacing a file.
    virtual std::optional<QString> saveFile(const QString& filter, const QString& suggestedName) = 0;
    // A print preview of what `paint` paints on `printer`, from which the user prints; the printer's
    // document name is the preview's subject.
    virtual void printPreview(QPrinter& printer, const std::function<void(QPrinter& printer)>& paint) = 0;
    // Whether the login dialog can offer to remember the password (a secret store runs), and whether one
    // is remembered.
    enum class PasswordMemory { Unavailable, NotRemembered, Remembered };
    // The database login dialog; nothing when cancelled.
    virtual std::optional<Connection::LoginAnswer> login(const QString& databaseName, const QString& userName,
                                                         PasswordMemory memory) = 0;
    // Shows a secondary window modally and returns when it is closed.
    virtual void showModal(QWidget* window) = 0;
    // Runs a read that may take long, a slice at a time, and returns when it is done (true) or
    // cancelled (false). Between slices the event loop runs: the windows repaint but take no input;
    // after a short moment a progress dialog shows the rows read and offers to cancel.
    virtual bool longRead(LongRead& read) = 0;

    // The installed dialogs; QtDialogs when none has been installed.
    static Dialogs& instance();
    // Installs `dialogs` and hands back the ones installed before (empty when that was the default).
    static std::unique_ptr<Dialogs> install(std::unique_ptr<Dialogs> dialogs);
};
