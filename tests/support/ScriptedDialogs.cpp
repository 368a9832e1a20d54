#include "ScriptedDialogs.h"

ScriptedDialogs::Scope::Scope() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    m_dialogs = dialogs.get();
    m_previous = Dialogs::install(std::move(dialogs));
}

ScriptedDialogs::Scope::~Scope() {
    Dialogs::install(std::move(m_previous));
}

void ScriptedDialogs::message(const QString& text) {
    m_calls.append({Kind::Message, text, {}, false});
}

bool ScriptedDialogs::confirm(const QString& text) {
    const bool unanswered = confirmAnswers.isEmpty();
    m_calls.append({Kind::Confirm, text, {}, unanswered});
    return unanswered ? false : confirmAnswers.dequeue();
}

void ScriptedDialogs::error(const QString& text) {
    m_calls.append({Kind::Error, text, {}, false});
}

std::optional<QString> ScriptedDialogs::openFile(const QString& filter) {
    const bool unanswered = openFileAnswers.isEmpty();
    m_calls.append({Kind::OpenFile, filter, {}, unanswered});
    return unanswered ? std::nullopt : openFileAnswers.dequeue();
}

std::optional<Connection::LoginAnswer> ScriptedDialogs::login(const QString& databaseName, const QString& userName) {
    const bool unanswered = loginAnswers.isEmpty();
    m_calls.append({Kind::Login, databaseName, userName, unanswered});
    return unanswered ? std::nullopt : loginAnswers.dequeue();
}

void ScriptedDialogs::showModal(QWidget* window) {
    m_calls.append({Kind::ShowModal, window->objectName(), {}, false});
    shownWindows.append(window);
    window->show();
}

QStringList ScriptedDialogs::texts(Kind kind) const {
    QStringList texts;
    for (const Call& call : m_calls) {
        if (call.kind == kind)
            texts << call.text;
    }
    return texts;
}
