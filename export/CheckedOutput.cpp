/*
 * Passes each write on to the file in a loop and, once one has failed, refuses the later ones
 * without touching the file.
 */
#include "CheckedOutput.h"

#include <QFileDevice>

CheckedOutput::CheckedOutput(QFileDevice& file) : m_file(file) {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CheckedOutput::readData(char*, qint64) {
    return -1;
}

qint64 CheckedOutput::writeData(const char* data, qint64 size) {
    if (failed())
        return -1;
    // The loop counts size down, so the full length is kept for the return.
    const qint64 wanted = size;
    while (size > 0) {
        const qint64 written = m_file.write(data, size);
        if (written <= 0) {
            m_failure = m_file.errorString();
            return -1;
        }
        data += written;
        size -= written;
    }
    return wanted;
}
