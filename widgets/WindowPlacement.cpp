/*
 * Restores a window's saved geometry, keeps it within one screen's available area, and writes the
 * geometry back when the window hides. Installing leaves a filter object on the window, which fits
 * it again on show and saves it on hide. Both directions read one shared path, so the path must be
 * set before windows are installed for their places to be restored.
 */
#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace {
QString& settingsPath() {
    static QString path;
    return path;
}

// The screen that holds the largest part of `frame`, else the primary one.
QScreen* screenOf(const QRect& frame) {
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(frame);
        // Widening before the multiplication keeps the product out of int range limits. A screen
        // that misses the frame gives an empty rectangle and area 0, so the primary screen stands.
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}
} // namespace

void WindowPlacement::setSettingsFile(const QString& path) {
    settingsPath() = path;
}

QString WindowPlacement::settingsFile() {
    return settingsPath();
}

void WindowPlacement::install(QWidget* window, const QPoint& laidOutPosition) {
    window->move(laidOutPosition);
    // A stored geometry replaces the move above; with no path or no entry, the laid-out position
    // stays.
    if (!settingsPath().isEmpty()) {
        const QSettings settings(settingsPath(), QSettings::IniFormat);
        const QByteArray geometry = settings.value(key(window)).toByteArray();
        if (!geometry.isEmpty())
            window->restoreGeometry(geometry);
    }
    fitToScreen(window);
    // The window is the filter's parent and deletes it.
    window->installEventFilter(new WindowPlacement(window));
}

WindowPlacement::WindowPlacement(QWidget* window) : QObject(window) {}

// Windows with the same object name share one entry, and the name must be set before install.
QString WindowPlacement::key(const QWidget* window) {
    return QStringLiteral("Windows/") + window->objectName();
}

void WindowPlacement::fitToScreen(QWidget* window) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    // Before the window is first shown its frame is not known yet, and the frame is taken as none.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    QScreen* screen = screenOf(frame);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize size(std::min(inner.width(), available.width() - margins.left() - margins.right()),
                     std::min(inner.height(), available.height() - margins.top() - margins.bottom()));
    // QRect::right() is the last pixel inside, hence the + 1. With an available area 1920 wide
    // from 0 and a frame 800 wide at 1500, left becomes 1120. The size limit above keeps the upper
    // bound from falling below the lower.
    const int left = std::clamp(frame.left(), available.left(),
                                available.right() + 1 - size.width() - margins.left() - margins.right());
    const int top = std::clamp(frame.top(), available.top(),
                               available.bottom() + 1 - size.height() - margins.top() - margins.bottom());
    if (size != inner.size())
        window->resize(size);
    if (QPoint(left, top) != frame.topLeft())
        window->move(left, top);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    auto* window = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Hide && !window->isMinimized())
        save(window);
    else if (event->type() == QEvent::Show)
        fitToScreen(window);
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::save(QWidget* window) const {
    if (settingsPath().isEmpty())
        return;
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(key(window), window->saveGeometry());
}
