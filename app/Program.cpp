#include "Program.h"

#include "CatalogueCheck.h"
#include "CatalogueCreator.h"
#include "Configuration.h"
#include "Dialogs.h"
#include "DialogsHost.h"
#include "HandlerGuard.h"
#include "PasswordKeeper.h"
#include "RunningCopy.h"
#include "SearchIndexes.h"
#include "ShutdownSignals.h"
#include "WindowPlacement.h"
#include "unit1.h"
#include "unit2.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"
#include "unit7.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace {

// The window that a later copy of the program calls forward: a dialog that the main window waits on,
// or the main window.
void bringToFront() {
    QWidget* window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : Form1;
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

// A delivered catalogue that a start cut off, or an older version, left as no catalogue: with the
// user's leave it is set aside, never deleted, and made anew. True when there is to be a new one.
bool setAsideWhenNoCatalogue(const ConnectionSettings& settings) {
    const QString problem = CatalogueCheck::problem(settings);
    if (problem.isEmpty())
        return false;
    const QString path = settings.databaseName;
    const QString aside = CatalogueCreator::freeAsideName(path);
    if (!Dialogs::instance().confirm(
            QStringLiteral("Файл каталога %1 не открывается как каталог: %2\n\nСохранить его под именем %3 и "
                           "создать каталог заново?")
                .arg(QDir::toNativeSeparators(path), problem, QFileInfo(aside).fileName())))
        return false;
    try {
        CatalogueCreator::setAside(path, aside);
    } catch (const std::exception& error) {
        Dialogs::instance().message(
            QStringLiteral("Не удалось сохранить каталог %1 под другим именем: %2").arg(path, errorText(error)));
        return false;
    }
    return true;
}

// The delivered configuration names an embedded catalogue that the first start creates. A quit signal
// stops the creation between two of its steps, and what was made is removed. The catalogue belongs to
// the user alone, as the settings and the data folder do; an older wider one is narrowed.
void createDeliveredCatalogue(const ConnectionSettings& settings, const ShutdownSignals& shutdownSignals) {
    if (settings.databaseName != Configuration::deliveredDatabasePath())
        return;
    if (QFile::exists(settings.databaseName) && !setAsideWhenNoCatalogue(settings)) {
        Configuration::makePrivateFile(settings.databaseName);
        return;
    }
    if (shutdownSignals.received())
        return;
    try {
        CatalogueCreator::create(settings.databaseName, settings, CatalogueCreator::Writes::Forced,
                                 [&shutdownSignals] { return shutdownSignals.received(); });
        Configuration::makePrivateFile(settings.databaseName);
    } catch (const std::exception& error) {
        if (!shutdownSignals.received())
            Dialogs::instance().message(
                QStringLiteral("Не удалось создать каталог %1: %2").arg(settings.databaseName, errorText(error)));
    }
}

} // namespace

int Program::run(const ShutdownSignals& shutdownSignals) {
    QString problem;
    ConnectionSettings settings = Configuration::load(Configuration::filePath(), &problem);
    if (!problem.isEmpty() && !shutdownSignals.received())
        Dialogs::instance().message(problem);
    if (problem.isEmpty())
        // The windows' places are kept beside the settings; a file with a problem is left as it is.
        WindowPlacement::setSettingsFile(Configuration::filePath());
    if (shutdownSignals.received())
        return 0;
    // The embedded engine gives the catalogue to one process: a second copy would fail at every action.
    std::unique_ptr<RunningCopy> runningCopy;
    if (!Connection::isServerName(settings.databaseName)) {
        // The data folder is the user's alone, as the settings are; an older wider one is narrowed.
        if (settings.databaseName == Configuration::deliveredDatabasePath())
            Configuration::makePrivateFolder(QFileInfo(settings.databaseName).absolutePath());
        runningCopy = std::make_unique<RunningCopy>(settings.databaseName, bringToFront);
        if (!runningCopy->take()) {
            Dialogs::instance().message(RunningCopy::heldText());
            runningCopy->askHolderToComeForward();
            return 1;
        }
    }
    PasswordKeeper keeper;
    const QString passwordNote = keeper.settle(Configuration::filePath(), problem.isEmpty(), settings);
    createDeliveredCatalogue(settings, shutdownSignals);
    if (shutdownSignals.received())
        return 0;
    try {
        create(settings, &keeper);
    } catch (const std::exception& error) {
        // Without the client library there is nothing to run.
        std::fprintf(stderr, "%s\n", qPrintable(errorText(error)));
        showErrorReport(error);
        return 1;
    }
    // A signal during the login dialog at load has closed it; the windows are then not shown at all.
    int result = 0;
    if (!shutdownSignals.received()) {
        Form1->show();
        if (!passwordNote.isEmpty())
            Form1->ui.StatusBar1->showMessage(passwordNote);
        result = shutdownSignals.received() ? 0 : QApplication::exec();
    }
    destroy();
    return result;
}

void Program::create(const ConnectionSettings& settings, PasswordKeeper* keeper) {
    Form1 = new TForm1;
    try {
        DataModule2 = new TDataModule2(settings, std::make_unique<DialogsHost>(keeper, [](const QString& note) {
                                           if (Form1)
                                               Form1->ui.StatusBar1->showMessage(note);
                                       }));
    } catch (...) {
        delete Form1;
        Form1 = nullptr;
        throw;
    }
    // Before anything runs in the one transaction, which the indexes' definitions commit.
    SearchIndexes::addMissing(*DataModule2->IBTransaction1);
    Form1->bindDataModule();
    Form3 = new TForm3;
    Form4 = new TForm4;
    Form5 = new TForm5;
    Form6 = new TForm6;
    Form7 = new TForm7;
}

template <typename T> static void destroyOne(T*& object) {
    delete object;
    object = nullptr;
}

void Program::destroy() {
    destroyOne(Form7);
    destroyOne(Form6);
    destroyOne(Form5);
    destroyOne(Form4);
    destroyOne(Form3);
    destroyOne(DataModule2);
    destroyOne(Form1);
}
