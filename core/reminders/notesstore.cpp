#include "reminders/notesstore.h"

#include "base/convert.h"
#include "base/datetimetext.h"
#include "base/error.h"
#include "base/textfile.h"
#include "reminders/reminders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tillmark {

namespace {

// A reminder file holds two short lines; the memo is free text of any reasonable size.
constexpr ReadLimits kReminderFileLimits{qint64{64} << 10, 0};
constexpr ReadLimits kMemoLimits{qint64{64} << 20, 0};

QString notesFolder(const QString& programDir) {
    return QDir(programDir).filePath(QString::fromUtf16(kNotesFolder));
}

// Reminder files whatever their attributes, sorted by name so that every run (and every file
// system) sees them in the same order.
QStringList reminderFiles(const TextFolder& notes) {
    return notes.namesEndingIn(QLatin1String(kReminderFileSuffix));
}

/** One reminder file as read: its lines and due moment, or what reading it raised. */
struct ReminderFileRead {
    QString name;
    QStringList lines;
    DateTimeValue due = 0;
    std::exception_ptr failure;
};

ReminderFileRead readReminderFile(const TextFolder& notes, const QString& name,
                                  const FormatSettings& fs, LocalDays& days) {
    ReminderFileRead file{name, {}, 0, {}};
    try {
        QString reason;
        auto lines = notes.readLines(name, kReminderFileLimits, &reason);
        if (!lines)
            throw Error(QStringLiteral("Не удалось открыть файл \"%1\": %2.")
                            .arg(QDir::toNativeSeparators(notes.filePath(name)), reason));
        file.lines = std::move(*lines);
        file.due = readStoredDateTime(file.lines.value(0), fs, &days);
    } catch (...) {
        file.failure = std::current_exception();
    }
    return file;
}

/** The next reminder file of a load, nothing after the last. */
using NextReminderFile = std::function<std::optional<ReminderFileRead>()>;

bool isLoadedAlready(const ReminderTable& table, int id, DateTimeValue due, const QString& text) {
    for (int i = 0; i < table.rowCount(); ++i) {
        const ReminderRow& r = table.row(i);
        if (r.fid == id && r.fDate == due && r.fNote == text)
            return true;
    }
    return false;
}

} // namespace

