// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the memo file "note.not": the load never fails on it, the memo it gives has only
// CR LF line ends, and what the save writes loads back as the same memo.
#include "base/error.h"
#include "fuzzreminders.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>

using namespace tillmark;

namespace {

QString loadMemo(const QString& dir) {
    fuzz::Run run;
    NotesLoad out;
    try {
        tillmark::LoadNotes(run.reminders, dir, out);
    } catch (const Error&) {
        std::abort(); // a memo within its bound is never a failed start-up
    }
    if (out.memoUnreadable || !tillmark::SaveNotes(run.reminders, dir, out.memo))
        std::abort();
    return out.memo;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    static QTemporaryDir dir;
    const QDir notes = fuzz::freshNotes(dir.path());
    QFile f(notes.filePath(QStringLiteral("note.not")));
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    f.close();

    const QString first = loadMemo(dir.path());
    for (qsizetype i = 0; i < first.size(); ++i) {
        const bool cr = first[i] == QLatin1Char('\r');
        const bool lf = first[i] == QLatin1Char('\n');
        if ((cr && (i + 1 >= first.size() || first[i + 1] != QLatin1Char('\n'))) ||
            (lf && (i == 0 || first[i - 1] != QLatin1Char('\r'))))
            std::abort();
    }
    // Saved and loaded again: the same text, a byte the code page leaves undefined as "?".
    QString expected = first;
    expected.replace(QChar(0xFFFD), QLatin1Char('?'));
    if (loadMemo(dir.path()) != expected)
        std::abort();
    return 0;
}
