#include "CommandLine.h"

#include "QtTranslations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

const QString startCheckName = QStringLiteral("start-check");
const QString exportName = QStringLiteral("export");
const QString printName = QStringLiteral("print");

// The options of both readings; Qt's own descriptions of --help and --version come in Russian once Qt's
// translation is installed.
void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Каталог супергероев комиксов в базе данных Firebird."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(
        startCheckName,
        QStringLiteral("Проверка запуска без пользователя: ответить OK в окне входа и закрыть главное окно, как только "
                       "оно показано; код возврата 1, если появилось другое окно сообщения.")));
    parser.addOption(QCommandLineOption(
        exportName,
        QStringLiteral("Записать таблицу в ФАЙЛ без окон: CSV (разделитель «;», UTF-8) или XLSX по расширению "
                       "файла. ТАБЛИЦА: hero, mesto, sposobnost, vselennay или alias. Код возврата 0, если файл "
                       "записан, иначе 1."),
        QStringLiteral("ТАБЛИЦА")));
    parser.addOption(QCommandLineOption(printName,
                                        QStringLiteral("Напечатать таблицу в ФАЙЛ.pdf без окон, как при печати из "
                                                       "программы. Код возврата 0, если файл записан, иначе 1."),
                                        QStringLiteral("ТАБЛИЦА")));
    parser.addPositionalArgument(QStringLiteral("ФАЙЛ"), QStringLiteral("Файл для --export и --print."),
                                 QStringLiteral("[ФАЙЛ]"));
}

// The table to write out, when the command line asks for one; `problem` says what is wrong with the ask.
std::optional<CommandLine::TableRequest> tableRequest(const QCommandLineParser& parser, QString* problem) {
    const bool exporting = parser.isSet(exportName);
    const bool printing = parser.isSet(printName);
    if (!exporting && !printing)
        return std::nullopt;
    if (exporting && printing) {
        *problem = QStringLiteral("--export и --print не задаются вместе.");
        return std::nullopt;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1) {
        *problem = files.isEmpty() ? QStringLiteral("Не задан файл для --%1.").arg(exporting ? exportName : printName)
                                   : QStringLiteral("Неожиданный аргумент «%1».").arg(files.at(1));
        return std::nullopt;
    }
    return CommandLine::TableRequest{printing, parser.value(exporting ? exportName : printName), files.constFirst()};
}

// The options that the QApplication takes out of the command line for itself (the QGuiApplication's,
// the X11 platform's and the QApplication's own), so that the reading before it exists lets them
// through: those with a value, then those without.
void letQtOptionsThrough(QCommandLineParser& parser) {
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
                             "qwindowicon", "icon", "qwindowtitle", "title", "session", "display", "name", "visual",
                             "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Why the arguments were not understood; empty when they were.
QString refusal(QCommandLineParser& parser, const QStringList& arguments) {
    if (!parser.parse(arguments))
        return parser.errorText();
    // The file of --export and --print is looked at with them.
    if (parser.isSet(exportName) || parser.isSet(printName))
        return {};
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("Неожиданный аргумент «%1».").arg(parser.positionalArguments().constFirst());
    return {};
}

void print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

void printError(const QString& text) {
    std::fprintf(stderr, "superheroes: %s\n", qPrintable(text));
}

} // namespace

std::optional<int> CommandLine::answerBeforeStart(int argc, char* argv[], std::optional<TableRequest>* request) {
    QCoreApplication application(argc, argv);
    QtTranslations::install();
    QCommandLineParser parser;
    describe(parser);
    letQtOptionsThrough(parser);
    // Qt's own options are single-dash words ("-platform offscreen"), not short options run together.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QString problem = refusal(parser, QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help"))) {
        print(parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        print(
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
        return 0;
    }
    QString requestProblem;
    const std::optional<TableRequest> table = tableRequest(parser, &requestProblem);
    if (!problem.isEmpty() || !requestProblem.isEmpty()) {
        printError(problem.isEmpty() ? requestProblem : problem);
        return 1;
    }
    if (request)
        *request = table;
    return std::nullopt;
}

CommandLine::CommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    describe(parser);
    m_error = refusal(parser, arguments);
    if (!m_error.isEmpty())
        return;
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(arguments); // prints the help with the QApplication's options and ends the program
    m_startCheck = parser.isSet(startCheckName);
}
