#include "umain/schedule/scheduleview.h"

#include <QDir>
#include <QLibrary>

namespace tillmark {

namespace {

// Set before main() when a program links the library, by the library's loading otherwise; read
// and written on the window's thread only after that.
constinit SchedulePageMaker g_maker = nullptr;

} // namespace

void registerSchedulePageMaker(SchedulePageMaker maker) {
    g_maker = maker;
}

SchedulePageMaker schedulePageMaker(const QString& folder, QString& error) {
    if (g_maker)
        return g_maker;
    // An absolute name: QLibrary adds the platform's prefix and suffix but searches no other
    // folder. Every symbol is bound at once, so that a library that does not fit this program
    // fails here instead of at its first call. It stays loaded for the run.
    QLibrary library(QDir(folder).absoluteFilePath(scheduleLibraryName()));
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load()) {
        error = library.errorString();
        return nullptr;
    }
    if (!g_maker)
        error = QStringLiteral("%1 has no schedule page").arg(library.fileName());
    return g_maker;
}

} // namespace tillmark
