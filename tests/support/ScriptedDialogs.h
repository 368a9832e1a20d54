#pragma once

#include "Dialogs.h"

#include <QList>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

// The dialog seam for tests: records every call and answers from queues. An empty queue gives the
// cautious answer (No, cancel) and the call is recorded as unanswered, so a test sees when it asked
// more than it scripted. A test says which dialogs it expects by queueing their answers or by
// looking at the calls (calls(), texts()); when the scope ends, an error report, message or
// unanswered question that the test never looked at, or a queued answer never asked for, fails it. showModal() shows
// the window without blocking and records it. A long read runs in slices of a few rows each, straight through, and is
// recorded apart from the dialogs answered (longReads); it runs to its end unless cancelAfterSlices says when to cancel
// it.
//
//     ScriptedDialogs::Scope dialogs;          // installed until the end of the scope
//     dialogs->confirmAnswers << true;
//     ...
//     QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Error), QStringList{"Empty SQL Statement."});
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Confirm, Error, OpenFile, Login, ShowModal, SaveFile, PrintPreview };

    struct Call {
        Kind kind;
        // Message, Confirm, Error: the text; OpenFile, SaveFile: the filter; Login: the database name;
        // ShowModal: the window's object name; PrintPreview: the printer's document name.
        QString text;
        // OpenFile: the start folder; SaveFile: the name offered; Login: the user name offered.
        QString detail;
        // The queue was empty and the default answer was given.
        bool unanswered = false;
        // Login: what the dialog offers of remembering the password.
        PasswordMemory passwordMemory = PasswordMemory::Unavailable;
    };

    // Installs a ScriptedDialogs for its lifetime and then puts back the seam it replaced.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        ScriptedDialogs& dialogs() const { return *m_dialogs; }
        ScriptedDialogs* operator->() const { return m_dialogs; }

    private:
        ScriptedDialogs* m_dialogs;
        std::unique_ptr<Dialogs> m_previous;
    };

    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    void error(const QString& text) override;
    std::optional<QString> openFile(const QString& filter, const QString& startFolder) override;
    std::optional<QString> saveFile(const QString& filter, const QString& suggestedName) override;
    // Paints into printPreviewPdf when it is set (as PDF), and records the pages painted.
    void printPreview(QPrinter& printer, const std::function<void(QPrinter& printer)>& paint) override;
    std::optional<Connection::LoginAnswer> login(const QString& databaseName, const QString& userName,
                                                 PasswordMemory memory) override;
    void showModal(QWidget* window) override;
    bool longRead(LongRead& read) override;

    struct LongReadRun {
        int slices = 0;
        // The dataset's rows when the read ended or was cancelled.
        int rowsRead = 0;
        bool cancelled = false;
    };

    // Both count as looking at the calls recorded so far (of that kind).
    const QList<Call>& calls() const;
    // The texts of the recorded calls of one kind, in order.
    QStringList texts(Kind kind) const;

    // What the test did not expect: the calls it never looked at that needed an answer or showed a
    // report, and the answers left in the queues; one line each.
    QStringList unexpected() const;

    QQueue<bool> confirmAnswers;
    QQueue<std::optional<QString>> openFileAnswers;
    QQueue<std::optional<QString>> saveFileAnswers;
    // Where a print preview paints its pages, as a PDF; nowhere when empty.
    QString printPreviewPdf;
    QQueue<std::optional<Connection::LoginAnswer>> loginAnswers;
    // The windows shown through showModal(), in order.
    QList<QPointer<QWidget>> shownWindows;
    // For each long read in turn, the number of slices after which the user cancels it.
    QQueue<int> cancelAfterSlices;
    // Called after each slice of a long read, as the event loop would run then.
    std::function<void(const LongRead&)> afterSlice;
    // The long reads run, in order.
    QList<LongReadRun> longReads;

private:
    static constexpr int kindCount = int(Kind::PrintPreview) + 1;

    QList<Call> m_calls;
    // For each kind, how many calls (of all kinds) had been recorded when the test last looked at it.
    mutable std::array<qsizetype, kindCount> m_lookedAt{};
};
