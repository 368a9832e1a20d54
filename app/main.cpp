#include "ApplicationDialogs.h"
#include "ApplicationIcon.h"
#include "CommandLine.h"
#include "Dialogs.h"
#include "FormFont.h"
#include "Program.h"
#include "QtTranslations.h"
#include "ServerCall.h"
#include "ShutdownSignals.h"
#include "StartCheck.h"
#include "TableOutput.h"
#include "unit1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A connect to a silent server that was given up may still wait in the client library, whose clean-up
// at exit would wait for it too. Nothing is attached then, so the program ends without it.
int ending(int status) {
    if (ServerCall::callsLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("superheroes"));
    QApplication::setApplicationVersion(QStringLiteral(SUPERHEROES_VERSION));
    std::optional<CommandLine::TableRequest> tableRequest;
    if (const std::optional<int> status = CommandLine::answerBeforeStart(argc, argv, &tableRequest))
        return *status;
    if (tableRequest)
        return ending(TableOutput::run(argc, argv,
                                       tableRequest->print ? TableOutput::Kind::Print : TableOutput::Kind::Export,
                                       tableRequest->table, tableRequest->file));

    QApplication application(argc, argv);
    // As early as the application object allows, so that a quit signal at any step of start-up ends it;
    // before the first connection, whose client library chains the handlers it finds installed.
    ShutdownSignals shutdownSignals([] {
        if (Form1)
            Form1->close();
    });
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
    std::unique_ptr<StartCheck> startCheck;
    if (commandLine.startCheck())
        startCheck = std::make_unique<StartCheck>();
    QApplication::setFont(FormFont::font());
    Dialogs::install(std::make_unique<ApplicationDialogs>());
    const int status = Program::run(shutdownSignals);
    return ending(startCheck ? startCheck->verdict(status) : status);
}
