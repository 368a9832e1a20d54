#pragma once

#include <QIODevice>
#include <QString>

class QFileDevice;

// A write-only device in front of a file for writers that do not look at what their writes return
// (the PDF engine): each write goes to the file in full, tried on after a short one, and the first
// that fails is remembered with its reason, so that the caller can refuse to commit what is cut short.
class CheckedOutput : public QIODevice {
public:
    explicit CheckedOutput(QFileDevice& file);

    bool failed() const { return !m_failure.isEmpty(); }
    // The file's reason for the first write that failed.
    const QString& failure() const { return m_failure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QFileDevice& m_file;
    QString m_failure;
};
