#include "ApplicationDialogs.h"
#include "CatalogueCreator.h"
#include "Configuration.h"
#include "Dialogs.h"
#include "FormFont.h"
#include "HandlerGuard.h"
#include "Program.h"
#include "ShutdownSignals.h"
#include "unit1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>

namespace {

// The delivered configuration names an embedded catalogue that the first start creates.
void createDeliveredCatalogue(const ConnectionSettings& settings) {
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
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("superheroes"));
    QApplication::setApplicationDisplayName(QStringLiteral("Каталог супергероев"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication::setFont(FormFont::font());
    Dialogs::install(std::make_unique<ApplicationDialogs>());
    // Before the first connection, whose client library chains the handlers it finds installed.
    ShutdownSignals shutdownSignals([] {
        if (Form1)
            Form1->close();
    });

    QString problem;
    const ConnectionSettings settings = Configuration::load(Configuration::filePath(), &problem);
    if (!problem.isEmpty())
        Dialogs::instance().message(problem);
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
    const int result = shutdownSignals.received() ? 0 : QApplication::exec();
    Program::destroy();
    return result;
}
