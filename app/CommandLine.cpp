#include "CommandLine.h"

#include "QtTranslations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

const QString startCheckName = QStringLiteral("start-check");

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
}

void print(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
}

} // namespace

std::optional<int> CommandLine::answerHelpAndVersion(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QtTranslations::install();
    QCommandLineParser parser;
    describe(parser);
    // Options of the QApplication's own (-platform, -style...) are unknown here; the second reading
    // judges the arguments.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help"))) {
        print(parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        print(
            QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

CommandLine::CommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments)) {
        m_error = parser.errorText();
        return;
    }
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(arguments); // prints the help with the QApplication's options and ends the program
    if (!parser.positionalArguments().isEmpty()) {
        m_error = QStringLiteral("Неожиданный аргумент «%1».").arg(parser.positionalArguments().constFirst());
        return;
    }
    m_startCheck = parser.isSet(startCheckName);
}
