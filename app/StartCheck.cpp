#include "StartCheck.h"

#include "LoginDialog.h"
#include "unit1.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

void say(std::FILE* stream, const QString& text) {
    std::fputs(QStringLiteral("Проверка запуска: %1\n").arg(text).toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

StartCheck::StartCheck() {
    qApp->installEventFilter(this);
}

bool StartCheck::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* dialog = qobject_cast<QDialog*>(watched)) {
            if (qobject_cast<LoginDialog*>(dialog)) {
                say(stdout, QStringLiteral("окно «%1»: OK").arg(dialog->windowTitle()));
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            } else {
                m_dialogShown = true;
                const auto* box = qobject_cast<QMessageBox*>(dialog);
                say(stderr, QStringLiteral("окно «%1»: %2").arg(dialog->windowTitle(), box ? box->text() : QString()));
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
        }
    } else if (event->type() == QEvent::WindowActivate && watched == Form1 && !m_mainWindowActive) {
        m_mainWindowActive = true;
        // After the window's own activation handler.
        QMetaObject::invokeMethod(this, &StartCheck::closeMainWindow, Qt::QueuedConnection);
    }
    return false;
}

void StartCheck::closeMainWindow() {
    // The activation handler goes on while one of its dialogs is up (the login asked again, an error
    // report): the window closes once the handler has come back.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(10, this, &StartCheck::closeMainWindow);
        return;
    }
    if (!Form1)
        return;
    // A check that has failed already writes only its failure.
    if (!m_dialogShown)
        say(stdout, QStringLiteral("главное окно «%1» показано").arg(Form1->windowTitle()));
    Form1->close();
}

int StartCheck::verdict(int runStatus) const {
    if (m_dialogShown) {
        say(stderr, QStringLiteral("не пройдена: по пути появились окна сообщений"));
        return 1;
    }
    if (!m_mainWindowActive) {
        say(stderr, QStringLiteral("не пройдена: главное окно не было показано"));
        return 1;
    }
    return runStatus;
}
