#include "umain/commandline.h"

#include "umain/about.h"

#include <QCommandLineParser>
#include <cstdio>

namespace tillmark {

namespace {

QString helpText() {
    return QStringLiteral(
        "Использование: tillmark [-h | --help] [-v | --version]\n"
        "Помощник для игры Грядия: рентабельность поля, покупки симов, время роста и "
        "напоминания.\n"
        "Все файлы программы лежат в её папке, рядом с исполняемым файлом.\n"
        "\n"
        "  -h, --help     показать эту справку и выйти\n"
        "  -v, --version  показать версию и выйти\n"
        "\n"
        "Другие аргументы командной строки программа не читает.\n");
}

} // namespace

std::optional<QString> commandLineAnswer(const QStringList& arguments) {
    QCommandLineParser parser;
    // One dash or two name a whole option, so Qt's own "-reverse" or a session manager's
    // "-session" is not read as a bundle of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    // parse() rather than process(): unknown options are not an error for this program.
    (void)parser.parse(arguments);
    if (parser.isSet(help))
        return helpText();
    if (parser.isSet(version))
        return about::versionLine() + QLatin1Char('\n') + about::licenceLine() + QLatin1Char('\n');
    return std::nullopt;
}

std::optional<int> answerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<QString> answer = commandLineAnswer(arguments);
    if (!answer)
        return std::nullopt;
    std::fputs(answer->toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace tillmark