QString toCrLf(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            out += QLatin1String("\r\n");
            if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

/** The load itself, whichever way its files are read. */
struct NotesLoader {
    static void load(Reminders& reminders, const QString& programDir, NotesLoad& out,
                     const NextReminderFile& nextFile);
};

void NotesLoader::load(Reminders& reminders, const QString& programDir, NotesLoad& out,
                       const NextReminderFile& nextFile) {
    reminders.m_notesLoaded = false;
    reminders.m_keepMemoFile = false;
    reminders.m_nextNoteId = 1;
    out = NotesLoad{};

    const QString folder = notesFolder(programDir);
    const QString memoPath = QDir(folder).filePath(QString::fromUtf16(kMemoFile));
    QString reason;
    if (const auto memo = readTextFile(memoPath, kMemoLimits, &reason)) {
        out.memo = toCrLf(*memo);
    } else {
        // A missing memo is the normal first start. One that exists but cannot be read must
        // not be replaced by the empty memo at close.
        if (QFileInfo::exists(memoPath)) {
            reminders.m_keepMemoFile = true;
            out.memoUnreadable = true;
            out.memoMessage = QStringLiteral("Не удалось прочитать блокнот из файла \"%1\": %2\n"
                                             "Блокнот открыт пустым; при закрытии программы "
                                             "этот файл не будет перезаписан.")
                                  .arg(QDir::toNativeSeparators(memoPath), reason);
        }
        QDir(programDir).mkdir(QString::fromUtf16(kNotesFolder)); // failure is of no concern
    }

    // One "now" for the whole load (each reading costs a time-zone lookup), and the rows go into
    // the table at once: thousands of files must not move a view's rows one by one. What was
    // read before a failing file stays loaded, as it would one row at a time.
    const DateTimeValue now = reminders.m_clock.now();
    std::vector<ReminderTable::NewRow> rows;
    std::unordered_multimap<int, size_t> rowsById;
    const auto loadedAlready = [&](int id, DateTimeValue due, const QString& text) {
        const auto [from, to] = rowsById.equal_range(id);
        for (auto it = from; it != to; ++it) {
            const ReminderTable::NewRow& r = rows[it->second];
            if (r.fDate == due && r.fNote == text)
                return true;
        }
        return isLoadedAlready(reminders.m_table, id, due, text);
    };
    try {
        while (const std::optional<ReminderFileRead> file = nextFile()) {
            if (file->failure)
                std::rethrow_exception(file->failure);
            const DateTimeValue due = file->due;
            if (now >= due)
                continue; // came due while the program was not running: dropped
            const int id = strToInt(file->name.section(QLatin1Char('.'), 0, 0));
            const QString text = ReminderTable::cutNote(file->lines.value(1));
            // A save that was cut short may leave one reminder under two names (00002.zmt beside
            // 2.zmt): the same id, due moment and text are one reminder, whose second file goes
            // at the next save.
            if (loadedAlready(id, due, text))
                continue;
            const int handle = reminders.armTimer(due, now);
            rowsById.emplace(id, rows.size());
            rows.push_back({id, due, text, handle});
            if (id >= reminders.m_nextNoteId)
                reminders.m_nextNoteId = reminders.nextId(id);
        }
    } catch (...) {
        reminders.m_table.appendRows(std::move(rows));
        throw;
    }
    reminders.m_table.appendRows(std::move(rows));

    // Two files naming one id (007.zmt and 7.zmt) would be saved into the same file and one
    // reminder lost: the later ones get fresh ids.
    std::unordered_set<int> seen;
    for (int i = 0; i < reminders.m_table.rowCount(); ++i) {
        if (seen.insert(reminders.m_table.row(i).fid).second)
            continue;
        reminders.m_table.setId(i, reminders.m_nextNoteId);
        seen.insert(reminders.m_nextNoteId);
        reminders.m_nextNoteId = reminders.nextId(reminders.m_nextNoteId);
    }

    reminders.m_table.sortByDate();
    reminders.updateButtons();
    reminders.m_notesLoaded = true;
}

void LoadNotes(Reminders& reminders, const QString& programDir, NotesLoad& out) {
    // The folder is opened once for all its files, and the time zone asked once a day. A file
    // is read when its turn comes, so that none is read after one that fails.
    const TextFolder notes(notesFolder(programDir));
    LocalDays days;
    QStringList names;
    qsizetype next = 0;
    bool listed = false;
    NotesLoader::load(reminders, programDir, out, [&]() -> std::optional<ReminderFileRead> {
        if (!listed) {
            names = reminderFiles(notes);
            listed = true;
        }
        if (next >= names.size())
            return std::nullopt;
        return readReminderFile(notes, names[next++], reminders.formatSettings(), days);
    });
}

struct NotesReading::Worker {
    // Opening a file is the kernel's work, which two processors do side by side: two readers
    // take every other file. They report in steps, since a wake-up per file would cost more
    // than reading it.
    static constexpr size_t kReaders = 2;
    static constexpr size_t kReportEvery = 128;

    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable progressed;
    // Under the mutex: the names once listed, each reader's count of files read.
    bool listed = false;
    std::array<size_t, kReaders> readCount{};
    // Slot i is written by reader i % kReaders before its count passes it.
    std::vector<ReminderFileRead> files;
    std::array<std::thread, kReaders> readers;

    // The load's side: the files before `ready` may be taken without the mutex.
    size_t next = 0;
    size_t ready = 0;

    void read(size_t reader, const TextFolder& notes, const FormatSettings& fs) {
        LocalDays days;
        size_t count = 0;
        for (size_t i = reader; i < files.size(); i += kReaders) {
            if (stop.load(std::memory_order_relaxed))
                break;
            ReminderFileRead& slot = files[i];
            slot = readReminderFile(notes, slot.name, fs, days);
            if (++count % kReportEvery == 0)
                report(reader, count);
        }
        // A stopped reader reports all of its files, which nobody takes any more.
        report(reader, (files.size() - reader + kReaders - 1) / kReaders);
    }

    void report(size_t reader, size_t count) {
        {
            const std::lock_guard lock(mutex);
            readCount[reader] = count;
        }
        progressed.notify_one();
    }

    // The files before the first one still being read.
    size_t readyPrefix() const {
        size_t prefix = files.size();
        for (size_t k = 0; k < kReaders; ++k)
            prefix = std::min(prefix, k + kReaders * readCount[k]);
        return prefix;
    }

    std::optional<ReminderFileRead> take() {
        if (next == ready) {
            std::unique_lock lock(mutex);
            progressed.wait(
                lock, [&] { return listed && (readyPrefix() > next || next == files.size()); });
            ready = readyPrefix();
        }
        if (next < files.size())
            return std::move(files[next++]);
        return std::nullopt;
    }
};

NotesReading::NotesReading(const QString& programDir, const FormatSettings& fs)
    : m_worker(std::make_unique<Worker>()) {
    Worker* w = m_worker.get();
    w->readers[0] = std::thread([w, folder = notesFolder(programDir), fs] {
        const TextFolder notes(folder);
        {
            const QStringList names = reminderFiles(notes);
            const std::lock_guard lock(w->mutex);
            w->files.reserve(static_cast<size_t>(names.size()));
            for (const QString& name : names)
                w->files.push_back(ReminderFileRead{name, {}, 0, {}});
            w->listed = true;
        }
        w->progressed.notify_one();
        for (size_t k = 1; k < Worker::kReaders; ++k)
            w->readers[k] = std::thread([w, &notes, &fs, k] { w->read(k, notes, fs); });
        w->read(0, notes, fs);
        for (size_t k = 1; k < Worker::kReaders; ++k)
            w->readers[k].join();
    });
}

NotesReading::~NotesReading() {
    m_worker->stop.store(true);
    m_worker->readers[0].join();
}

void LoadNotes(Reminders& reminders, const QString& programDir, NotesLoad& out,
               NotesReading& ahead) {
    NotesLoader::load(reminders, programDir, out, [&] { return ahead.m_worker->take(); });
}

void writeNotesCopy(const Reminders& reminders, const QString& folder, const QString& memo) {
    makeFolders(folder);
    const QDir notes(folder);
    for (int i = 0; i < reminders.m_table.rowCount(); ++i) {
        const ReminderRow& r = reminders.m_table.row(i);
        writeLines(notes.filePath(QString::number(r.fid) + QLatin1String(".zmt")),
                   {dateTimeToText(r.fDate, reminders.m_fs), r.fNote});
    }
    if (!reminders.m_keepMemoFile)
        writeTextFile(notes.filePath(QString::fromUtf16(kMemoFile)), toCrLf(memo));
}

bool SaveNotes(Reminders& reminders, const QString& programDir, const QString& memo) {
    // Without a completed load the folder's files were never read, so none may be replaced.
    if (!reminders.m_notesLoaded)
        return false;
    QDir notes(notesFolder(programDir));

    // Every current file is written (each replaced whole) before any stale one is deleted, so
    // a failed write loses no stored reminder.
    QSet<QString> written;
    for (int i = 0; i < reminders.m_table.rowCount(); ++i) {
        const ReminderRow& r = reminders.m_table.row(i);
        const QString name = QString::number(r.fid) + QLatin1String(".zmt");
        writeLines(notes.filePath(name), {dateTimeToText(r.fDate, reminders.m_fs), r.fNote});
        written.insert(name);
    }
    if (!reminders.m_keepMemoFile)
        writeTextFile(notes.filePath(QString::fromUtf16(kMemoFile)), toCrLf(memo));

    for (const QString& name : reminderFiles(TextFolder(notes.path()))) {
        if (!written.contains(name))
            notes.remove(name); // a file that cannot be deleted is passed over
    }
    return true;
}

} // namespace tillmark
