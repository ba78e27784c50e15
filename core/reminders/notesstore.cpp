// SPDX-License-Identifier: GPL-3.0-or-later
#include "reminders/notesstore.h"

#include "base/convert.h"
#include "base/datetimetext.h"
#include "base/error.h"
#include "base/systemerror.h"
#include "base/textfile.h"
#include "reminders/reminders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <tuple>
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
QList<QByteArray> reminderFiles(const TextFolder& notes, int* error = nullptr) {
    return notes.namesEndingIn(QLatin1String(kReminderFileSuffix), error);
}

QString reminderFileName(int fid) {
    return QString::number(fid) + QLatin1String(kReminderFileSuffix);
}

/** The text of the part of a file name before its first point, where a reminder's id stands. */
QString idText(const QByteArray& name) {
    const qsizetype point = name.indexOf('.');
    return QFile::decodeName(point < 0 ? name : name.left(point));
}

/** Whether a save of this store writes the file `name`: a reminder file under the name it gives
 *  an id ("7.zmt", "-3.zmt"), or the memo. */
bool isSavedByTheStore(const QByteArray& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:-?(?:0|[1-9][0-9]*)\\.zmt|note\\.not)$"));
    return pattern.match(QString::fromLatin1(name)).hasMatch();
}

/** A reminder the load dropped as due: its place in the load, and its id when its name gives
 *  one. */
struct DroppedAsDue {
    MissedReminder reminder;
    std::optional<int> id;
    qsizetype place = 0;
};

/** The dropped reminders oldest first, ties in load order. A reminder under two names of its id
 *  (see dropRepeats) is one reminder, told once. */
std::vector<MissedReminder> missedOnce(std::vector<DroppedAsDue> dropped) {
    // Repeats stand together: a file whose name gives no id repeats none.
    const auto key = [](const DroppedAsDue& d) {
        return std::make_tuple(d.reminder.due, d.id.has_value(), d.id.value_or(0),
                               std::cref(d.reminder.note), d.place);
    };
    std::sort(dropped.begin(), dropped.end(),
              [&](const DroppedAsDue& a, const DroppedAsDue& b) { return key(a) < key(b); });
    const auto same = [](const DroppedAsDue& a, const DroppedAsDue& b) {
        return a.id && b.id && *a.id == *b.id && a.reminder.due == b.reminder.due &&
               a.reminder.note == b.reminder.note;
    };
    dropped.erase(std::unique(dropped.begin(), dropped.end(), same), dropped.end());
    std::sort(dropped.begin(), dropped.end(), [](const DroppedAsDue& a, const DroppedAsDue& b) {
        return a.reminder.due != b.reminder.due ? a.reminder.due < b.reminder.due
                                                : a.place < b.place;
    });
    std::vector<MissedReminder> missed;
    missed.reserve(dropped.size());
    for (DroppedAsDue& d : dropped)
        missed.push_back(std::move(d.reminder));
    return missed;
}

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

/** The load, a friend of the reminders it fills. */
struct NotesLoader {
    static void load(Reminders& reminders, const QString& programDir, NotesLoad& out);
};

