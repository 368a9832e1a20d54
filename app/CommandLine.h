#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's command line, read with QCommandLineParser: --help, --version and --start-check.
class CommandLine {
public:
    // Reads the command line before the QApplication exists, which needs a display, so that this works
    // without one: answers --help and --version, and refuses arguments that are not understood (the
    // message on standard error); gives the exit status, or nothing when the program is to start.
    // Qt's own options (-platform, -style...) are left to the QApplication; --help-all, which lists
    // them, is answered once it exists.
    static std::optional<int> answerBeforeStart(int argc, char* argv[]);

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
