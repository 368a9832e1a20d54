#pragma once

#include <QString>

// The command line's way out for a catalogue table, without a window or a dialog: written to a CSV
// or XLSX file (--export) or printed to a PDF file (--print), on the configured catalogue and
// connection. Messages go to standard error, in Russian; a failure leaves no file.
class TableOutput {
public:
    enum class Kind { Export, Print };

    // Needs no display: runs its own application object on Qt's offscreen platform. Returns the exit
    // status: 0 when the file was written, 1 when not (an unknown table or file type, a file that
    // cannot be written, a database error).
    static int run(int argc, char* argv[], Kind kind, const QString& table, const QString& file);

    // The tables that the command line names: hero, mesto, sposobnost, vselennay and alias.
    static QString tableNames();
};
