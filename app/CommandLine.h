#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's command line, read with QCommandLineParser: --help, --version, --start-check, and
// --export and --print, which write a table to a file without starting the windows.
class CommandLine {
public:
    // A table to write out instead of starting the windows (TableOutput).
    struct TableRequest {
        bool print = false;
        QString table;
        QString file;
    };

    // Reads the command line before the QApplication exists, which needs a display, so that this works
    // without one: answers --help and --version, and refuses arguments that are not understood (the
    // message on standard error); gives the exit status, or nothing when the program is to start.
    // Qt's own options (-platform, -style...) are left to the QApplication; --help-all, which lists
    // them, is answered once it exists. A table to write out is handed back in `request` (when given).
    static std::optional<int> answerBeforeStart(int argc, char* argv[], std::optional<TableRequest>* request = nullptr);

    // Reads the arguments that the QApplication has left after taking its own out.
    explicit CommandLine(const QStringList& arguments);

    // Why the arguments were not understood (an unknown option, an argument where none is taken); empty
    // when they were.
    const QString& error() const { return m_error; }
    // Start as usual, then close the main window as soon as it is shown; see StartCheck.
    bool startCheck() const { return m_startCheck; }

private:
    QString m_error;
    bool m_startCheck = false;
};
