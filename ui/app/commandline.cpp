// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "umain/about.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdio>

namespace tillmark {

namespace {

// Sorts the command line into three outcomes: start the program, print an answer, or refuse with
// status 2. commandLineAnswer decides on a plain list of strings and prints nothing, while
// answerCommandLine converts argv for it and writes the resulting text to the chosen stream. The
// two option tables have to keep up with Qt: apart from qmljsdebugger, a Qt option missing from
// them is refused before QApplication can see it.
QString helpText() {
    return QStringLiteral(
        "Использование: tillmark [-h | --help] [-v | --version]\n"
        "Помощник для игры Грядия: рентабельность поля, покупки симов, время роста и "
        "напоминания.\n"
        "Файлы программы лежат в её папке, рядом с исполняемым файлом; у программы, "
        "установленной в систему,\n"
        "цены и напоминания лежат в ~/.local/share/tillmark.\n"
        "\n"
        "  -h, --help     показать эту справку и выйти\n"
        "  -v, --version  показать версию и выйти\n"
        "\n"
        "Других параметров и аргументов программа не принимает, кроме параметров Qt "
        "(-platform, -style, -reverse и других).\n");
}

// Qt's own command-line options, which QApplication takes out of argv itself: those that take a
// value, then those that stand alone.
constexpr std::array<QStringView, 13> kQtValueOptions{
    u"platform",        u"platformpluginpath", u"platformtheme", u"plugin",
    u"qwindowgeometry", u"qwindowicon",        u"qwindowtitle",  u"session",
    u"display",         u"geometry",           u"name",          u"style",
    u"stylesheet"};
constexpr std::array<QStringView, 5> kQtFlagOptions{u"reverse", u"widgetcount", u"nograb",
                                                    u"dograb", u"sync"};

// Exact, case-sensitive match on a name already stripped of its dashes and value; the auto
// parameter lets two arrays of different sizes share it.
bool contains(const auto& names, QStringView name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

CommandLineAnswer refusal(const QString& message) {
    return {QStringLiteral("tillmark: ") + message + QLatin1Char('\n') + helpText(), 2, true};
}

CommandLineAnswer argumentRefusal(const QString& argument) {
    return refusal(QStringLiteral("программа не принимает аргументов: «%1»").arg(argument));
}

} // namespace

std::optional<CommandLineAnswer> commandLineAnswer(const QStringList& arguments) {
    // Both flags are acted on only after the loop, so "--help foo" is refused rather than
    // answered.
    bool help = false;
    bool version = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--") {
            // A closing "--" with nothing after it is accepted; otherwise the argument behind it
            // is refused, even if it looks like an option.
            if (i + 1 < arguments.size())
                return argumentRefusal(arguments.at(i + 1));
            break;
        }
        if (argument == u"-h" || argument == u"--help" || argument == u"-?") {
            help = true;
            continue;
        }
        if (argument == u"-v" || argument == u"--version") {
            version = true;
            continue;
        }
        // A lone dash and an empty string count as plain arguments, not options.
        if (!argument.startsWith(QLatin1Char('-')) || argument == u"-")
            return argumentRefusal(argument);
        // Qt reads its options with one dash or two, and a value after "=" or as the next
        // argument.
        QStringView name = QStringView(argument).mid(argument.startsWith(u"--") ? 2 : 1);
        // For "--style=fusion", name starts as "style=fusion", equals is 5 and name becomes
        // "style".
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool inlineValue = equals >= 0;
        if (inlineValue)
            name = name.left(equals);
        if (contains(kQtValueOptions, name)) {
            // The increment runs only when there is no "=", and it skips the value: in "-style -v"
            // the -v is taken as the style and sets no flag. argument still refers to the option
            // itself, which is what the message names.
            if (!inlineValue && ++i >= arguments.size())
                return refusal(QStringLiteral("у параметра «%1» нет значения").arg(argument));
            continue;
        }
        // A flag given a value, such as "-reverse=1", falls through to the unknown-option refusal.
        if (!inlineValue && contains(kQtFlagOptions, name))
            continue;
        // The QML debugger's option comes only with its value after "=".
        if (inlineValue && name == u"qmljsdebugger")
            continue;
        return refusal(QStringLiteral("неизвестный параметр «%1»").arg(argument));
    }
    if (help)
        return CommandLineAnswer{helpText()};
    if (version)
        return CommandLineAnswer{about::versionLine() + QLatin1Char('\n') + about::licenceLine() +
                                 QLatin1Char('\n')};
    return std::nullopt;
}

// argv is only read here, so QApplication can still take its own options from it afterwards.
std::optional<int> answerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<CommandLineAnswer> answer = commandLineAnswer(arguments);
    if (!answer)
        return std::nullopt;
    std::FILE* stream = answer->toStderr ? stderr : stdout;
    std::fputs(answer->text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return answer->exitCode;
}

} // namespace tillmark
