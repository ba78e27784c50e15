// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: --version and --help are answered, and a command line the program cannot
// take is refused, before any window or display is needed; Qt's own options are left to Qt.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tillmark {

/** What the program answers to its command line instead of starting. */
struct CommandLineAnswer {
    QString text;          ///< what is printed, ending in a line break
    int exitCode = 0;      ///< 0 for --help and --version, 2 for a command line refused
    bool toStderr = false; ///< a refusal goes to standard error, an answer to standard output

    friend bool operator==(const CommandLineAnswer&, const CommandLineAnswer&) = default;
};

/** The answer to a command line, or nothing when the program is to start. arguments: as argv,
 *  the program's name first. Qt's own options (-platform xcb, -reverse, -session ID, with one
 *  dash or two, a value separate or after "=") start the program. The first argument that is
 *  neither (an unknown option, any other argument, anything after "--") refuses the command
 *  line with a Russian message and the usage, status 2; otherwise --help (-h, -?) prints the
 *  help, winning over --version (-v), which prints the version and the licence. */
std::optional<CommandLineAnswer> commandLineAnswer(const QStringList& arguments);

/** main()'s first step, before the application object: prints the answer and gives its exit
 *  code, or gives nothing when the program is to start. */
std::optional<int> answerCommandLine(int argc, char** argv);

} // namespace tillmark
