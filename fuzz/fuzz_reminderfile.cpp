// Any bytes as one reminder file: the load either makes its row or raises the system's message,
// and a row that loads is saved and loads back the same.
#include "base/clock/elapsedclock.h"
#include "base/clock/localclock.h"
#include "base/datetime.h"
#include "base/datetimetext.h"
#include "base/error.h"
#include "reminders/reminders.h"
#include "reminders/soundplayer.h"
#include "reminders/timerlist.h"
#include "reminders/waketimer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace tillmark;

namespace {

struct FixedClock final : LocalClock {
    DateTimeValue now() const override {
        return toDateTimeValue(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    }
};
struct StillClock final : ElapsedClock {
    qint64 nowNs() const override { return 0; }
};
struct NoWake final : WakeTimer {
    void start(int) override {}
    void stop() override {}
    bool isActive() const override { return false; }
};
struct Silent final : SoundPlayer {
    void play() override {}
};

struct Loaded {
    bool ok = false;
    int rows = 0;
    int fid = 0;
    QString due, note;
};

Loaded load(const QString& dir) {
    static FixedClock clock;
    static StillClock elapsed;
    static NoWake wake;
    static Silent sound;
    TimerList timers(elapsed, wake);
    Reminders reminders(FormatSettings::russian(), clock, sound, timers);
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
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    static QTemporaryDir dir;
    QDir notes(dir.filePath(QStringLiteral("notes")));
    notes.removeRecursively();
    QDir(dir.path()).mkpath(QStringLiteral("notes"));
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
