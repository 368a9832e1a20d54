/*
 * Waits for a server call in a local event loop: a repeating timer checks `finished`, the deadline
 * and the dialog's cancel state, and the first that holds ends the loop. Otherwise the same tick
 * renews the countdown and shows the dialog once it is due.
 */
#include "ServerWaitProgress.h"

#include "InputRefusal.h"
#include "ServerCall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace {

QString waitText(const QDeadlineTimer& deadline) {
    // Rounded up to whole seconds: 2500 ms left reads 3, 1 ms reads 1, and a passed deadline reads
    // 0.
    const qint64 seconds = (std::max<qint64>(0, deadline.remainingTime()) + 999) / 1000;
    return QStringLiteral("Ожидание ответа сервера базы данных…\nЕсли он не ответит, через %1 с связь с ним "
                          "будет считаться потерянной.")
        .arg(seconds);
}

} // namespace

bool ServerWaitProgress::wait(const std::function<bool()>& finished, const QDeadlineTimer& deadline) {
    QElapsedTimer elapsed;
    elapsed.start();
    InputRefusal refusal;
    QProgressDialog progress(QApplication::activeWindow());
    progress.setObjectName(QString::fromLatin1(dialogName));
    progress.setWindowModality(Qt::WindowModal);
    progress.setWindowTitle(QApplication::applicationDisplayName());
    progress.setRange(0, 0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setCancelButtonText(QStringLiteral("Не ждать"));
    progress.setLabelText(waitText(deadline));
    // Without this the refusal would also keep clicks from the dialog's own button.
    refusal.allow(&progress);

    QEventLoop loop;
    QTimer poll;
    // Often enough that a call that ends is noticed at once, as a quit signal that gives up is.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (finished() || deadline.hasExpired() || progress.wasCanceled()) {
            loop.quit();
            return;
        }
        progress.setLabelText(waitText(deadline));
        // `elapsed` starts only with this wait, so the quiet wait before it is added.
        if (!progress.isVisible() && elapsed.elapsed() + ServerCall::quietWait.count() >= dialogDelay.count()) {
            progress.show();
            QApplication::setOverrideCursor(Qt::BusyCursor);
        }
    });
    poll.start();
    loop.exec();
    if (progress.isVisible())
        QApplication::restoreOverrideCursor();
    // True does not tell an answer from an expired deadline; a cancel gives false even if the call
    // has just finished.
    return !progress.wasCanceled();
}
