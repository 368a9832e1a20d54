#include "TableOutput.h"

#include "CatalogueCreator.h"
#include "CatalogueTables.h"
#include "CheckedOutput.h"
#include "Configuration.h"
#include "Connection.h"
#include "HandlerGuard.h"
#include "PasswordKeeper.h"
#include "Query.h"
#include "RowStream.h"
#include "RunningCopy.h"
#include "TablePrinter.h"
#include "TableWriter.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPdfWriter>
#include <QSaveFile>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

void printError(const QString& text) {
    std::fprintf(stderr, "superheroes: %s\n", qPrintable(text));
}

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

const CatalogueTable& tableNamed(const QString& name) {
    for (const CatalogueTable& table : CatalogueTables::all()) {
        if (name.compare(QLatin1String(table.columns.table), Qt::CaseInsensitive) == 0)
            return table;
    }
    fail(QStringLiteral("Нет таблицы «%1»; есть %2.").arg(name, TableOutput::tableNames()));
}

// As a first start of the program makes it: the delivered configuration names a catalogue that
// does not exist yet. The data folder and the catalogue are the user's alone, as the window's start
// leaves them.
void createDeliveredCatalogue(const ConnectionSettings& settings) {
    if (settings.databaseName != Configuration::deliveredDatabasePath())
        return;
    Configuration::makePrivateFolder(QFileInfo(settings.databaseName).absolutePath());
    if (!QFile::exists(settings.databaseName))
        CatalogueCreator::create(settings.databaseName, settings, CatalogueCreator::Writes::Forced);
    Configuration::makePrivateFile(settings.databaseName);
}

// The rows a chunk at a time, as they come: a table of any size takes the memory of one chunk.
void exportTable(Transaction& transaction, const CatalogueTable& table, const QString& file) {
    const std::optional<TableWriter::Format> format = TableWriter::formatOf(file);
    if (!format)
        fail(QStringLiteral("Файл %1 не записан: его имя должно оканчиваться на .csv или .xlsx.")
                 .arg(QDir::toNativeSeparators(file)));
    RowStream rows(&transaction, QString::fromUtf8(table.listQuery));
    const std::unique_ptr<TableWriter> writer =
        TableWriter::create(*format, file, QString::fromLatin1(table.columns.table));
    writer->writeHeader(rows.fields());
    while (rows.readChunk())
        writer->writeRows(rows.rows(), 0, rows.rows().rowCount(), transaction.connection()->codec());
    writer->commit();
}

void printTable(Transaction& transaction, const CatalogueTable& table, const QString& file) {
    if (QFileInfo(file).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        fail(QStringLiteral("Файл %1 не записан: его имя должно оканчиваться на .pdf.")
                 .arg(QDir::toNativeSeparators(file)));
    Query rows(&transaction);
    rows.setSql(QString::fromUtf8(table.listQuery));
    rows.open();
    rows.fetchAll();
    const QString caption = QString::fromUtf8(table.caption);
    QSaveFile target(file);
    // Unbuffered, as the exports write: the last piece of a buffered file is written at commit(), where a
    // full disk goes unseen.
    if (!target.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("Не удалось записать файл %1: %2")
                 .arg(QDir::toNativeSeparators(file), target.errorString()));
    CheckedOutput output(target);
    {
        QPdfWriter pdf(&output);
        pdf.setTitle(caption);
        pdf.setCreator(QCoreApplication::applicationName());
        TablePrinter printer(rows, caption);
        printer.layOut(pdf);
        printer.paint(pdf);
    }
    if (output.failed())
        fail(QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(file), output.failure()));
    if (!target.commit())
        fail(QStringLiteral("Не удалось записать файл %1: %2")
                 .arg(QDir::toNativeSeparators(file), target.errorString()));
}

} // namespace

QString TableOutput::tableNames() {
    QStringList names;
    for (const CatalogueTable& table : CatalogueTables::all())
        names << QString::fromLatin1(table.columns.table);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" и ") + last;
}

int TableOutput::run(int argc, char* argv[], Kind kind, const QString& table, const QString& file) {
    // Pages are painted with the fonts of the system, which Qt's offscreen platform finds without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    try {
        const CatalogueTable& shown = tableNamed(table);
        QString problem;
        ConnectionSettings settings = Configuration::load(Configuration::filePath(), &problem);
        if (!problem.isEmpty())
            printError(problem);
        // The password that the windows keep in the desktop's secret store; moving one out of the file is
        // left to them, which say so on the status line.
        PasswordKeeper().settle(Configuration::filePath(), false, settings);
        createDeliveredCatalogue(settings);
        // The embedded engine gives the catalogue to one process: the window that has it is named as such.
        std::unique_ptr<RunningCopy> runningCopy;
        if (!Connection::isServerName(settings.databaseName)) {
            runningCopy = std::make_unique<RunningCopy>(settings.databaseName, [] {});
            if (!runningCopy->take())
                fail(RunningCopy::heldText());
        }
        Connection connection;
        connection.setSettings(settings);
        connection.setNextActionReattaches(false);
        Transaction transaction(&connection);
        if (kind == Kind::Export)
            exportTable(transaction, shown, file);
        else
            printTable(transaction, shown, file);
        return 0;
    } catch (const std::exception& error) {
        printError(errorText(error));
        return 1;
    }
}
