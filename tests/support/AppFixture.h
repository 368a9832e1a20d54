#pragma once

#include "ScriptedDialogs.h"
#include "TestCatalogue.h"

#include <QStringList>
#include <memory>

// The whole program over a fresh catalogue for one test: the scripted dialog seam installed, the
// seven top-level objects created in their order (the login prompt off unless asked for), and
// destroyed in their order at the end, which commits the run's transaction.
class AppFixture {
public:
    explicit AppFixture(bool withSample = true, bool loginPrompt = false);
    // Over an empty catalogue whose text columns and connection are in `characterSet`.
    explicit AppFixture(const QString& characterSet);
    ~AppFixture();
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    ScriptedDialogs& dialogs() { return m_dialogs.dialogs(); }
    const TestCatalogue& catalogue() const { return *m_catalogue; }

    // Shows the main window and waits until it is active, which runs its activation handler.
    static void showMainWindow();
    // Types a statement into the main window's box and runs it, as the user does.
    static void runStatement(const QString& sql);
    // The names of the data module's open datasets, sorted.
    static QStringList openQueries();

    // Ends the run as the program does when its main window closes.
    void finish();

private:
    std::unique_ptr<TestCatalogue> m_catalogue;
    ScriptedDialogs::Scope m_dialogs;
    bool m_running = false;
};
