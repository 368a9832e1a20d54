#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's command line, read with QCommandLineParser: --help, --version and --start-check.
class CommandLine {
public:
    // Answers --help and --version: prints the text and gives the exit status, nothing when neither was
    // asked for. Called before the QApplication exists, which needs a display, so that both work without
    // one; --help-all, which lists the QApplication's own options, is answered once it exists.
    static std::optional<int> answerHelpAndVersion(int argc, char* argv[]);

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
