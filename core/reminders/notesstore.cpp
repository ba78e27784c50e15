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
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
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

/** One reminder file as read: its due moment, the note as the table keeps it and the id its
 *  name gives, or what reading it raised. A name that gives no id matters only for a reminder
 *  not yet due, so its error is kept apart. */
struct ReminderFileRead {
    QString name;
    QString note;
    DateTimeValue due = 0;
    int id = 0;
    std::exception_ptr failure;
    std::exception_ptr badName;
};

ReminderFileRead readReminderFile(const TextFolder& notes, const QString& name,
                                  const FormatSettings& fs, LocalDays& days) {
    ReminderFileRead file{name, {}, 0, 0, {}, {}};
    try {
        QString reason;
        const auto lines = notes.readLines(name, kReminderFileLimits, &reason);
        if (!lines)
            throw Error(QStringLiteral("Не удалось открыть файл \"%1\": %2.")
                            .arg(QDir::toNativeSeparators(notes.filePath(name)), reason));
        file.due = readStoredDateTime(lines->value(0), fs, &days);
        file.note = ReminderTable::cutNote(lines->value(1));
    } catch (...) {
        file.failure = std::current_exception();
        return file;
    }
    try {
        file.id = strToInt(name.section(QLatin1Char('.'), 0, 0));
    } catch (...) {
        file.badName = std::current_exception();
    }
    return file;
}

/** The next reminder file of a load, nothing after the last. */
using NextReminderFile = std::function<std::optional<ReminderFileRead>()>;

/** A save that was cut short may leave one reminder under two names (00002.zmt beside 2.zmt):
 *  the same id, due moment and text are one reminder, whose second file goes at the next save.
 *  Drops from `rows` (in load order) each row that repeats an earlier one. Returns whether rows
 *  that stay still share an id. A repeat is due when its first is, so that rows dropped as due
 *  before or after this give the same rows. */
bool dropRepeats(std::vector<ReminderTable::NewRow>& rows) {
    // Sorted by id, ties in load order: a sort of plain pairs, where thousands of files would
    // otherwise cost a hash node each.
    std::vector<std::pair<int, size_t>> byId(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        byId[i] = {rows[i].fid, i};
    std::sort(byId.begin(), byId.end());
    std::vector<char> repeats(rows.size(), 0);
    bool repeatedIds = false;
    for (size_t from = 0; from < byId.size();) {
        size_t to = from + 1;
        while (to < byId.size() && byId[to].first == byId[from].first)
            ++to;
        for (size_t k = from + 1; k < to; ++k) {
            const ReminderTable::NewRow& r = rows[byId[k].second];
            for (size_t j = from; j < k; ++j) {
                const size_t earlier = byId[j].second;
                if (!repeats[earlier] && rows[earlier].fDate == r.fDate &&
                    rows[earlier].fNote == r.fNote) {
                    repeats[byId[k].second] = 1;
                    break;
                }
            }
            repeatedIds = repeatedIds || !repeats[byId[k].second];
        }
        from = to;
    }
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!repeats[i])
            rows[kept++] = std::move(rows[i]);
    }
    rows.resize(kept);
    return repeatedIds;
}

/** Drops from `rows` each reminder the table holds already. */
void dropLoadedAlready(std::vector<ReminderTable::NewRow>& rows, const ReminderTable& table) {
    std::erase_if(rows, [&table](const ReminderTable::NewRow& r) {
        for (int t = 0; t < table.rowCount(); ++t) {
            const ReminderRow& old = table.row(t);
            if (old.fid == r.fid && old.fDate == r.fDate && old.fNote == r.fNote)
                return true;
        }
        return false;
    });
}

/** Every reminder file of a folder as rows, read ahead: in name order, repeats dropped. */
struct ReadAheadRows {
    std::vector<ReminderTable::NewRow> rows;
    /** What dropRepeats returned. */
    bool repeatedIds = false;
    /** The rows' indices in the order of a sort by due moment, ties in name order. */
    std::vector<int> byDate;
};

/** The rows read ahead, or nothing when a file of the folder failed to read or gave no id:
 *  the load then takes the files one by one. */
using TakeReadAhead = std::function<std::optional<ReadAheadRows>()>;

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
                     const TakeReadAhead& takeReadAhead, const NextReminderFile& nextFile);
};

