#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;

// Where a top-level window opens: where it was when it was last hidden, as the settings file keeps
// it, else at its laid-out place and size; either way on a screen present now and no larger than
// that screen's available area (the window's content scrolls where it does not fit). Each time the
// window is hidden its place is kept again.
class WindowPlacement : public QObject {
    Q_OBJECT
public:
    // The INI file that keeps the places; without one (the default) nothing is kept.
    static void setSettingsFile(const QString& path);
    static QString settingsFile();

    // Places `window`, whose size is its laid-out size, at `laidOutPosition` or where it was last.
    static void install(QWidget* window, const QPoint& laidOutPosition);

    // Moves and shrinks `window` into the available area of the screen that holds most of it.
    static void fitToScreen(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowPlacement(QWidget* window);
    static QString key(const QWidget* window);
    void save(QWidget* window) const;
};