void NotesLoader::load(Reminders& reminders, const QString& programDir, NotesLoad& out) {
    reminders.m_notesLoaded = false;
    reminders.m_keepMemoFile = false;
    reminders.m_nextNoteId = 1;
    out = NotesLoad{};

    const QString folder = notesFolder(programDir);
    const QString memoPath = QDir(folder).filePath(QString::fromUtf16(kMemoFile));
    QString reason;
    // The folder is opened once and every file read through it, so that a folder or link
    // another user swaps in under its name meanwhile is never read from.
    auto opened = std::make_unique<TextFolder>(folder);
    if (const auto memo = opened->readTextFile(QFile::encodeName(QString::fromUtf16(kMemoFile)),
                                               kMemoLimits, &reason)) {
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
        // For this user alone; a failure is of no concern.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            opened = std::make_unique<TextFolder>(folder);
    }

    // A folder that is there but cannot be listed would load as empty, and the close would
    // then write over the reminders and the memo it holds. One that is missing (it could not
    // be made) or is no folder holds none.
    const TextFolder& notes = *opened;
    int listError = 0;
    const QList<QByteArray> names = reminderFiles(notes, &listError);
    if (listError != 0 && listError != ENOENT && listError != ENOTDIR)
        throw Error(QStringLiteral("Не удалось прочитать папку \"%1\": %2.")
                        .arg(QDir::toNativeSeparators(folder), systemReason(listError)));

    // One "now" for the whole load (each reading costs a time-zone lookup), and the rows go into
    // the table at once: thousands of files must not move a view's rows one by one. What was
    // read before a failing file stays loaded, as it would one row at a time.
    const ClockReading now = reminders.m_clock.read();
    LocalDays days;
    std::vector<ReminderTable::NewRow> rows;
    std::vector<DroppedAsDue> dropped;
    std::exception_ptr failure;
    try {
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QByteArray& name = names[i];
            const auto lines = notes.readLines(name, kReminderFileLimits, &reason);
            if (!lines)
                throw Error(QStringLiteral("Не удалось открыть файл \"%1\": %2.")
                                .arg(QDir::toNativeSeparators(notes.filePath(name)), reason));
            const DateTimeValue due = readStoredDateTime(lines->value(0), reminders.m_fs, &days);
            QString note = ReminderTable::cutNote(lines->value(1));
            // Reminders that came due while the program was not running are dropped; their
            // names need not be numbers.
            if (now.local >= due) {
                dropped.push_back({{due, std::move(note)}, parseInt(idText(name)), i});
                continue;
            }
            rows.push_back({strToInt(idText(name)), due, std::move(note), 0});
        }
    } catch (...) {
        failure = std::current_exception();
    }
    const bool repeatedIds = dropRepeats(rows);
    const bool tableHadRows = !reminders.m_table.isEmpty();
    if (tableHadRows)
        dropLoadedAlready(rows, reminders.m_table);
    reminders.armTimers(rows, now, &days);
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

    reminders.m_table.sortByDate();
    reminders.updateButtons();
    reminders.m_notesLoaded = true;
    out.missed = missedOnce(std::move(dropped));
}

void LoadNotes(Reminders& reminders, const QString& programDir, NotesLoad& out) {
    NotesLoader::load(reminders, programDir, out);
}

QString missedRemindersNotice(qsizetype count) {
    const qsizetype lastTwo = count % 100;
    const qsizetype last = count % 10;
    const char16_t* noun = last == 1 && lastTwo != 11 ? u"напоминание"
                           : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)
                               ? u"напоминания"
                               : u"напоминаний";
    return QStringLiteral("Пока программа была закрыта, пропущено %1 %2.")
        .arg(count)
        .arg(QString::fromUtf16(noun));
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
    const QString folder = notesFolder(programDir);
    const TextFolder notes(folder);

    // Every current file is written (each replaced whole) before any stale one is deleted, so
    // a failed write loses no stored reminder. A file that holds its bytes already is left as
    // it is: with thousands of reminders, replacing each safely (a flush to the disk apiece)
    // takes seconds.
    const DateTimeTextFormatter format(reminders.m_fs);
    const auto save = [&](const QString& name, const QString& text) {
        const QByteArray bytes = encodeCp1251(text);
        if (!notes.holds(QFile::encodeName(name), bytes))
            notes.write(QFile::encodeName(name), bytes);
    };
    QSet<QByteArray> written;
    written.reserve(reminders.m_table.rowCount());
    for (int i = 0; i < reminders.m_table.rowCount(); ++i) {
        const ReminderRow& r = reminders.m_table.row(i);
        const QString name = reminderFileName(r.fid);
        save(name, format.text(r.fDate) + QLatin1String("\r\n") + r.fNote + QLatin1String("\r\n"));
        written.insert(name.toLatin1());
    }
    if (!reminders.m_keepMemoFile)
        save(QString::fromUtf16(kMemoFile), toCrLf(memo));

    // Failures to delete are passed over: such a file is read again at the next start.
    for (const QByteArray& name : reminderFiles(notes)) {
        if (!written.contains(name))
            notes.remove(name);
    }
    removeSaveLeftovers(folder, isSavedByTheStore);
    return true;
}

} // namespace tillmark
