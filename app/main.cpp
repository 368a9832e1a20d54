/*
 * Starts the desktop program in a fixed order and returns its exit status. Help and version
 * requests are answered before a QApplication exists; the font, dialogs and signal handling come
 * next, then the configuration, and last the windows that Program creates from it. Errors in the
 * options or in Program::create end the start with status 1, while configuration and catalogue
 * problems are shown in a message and the start goes on.
 */
#include "ApplicationDialogs.h"
#include "ApplicationIcon.h"
#include "CatalogueCreator.h"
#include "CommandLine.h"
#include "Configuration.h"
#include "Dialogs.h"
#include "FormFont.h"
#include "HandlerGuard.h"
#include "Program.h"
#include "QtTranslations.h"
#include "ShutdownSignals.h"
#include "StartCheck.h"
#include "WindowPlacement.h"
#include "unit1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <cstdio>
#include <memory>

namespace {

// The delivered configuration names an embedded catalogue that the first start creates.
void createDeliveredCatalogue(const ConnectionSettings& settings) {
    // A missing file at another path is not created here, and an existing catalogue is not
    // touched. A failure is reported but not passed on, so main still goes on to Program::create.
    if (settings.databaseName != Configuration::deliveredDatabasePath() || QFile::exists(settings.databaseName))
        return;
    try {
        QDir().mkpath(QFileInfo(settings.databaseName).absolutePath());
        CatalogueCreator::create(settings.databaseName, settings);
    } catch (const std::exception& error) {
        Dialogs::instance().message(
            QStringLiteral("Не удалось создать каталог %1: %2").arg(settings.databaseName, errorText(error)));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("superheroes"));
    QApplication::setApplicationVersion(QStringLiteral(SUPERHEROES_VERSION));
    // Answered before the QApplication is constructed, so these options need no display.
    if (const std::optional<int> status = CommandLine::answerHelpAndVersion(argc, argv))
        return *status;

    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Каталог супергероев"));
    QApplication::setDesktopFileName(QStringLiteral(SUPERHEROES_APP_ID));
    QApplication::setWindowIcon(ApplicationIcon::icon());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (!QtTranslations::install())
        std::fprintf(stderr, "superheroes: нет русского перевода Qt в %s (пакет qt6-translations-l10n)\n",
                     qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    const CommandLine commandLine(QApplication::arguments());
    if (!commandLine.error().isEmpty()) {
        std::fprintf(stderr, "superheroes: %s\n", qPrintable(commandLine.error()));
        return 1;
    }
    // Declared at this level so that the object, when the option asks for one, lives until main
    // returns.
    std::unique_ptr<StartCheck> startCheck;
    if (commandLine.startCheck())
        startCheck = std::make_unique<StartCheck>();
    QApplication::setFont(FormFont::font());
    Dialogs::install(std::make_unique<ApplicationDialogs>());
    // Before the first connection, whose client library chains the handlers it finds installed.
    ShutdownSignals shutdownSignals([] {
        // The signal can arrive before Form1 exists or after it is gone.
        if (Form1)
            Form1->close();
    });

    QString problem;
    const ConnectionSettings settings = Configuration::load(Configuration::filePath(), &problem);
    if (!problem.isEmpty())
        Dialogs::instance().message(problem);
    else
        // The windows' places are kept beside the settings; a file that could not be read is left alone.
        WindowPlacement::setSettingsFile(Configuration::filePath());
    createDeliveredCatalogue(settings);

    try {
        Program::create(settings);
    } catch (const std::exception& error) {
        // Without the client library there is nothing to run.
        std::fprintf(stderr, "%s\n", qPrintable(errorText(error)));
        showErrorReport(error);
        return 1;
    }
    Form1->show();
    // A signal received during the start would have had no running event loop to end, so the loop
    // is then not entered and the status is 0.
    const int result = shutdownSignals.received() ? 0 : QApplication::exec();
    // Must come before main returns, while the QApplication that the windows depend on still
    // exists.
    Program::destroy();
    return result;
}
