// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as one reminder file: the load either makes its row or raises the system's message,
// and a row that loads is saved and loads back the same.
#include "base/datetimetext.h"
#include "base/error.h"
#include "fuzzreminders.h"

#include <QFile>
#include <cstdint>
#include <cstdlib>

using namespace tillmark;

namespace {

struct Loaded {
    bool ok = false;
    int rows = 0;
    int fid = 0;
    QString due, note;
};

Loaded load(const QString& dir) {
    fuzz::Run run;
    Reminders& reminders = run.reminders;
    NotesLoad out;
    Loaded result;
    try {
        tillmark::LoadNotes(reminders, dir, out);
    } catch (const Error&) {
        return result;
    }
    result.ok = true;
    result.rows = reminders.mdDzin().rowCount();
    if (result.rows == 1) {
        const auto& row = reminders.mdDzin().row(0);
        result.fid = row.fid;
        result.due = dateTimeToText(row.fDate, FormatSettings::russian());
        result.note = row.fNote;
        if (row.fNote.size() > 255)
            std::abort();
        if (!tillmark::SaveNotes(reminders, dir, out.memo))
            std::abort();
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ensureApplication();
    static QTemporaryDir dir;
    const QDir notes = fuzz::freshNotes(dir.path());
    QFile f(notes.filePath(QStringLiteral("5.zmt")));
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    f.close();

    const Loaded first = load(dir.path());
    if (!first.ok || first.rows == 0)
        return 0;
    if (first.rows != 1 || first.fid != 5)
        std::abort();
    // What was saved loads back: same moment, same text (characters outside the code page as "?").
    const Loaded second = load(dir.path());
    QString expected = first.note;
    expected.replace(QChar(0xFFFD), QLatin1Char('?'));
    if (!second.ok || second.rows != 1 || second.due != first.due || second.note != expected)
        std::abort();
    return 0;
}
