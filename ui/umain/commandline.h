// The command line: --version and --help are answered before any window or display is needed;
// every other argument (Qt's own included) is ignored by the program.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tillmark {

/** The text that --version (-v) or --help (-h, -?) prints, --help winning when both are given;
 *  nothing for any other command line. arguments: as argv, the program's name first. */
std::optional<QString> commandLineAnswer(const QStringList& arguments);

/** main()'s first step, before the application object: prints the answer to standard output and
 *  gives the exit code 0, or gives nothing when the program is to start. */
std::optional<int> answerCommandLine(int argc, char** argv);

} // namespace tillmark
