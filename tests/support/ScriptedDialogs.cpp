#include "ScriptedDialogs.h"

#include "LongRead.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

ScriptedDialogs::Scope::Scope() {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    m_dialogs = dialogs.get();
    // The seam takes ownership here; m_dialogs stays a plain pointer to the same object, valid
    // until the destructor takes the object back.
    m_previous = Dialogs::install(std::move(dialogs));
}

ScriptedDialogs::Scope::~Scope() {
    // Kept alive until its calls have been looked at.
    const std::unique_ptr<Dialogs> scripted = Dialogs::install(std::move(m_previous));
    // Only inside a test function (a program started by a test has none), and only where nothing
    // else has failed yet, so that the first failure stays the one reported.
    if (!QTest::currentTestFunction() || QTest::currentTestFailed())
        return;
    if (const QStringList unexpected = m_dialogs->unexpected(); !unexpected.isEmpty()) {
        const QString text = QStringLiteral("dialogs the test did not expect:\n") + unexpected.join(u'\n');
        QTest::qFail(qPrintable(text), __FILE__, __LINE__);
    }
}

void ScriptedDialogs::message(const QString& text) {
    m_calls.append({Kind::Message, text, {}, false});
}

bool ScriptedDialogs::confirm(const QString& text) {
    // Decided before the log entry and the dequeue, because dequeue() must not be called on an
    // empty queue.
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
    // A queued nullopt is a scripted cancel: the caller gets the same result as from an empty
    // queue, but the call counts as answered.
    return unanswered ? std::nullopt : openFileAnswers.dequeue();
}

std::optional<QString> ScriptedDialogs::saveFile(const QString& filter, const QString& suggestedName) {
    const bool unanswered = saveFileAnswers.isEmpty();
    m_calls.append({Kind::SaveFile, filter, suggestedName, unanswered});
    return unanswered ? std::nullopt : saveFileAnswers.dequeue();
}

void ScriptedDialogs::printPreview(QPrinter& printer, const std::function<void(QPrinter& printer)>& paint) {
    // The pages are counted as a PDF counts them: a PDF is painted somewhere in any case.
    QTemporaryDir folder;
    // A printer that changes its output format starts again from its default page.
    const QPageLayout page = printer.pageLayout();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(page);
    printer.setOutputFileName(printPreviewPdf.isEmpty() ? folder.filePath(QStringLiteral("preview.pdf"))
                                                        : printPreviewPdf);
    paint(printer);
    m_calls.append({Kind::PrintPreview, printer.docName(), {}, false});
}

std::optional<Connection::LoginAnswer> ScriptedDialogs::login(const QString& databaseName, const QString& userName,
                                                              PasswordMemory memory) {
    const bool unanswered = loginAnswers.isEmpty();
    m_calls.append({Kind::Login, databaseName, userName, unanswered, memory});
    return unanswered ? std::nullopt : loginAnswers.dequeue();
}

void ScriptedDialogs::showModal(QWidget* window) {
    m_calls.append({Kind::ShowModal, window->objectName(), {}, false});
    shownWindows.append(window);
    window->show();
}

bool ScriptedDialogs::longRead(LongRead& read) {
    // The -1 never equals the slice count, so an unscripted read runs to its end. With 2 queued,
    // the loop stops after two slices while rows remain and the run is cancelled; if the second
    // slice was the last, more is false and the read counts as complete. With 0 queued nothing is
    // read.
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

const QList<ScriptedDialogs::Call>& ScriptedDialogs::calls() const {
    // Marks the present length for every kind, so calls recorded later still count as not looked
    // at.
    m_lookedAt.fill(m_calls.size());
    return m_calls;
}

QStringList ScriptedDialogs::texts(Kind kind) const {
    m_lookedAt[int(kind)] = m_calls.size();
    QStringList texts;
    for (const Call& call : m_calls) {
        if (call.kind == kind)
            texts << call.text;
    }
    return texts;
}

QStringList ScriptedDialogs::unexpected() const {
    static const char* const kindNames[kindCount] = {"message",      "confirmation", "error report", "file dialog",
                                                     "login dialog", "window",       "save dialog",  "print preview"};
    QStringList lines;
    for (qsizetype n = 0; n < m_calls.size(); ++n) {
        const Call& call = m_calls.at(n);
        // A queued answer says the test expected the question; a window is what the user opened.
        const bool needsLook = call.kind == Kind::Message || call.kind == Kind::Error || call.unanswered;
        if (needsLook && n >= m_lookedAt[int(call.kind)])
            lines << QStringLiteral("%1: %2").arg(QLatin1String(kindNames[int(call.kind)]), call.text);
    }
    const auto left = [&lines](qsizetype count, const char* what) {
        if (count > 0)
            lines << QStringLiteral("%1 %2 never asked for").arg(count).arg(QLatin1String(what));
    };
    left(confirmAnswers.size(), "confirmation answer(s)");
    left(openFileAnswers.size(), "file dialog answer(s)");
    left(saveFileAnswers.size(), "save dialog answer(s)");
    left(loginAnswers.size(), "login answer(s)");
    left(cancelAfterSlices.size(), "cancelled long read(s)");
    return lines;
}
