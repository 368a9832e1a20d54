#include "ScriptedDialogs.h"

#include "LongRead.h"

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

std::optional<QString> ScriptedDialogs::openFile(const QString& filter, const QString& startFolder) {
    const bool unanswered = openFileAnswers.isEmpty();
    m_calls.append({Kind::OpenFile, filter, startFolder, unanswered});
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

bool ScriptedDialogs::longRead(LongRead& read) {
    const int cancelAfter = cancelAfterSlices.isEmpty() ? -1 : cancelAfterSlices.dequeue();
    LongReadRun run;
    bool more = true;
    while (more && run.slices != cancelAfter) {
        // No time at all for a slice: each reads the fewest rows that a slice reads.
        more = read.readSlice(std::chrono::milliseconds::zero());
        ++run.slices;
        run.rowsRead = read.rowsRead();
        if (afterSlice)
            afterSlice(read);
    }
    run.cancelled = more;
    longReads.append(run);
    return !run.cancelled;
}

QStringList ScriptedDialogs::texts(Kind kind) const {
    QStringList texts;
    for (const Call& call : m_calls) {
        if (call.kind == kind)
            texts << call.text;
    }
    return texts;
}