void NotesLoader::load(Reminders& reminders, const QString& programDir, NotesLoad& out,
                       const TakeReadAhead& takeReadAhead, const NextReminderFile& nextFile) {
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
    bool repeatedIds = false;
    std::exception_ptr failure;
    std::vector<int> byDate; // the rows' sorted order, when known ahead
    // Reminders that came due while the program was not running are dropped.
    if (std::optional<ReadAheadRows> ahead = takeReadAhead ? takeReadAhead() : std::nullopt) {
        rows = std::move(ahead->rows);
        std::vector<int> placeOf(rows.size(), -1);
        size_t kept = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (now >= rows[i].fDate)
                continue;
            placeOf[i] = static_cast<int>(kept);
            rows[kept++] = std::move(rows[i]);
        }
        rows.resize(kept);
        byDate.reserve(kept);
        for (const int i : ahead->byDate) {
            if (placeOf[static_cast<size_t>(i)] >= 0)
                byDate.push_back(placeOf[static_cast<size_t>(i)]);
        }
        repeatedIds = ahead->repeatedIds;
    } else {
        try {
            while (std::optional<ReminderFileRead> file = nextFile()) {
                if (file->failure)
                    std::rethrow_exception(file->failure);
                if (now >= file->due)
                    continue;
                if (file->badName)
                    std::rethrow_exception(file->badName);
                rows.push_back({file->id, file->due, std::move(file->note), 0});
            }
        } catch (...) {
            failure = std::current_exception();
        }
        repeatedIds = dropRepeats(rows);
    }
    const bool tableHadRows = !reminders.m_table.isEmpty();
    if (tableHadRows) {
        dropLoadedAlready(rows, reminders.m_table);
        byDate.clear(); // it numbers the rows from the table's first
    }
    reminders.armTimers(rows, now);
    for (const ReminderTable::NewRow& r : rows) {
        if (r.fid >= reminders.m_nextNoteId)
            reminders.m_nextNoteId = reminders.nextId(r.fid);
    }
    // Each note was cut as its file was read.
    reminders.m_table.appendRows(std::move(rows), ReminderTable::Notes::Cut);
    if (failure)
        std::rethrow_exception(failure);

    // Two files naming one id (007.zmt and 7.zmt) would be saved into the same file and one
    // reminder lost: the later ones get fresh ids.
    if (repeatedIds || tableHadRows) {
        std::unordered_set<int> seen;
        for (int i = 0; i < reminders.m_table.rowCount(); ++i) {
            if (seen.insert(reminders.m_table.row(i).fid).second)
                continue;
            reminders.m_table.setId(i, reminders.m_nextNoteId);
            seen.insert(reminders.m_nextNoteId);
            reminders.m_nextNoteId = reminders.nextId(reminders.m_nextNoteId);
        }
    }

    reminders.m_table.sortByDate(byDate);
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
    NotesLoader::load(reminders, programDir, out, {}, [&]() -> std::optional<ReminderFileRead> {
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
    // Opening a file is the kernel's work, which processors do side by side: four readers where
    // there are processors for them (more gained nothing in measurements; on two processors four
    // cost no more than two). The readers start on the first names while the folder is still
    // being listed (thousands of names take milliseconds to list and sort), in the folder's own
    // order; the load takes the files in name order. Names go out and files come back in
    // batches, since a wake-up per file would cost more than reading it.
    //
    // Once every file is read, the lister turns them into the load's rows (in name order,
    // repeats dropped), so that the load, on the window's thread, has little left to do. That
    // is only for a folder whose every file reads and gives an id; otherwise the load takes the
    // files one by one and stops where it must.
    static size_t readerCount() { return std::clamp(std::thread::hardware_concurrency(), 2u, 4u); }
    static constexpr size_t kBatch = 64;

    struct Entry {
        ReminderFileRead file;
        bool read = false; // under the mutex
    };

    Worker(const QString& folder, const FormatSettings& formats) : notes(folder), fs(formats) {}

    const TextFolder notes;
    const FormatSettings fs;
    std::mutex mutex;
    std::condition_variable listedMore; // the readers wait on it
    std::condition_variable progressed; // the lister and the load wait on it
    // Under the mutex. A deque, so that a reader keeps its entries' addresses while the listing
    // adds more; `handedOut` entries have gone to readers; once the listing is complete and
    // sorted, `order` gives the entries in name order.
    std::deque<Entry> entries;
    size_t handedOut = 0;
    bool listed = false;
    bool sorted = false;
    bool stop = false;
    size_t readCount = 0;
    // Whether the files became rows (`rows`), or are to be taken one by one: under the mutex.
    enum class Verdict { Pending, Rows, Files } verdict = Verdict::Pending;
    ReadAheadRows rows;
    std::vector<size_t> order;
    std::thread lister;
    std::vector<std::thread> readers;

    // The load's side: the files of `order` before `ready` may be taken without the mutex (the
    // listing has ended, and readers write only entries not yet read).
    size_t next = 0;
    size_t ready = 0;

    void list() {
        std::vector<QString> names;
        std::vector<QString> batch;
        const auto handOver = [&] {
            {
                const std::lock_guard lock(mutex);
                for (QString& name : batch)
                    entries.push_back(Entry{ReminderFileRead{std::move(name), {}, 0, 0, {}, {}}});
            }
            batch.clear();
            listedMore.notify_all();
        };
        notes.forEachNameEndingIn(QLatin1String(kReminderFileSuffix), [&](QString name) {
            names.push_back(name);
            batch.push_back(std::move(name));
            if (batch.size() == kBatch)
                handOver();
        });
        handOver();
        {
            const std::lock_guard lock(mutex);
            listed = true;
        }
        listedMore.notify_all();
        std::vector<size_t> byName(names.size());
        std::iota(byName.begin(), byName.end(), size_t{0});
        std::sort(byName.begin(), byName.end(),
                  [&](size_t a, size_t b) { return TextFolder::listedBefore(names[a], names[b]); });
        {
            const std::lock_guard lock(mutex);
            order = std::move(byName);
            sorted = true;
        }
        progressed.notify_all();
        {
            std::unique_lock lock(mutex);
            progressed.wait(lock, [&] { return stop || readCount == entries.size(); });
            if (stop)
                return;
        }
        // Every file is read: the readers write no entry, and the load reads none before the
        // verdict.
        const bool asRows = std::all_of(entries.begin(), entries.end(), [](const Entry& e) {
            return !e.file.failure && !e.file.badName;
        });
        std::deque<Entry> used;
        if (asRows) {
            rows.rows.reserve(order.size());
            for (const size_t i : order) {
                ReminderFileRead& file = entries[i].file;
                rows.rows.push_back({file.id, file.due, std::move(file.note), 0});
            }
            rows.repeatedIds = dropRepeats(rows.rows);
            // The table's sort, worked out here: the load appends the rows in name order.
            rows.byDate.resize(rows.rows.size());
            std::iota(rows.byDate.begin(), rows.byDate.end(), 0);
            std::sort(rows.byDate.begin(), rows.byDate.end(), [&](int a, int b) {
                const DateTimeValue da = rows.rows[static_cast<size_t>(a)].fDate;
                const DateTimeValue db = rows.rows[static_cast<size_t>(b)].fDate;
                return da != db ? da < db : a < b;
            });
        }
        {
            const std::lock_guard lock(mutex);
            verdict = asRows ? Verdict::Rows : Verdict::Files;
            if (asRows) {
                // Freed here rather than on the window's thread; the readers see nothing left.
                used.swap(entries);
                handedOut = 0;
            }
        }
        progressed.notify_all();
    }

    void read() {
        LocalDays days;
        std::vector<Entry*> mine;
        for (;;) {
            {
                std::unique_lock lock(mutex);
                for (Entry* e : mine)
                    e->read = true;
                readCount += mine.size();
                if (!mine.empty())
                    progressed.notify_all();
                mine.clear();
                listedMore.wait(lock, [&] { return stop || handedOut < entries.size() || listed; });
                if (stop || handedOut == entries.size())
                    return;
                const size_t end = std::min(entries.size(), handedOut + kBatch);
                for (; handedOut < end; ++handedOut)
                    mine.push_back(&entries[handedOut]);
            }
            for (Entry* e : mine)
                e->file = readReminderFile(notes, e->file.name, fs, days);
        }
    }

    /** Waits for the verdict; the rows when the files became rows. */
    std::optional<ReadAheadRows> takeReadAhead() {
        std::unique_lock lock(mutex);
        progressed.wait(lock, [&] { return verdict != Verdict::Pending; });
        if (verdict == Verdict::Rows)
            return std::move(rows);
        return std::nullopt;
    }

    std::optional<ReminderFileRead> take() {
        if (next == ready) {
            std::unique_lock lock(mutex);
            const auto advance = [&] {
                if (!sorted)
                    return false;
                while (ready < order.size() && entries[order[ready]].read)
                    ++ready;
                return ready > next || next == order.size();
            };
            progressed.wait(lock, advance);
        }
        if (next < order.size())
            return std::move(entries[order[next++]].file);
        return std::nullopt;
    }
};

NotesReading::NotesReading(const QString& programDir, const FormatSettings& fs)
    : m_worker(std::make_unique<Worker>(notesFolder(programDir), fs)) {
    Worker* w = m_worker.get();
    w->lister = std::thread([w] { w->list(); });
    for (size_t i = 0; i < Worker::readerCount(); ++i)
        w->readers.emplace_back([w] { w->read(); });
}

NotesReading::~NotesReading() {
    {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->stop = true;
    }
    m_worker->listedMore.notify_all();
    m_worker->progressed.notify_all();
    m_worker->lister.join();
    for (std::thread& reader : m_worker->readers)
        reader.join();
}

void LoadNotes(Reminders& reminders, const QString& programDir, NotesLoad& out,
               NotesReading& ahead) {
    NotesLoader::load(
        reminders, programDir, out, [&] { return ahead.m_worker->takeReadAhead(); },
        [&] { return ahead.m_worker->take(); });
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
