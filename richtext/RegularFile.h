#pragma once

#include <QString>

class QFile;

// Opens a file for reading only when it is a regular file, without blocking on what is not: opening
// a FIFO for reading waits for a writer, and a device may never end. The file is opened without
// blocking and looked at through its descriptor, so a name that changes between the look and the
// open (or a symbolic link to such a thing) cannot slip through.
class RegularFile {
public:
    // Opens `file` (its name set) read-only; false with the reason in `reason` when it does not
    // exist, cannot be opened or is no regular file.
    static bool open(QFile& file, QString* reason);
};
