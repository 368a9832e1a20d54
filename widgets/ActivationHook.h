#pragma once

#include <QObject>
#include <functional>

class QWidget;

// A window's activation event: the window's FormActivate runs, guarded, each time the window
// becomes the active window, before the window itself handles the activation; not while a call to
// the database server is waited for (ServerCall).
//
//     ActivationHook::install(this, [this] { FormActivate(this); });
class ActivationHook : public QObject {
    Q_OBJECT
public:
    // The hook belongs to `window` and lives as long as it.
    static void install(QWidget* window, std::function<void()> formActivate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ActivationHook(QWidget* window, std::function<void()> formActivate);

    std::function<void()> m_formActivate;
};
