// SPDX-License-Identifier: GPL-3.0-or-later
// The notes folder: loading and saving reminder files and the memo, their text rules, the
// failures of a load, and saves that fail without losing a stored reminder.
#include "base/datetimetext.h"
#include "base/error.h"
#include "reminderfakes.h"
#include "reminders/notesstore.h"
#include "reminders/reminders.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tillmark;
using namespace tillmark::test;

using Files = QMap<QString, QByteArray>;

namespace {

const QDateTime kStart(QDate(2030, 1, 10), QTime(12, 0));

// Every file and folder under root, by relative path; folders as "<dir>".
Files snapshot(const QString& root) {
    // Paths are the keys and a QMap keeps them sorted, so two snapshots compare equal when the
    // same names hold the same bytes, whatever order the folder listed them in. Modes, times and
    // link targets are not recorded.
    Files out;
    // Hidden and System are needed to list dot files, FIFOs and links that point nowhere. Without
    // them a stray file of that kind would be missing from both snapshots and a test would pass
    // over it. Links to folders are listed but not entered.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Each Rig lives in a temporary folder with a name of its own, so absolute paths could not
        // be written as expected values; relative ones can.
        const QString rel = QDir(root).relativeFilePath(path);
        // The link test has to come first, because isDir() and isFile() answer for the target of a
        // link. A link to a regular file therefore shows as "<link>", and a link to /dev/zero is
        // never opened.
        const QFileInfo& info = it.fileInfo();
        // A FIFO is never opened: that would wait for a writer.
        out.insert(rel, info.isSymLink() ? QByteArrayLiteral("<link>")
                        : info.isDir()   ? QByteArrayLiteral("<dir>")
                        : !info.isFile() ? QByteArrayLiteral("<special>")
                                         : readFile(path));
    }
    return out;
}

// Gives each row as "id|date|text" in table order, so a comparison also checks the sorting. The
// date drops its time at midnight: a reminder for 11.01.2030 0:00 reads "4|11.01.2030|night".
QStringList rowsOf(const Reminders& r) {
    QStringList out;
    for (int i = 0; i < r.mdDzin().rowCount(); ++i) {
        const ReminderRow& row = r.mdDzin().row(i);
        // The date and the text go in with one arg() call, which fills both places in a single
        // pass. With separate calls a text holding something like "%3" would itself be taken for a
        // place to fill.
        out << QStringLiteral("%1|%2|%3")
                   .arg(row.fid)
                   .arg(dateTimeToText(row.fDate, r.formatSettings()), row.fNote);
    }
    return out;
}

// The texts alone, in table order, for comparison with the order in which the message boxes
// appeared.
QStringList notesOf(const Reminders& r) {
    QStringList out;
    for (int i = 0; i < r.mdDzin().rowCount(); ++i)
        out << r.mdDzin().row(i).fNote;
    return out;
}

// The alphabet repeats every 26 letters, so a text cut at the wrong place shows in its last
// letter: the first 255 characters end in 'u', since 254 % 26 is 20.
QByteArray text300() {
    QByteArray t;
    for (int i = 0; i < 300; ++i)
        t += static_cast<char>('a' + i % 26);
    return t;
}

// The names in a folder as the bytes it gives, sorted.
QList<QByteArray> rawNames(const QString& folder) {
    // A folder that cannot be opened gives an empty list, which the callers see as a mismatch with
    // the names they expect. Qt's own listing is avoided because decoding turns a byte such as
    // 0xFF into a replacement character, and the real name is lost.
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(dir)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    // Byte order puts 0xFF after the letters, so the expected lists name "note.not" before
    // "\xff.zmt".
    std::sort(names.begin(), names.end());
    return names;
}

// Creates a file under a name given as bytes. A QString cannot carry a name that is not valid
// UTF-8 to the file system unchanged, so the path is joined as bytes and opened with the system
// call.
void putRaw(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    // A write() may store fewer bytes than asked, so the count is compared and not just checked
    // for an error.
    QCOMPARE(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())),
             static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// Tells whether a file is still the same file or a new one with the same name, which its content
// cannot show. Returns 0 when stat() fails, so a missing file differs from an existing one.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Runs body in a child process without the capabilities that let root pass over permission
// bits, so that a folder's mode stops the program as it stops any user. Returns what body
// returned ("Error: " and the message for an Error it raised); empty when the child did not
// report.
QString inChildWithoutPrivileges(const std::function<QString()>& body) {
    // The pipe is the only way back from the child: what body changes in memory, such as rows
    // added to a table, stays in the child's copy, while its changes on disk are seen by both.
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    // A failed fork() gives -1 and is not handled apart: the parent closes both ends, reads
    // nothing and returns an empty string, which no expected result matches.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Version 3 of the capability interface splits its 64-bit sets over two data structures,
        // hence the array of two below. A pid of 0 means the calling process.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2]{};
        // This text is sent back if the capabilities could not be dropped. The comparison in the
        // test then fails with a readable cause, where running body as root would have passed over
        // the permission bits and misled.
        QString result = QStringLiteral("capabilities kept");
        if (::syscall(SYS_capset, &header, none) == 0) {
            try {
                // An Error must be caught here: an exception leaving the child would unwind into
                // the copied test runner, which would then go on running tests a second time.
                result = body();
            } catch (const Error& e) {
                result = QStringLiteral("Error: ") + e.message();
            }
        }
        const QByteArray bytes = result.toUtf8();
        // The child leaves by _exit() on both paths, so no destructor runs there. A normal return
        // would destroy the copied Rig and remove the temporary folder the parent still uses.
        if (::write(fds[1], bytes.constData(), static_cast<size_t>(bytes.size())) < 0)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray bytes;
    char chunk[4096];
    ssize_t n;
    // Reads until the end of the pipe, which comes only once every write end is closed, and so the
    // parent has to close its own first. Reading before waitpid() matters too: a child with more
    // output than the pipe holds would block in write() while the parent waited for its exit.
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0)
        bytes.append(chunk, n);
    ::close(fds[0]);
    // The check keeps a failed fork() away from waitpid(), where -1 means any child at all.
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return QString::fromUtf8(bytes);
}

// A program directory with a notes folder, fake time and the reminders on it.
struct Rig : ReminderRig {
    // The program directory is what LoadNotes and SaveNotes are given; they find the "notes"
    // folder below it themselves.
    QString dir() const { return program.path(); }
    // Without a name this is the notes folder itself, with no slash at the end, which is also the
    // form in which the error messages quote it.
    QString notes(const QString& name = QString()) const {
        return name.isEmpty() ? program.filePath(QStringLiteral("notes"))
                              : program.filePath(QStringLiteral("notes/") + name);
    }
    // The bytes are written as given, with no change of encoding or line ends, so a test decides
    // on every CR, LF and Windows-1251 letter in the file.
    void put(const QString& name, const QByteArray& bytes) const { writeFile(notes(name), bytes); }
    void put(const Files& files) const {
        for (auto it = files.begin(); it != files.end(); ++it)
            put(it.key(), it.value());
    }
    // If the load raises an Error, the result is lost with it. Tests that look at the memo or the
    // missed reminders after a failed load call LoadNotes directly with a NotesLoad of their own.
    NotesLoad load() {
        NotesLoad out;
        tillmark::LoadNotes(rem, dir(), out);
        return out;
    }
    // The memo and leftovers such as "7.zmt.aBcDeF" are left out, since the extension must end the
    // name. Case is ignored, so that a "4.ZMT" still there after a save would show up next to
    // "4.zmt".
    Files reminderFiles() const {
        Files out;
        const Files all = snapshot(notes());
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it.key().endsWith(QLatin1String(".zmt"), Qt::CaseInsensitive))
                out.insert(it.key(), it.value());
        return out;
    }

    // The temporary folder starts empty, without "notes" in it. It is removed together with the
    // Rig, so nothing passes from one test to the next.
    QTemporaryDir program;
};

} // namespace

// Checks what LoadNotes and SaveNotes do to a real folder on disk. A typical test writes files
// through its own Rig, loads them, changes the table or the folder, saves, and compares rows,
// messages and a snapshot of the folder. The order matters: SaveNotes returns false and writes
// nothing unless a load has succeeded on the same Reminders before. A save writes reminders first,
// then the memo, and deletes stale files last, and the failure tests break off at each of these
// stages.
class TestNotesStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Follows an empty program directory through its first run. The load has to create the folder,
    // as a save does not do so, and the ids start at 1.
    void aFirstStartWithoutTheFolderCreatesItAndSavesIntoIt() {
        Rig rig;
        QVERIFY(!QFileInfo::exists(rig.notes()));
        // The spy has to be in place before the load, which announces the state of the buttons
        // once, even for an empty table.
        QSignalSpy buttons(&rig.rem, &Reminders::provbuttonsChanged);
        const NotesLoad loaded = rig.load();
        QVERIFY(loaded.memo.isEmpty());
        QVERIFY(!loaded.memoUnreadable);
        QVERIFY(QFileInfo(rig.notes()).isDir());
        QVERIFY(rig.rem.mdDzin().isEmpty());
        QCOMPARE(rig.rem.NextNoteID(), 1);
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(buttons.last().at(0).toBool(), false);

        QVERIFY(rig.rem.addReminder(
            ReminderInput{QDate(2030, 1, 10), QTime(13, 0), QStringLiteral("one")}));
        QVERIFY(rig.rem.addReminder(
            ReminderInput{QDate(2030, 1, 11), QTime(0, 0), QStringLiteral("two")}));
        // The memo goes in with a lone LF and must reach the disk with CR LF. The second reminder
        // is due at midnight, so its first line is the date alone.
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("memo\nline")));
        QCOMPARE(snapshot(rig.notes()),
                 (Files{{QStringLiteral("1.zmt"), "10.01.2030 13:00:00\r\none\r\n"},
                        {QStringLiteral("2.zmt"), "11.01.2030\r\ntwo\r\n"},
                        {QStringLiteral("note.not"), "memo\r\nline"}}));
    }

    // Each row gives the files put in the folder, the table they must load as, the next free id,
    // and the reminder files left after a save with no change in between.
    void loadAndSaveRoundTrips_data() {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("nextId");
        QTest::addColumn<Files>("saved");

        // These first lines are already in the form the store writes, so a file using them differs
        // after the save only in the ways its row describes.
        const QByteArray at1230 = "10.01.2030 12:30:00\r\n";
        const QByteArray at1300 = "10.01.2030 13:00:00\r\n";
        // The table is sorted by due time and not by id: 7 at 12:30 stands before 3 at 13:00. The
        // next id is one above the greatest loaded, here 7 + 1.
        QTest::newRow("reminders 3 and 7 give the next id 8")
            << Files{{QStringLiteral("3.zmt"), at1300 + "three\r\n"},
                     {QStringLiteral("7.zmt"), at1230 + "seven\r\n"}}
            << QStringList{QStringLiteral("7|10.01.2030 12:30:00|seven"),
                           QStringLiteral("3|10.01.2030 13:00:00|three")}
            << 8
            << Files{{QStringLiteral("3.zmt"), at1300 + "three\r\n"},
                     {QStringLiteral("7.zmt"), at1230 + "seven\r\n"}};
        // The number in the name is what counts, not its spelling. The save writes 7.zmt and then
        // removes 007.zmt, which no longer belongs to a reminder.
        QTest::newRow("007.zmt loads as 7 and is saved as 7.zmt")
            << Files{{QStringLiteral("007.zmt"), at1230 + "x\r\n"}}
            << QStringList{QStringLiteral("7|10.01.2030 12:30:00|x")} << 8
            << Files{{QStringLiteral("7.zmt"), at1230 + "x\r\n"}};
        // A negative id is kept as it is, but the next id does not follow it: one above -3 would
        // be -2, and numbering starts at 1.
        QTest::newRow("-3.zmt loads as -3 and leaves the next id at 1")
            << Files{{QStringLiteral("-3.zmt"), at1230 + "neg\r\n"}}
            << QStringList{QStringLiteral("-3|10.01.2030 12:30:00|neg")} << 1
            << Files{{QStringLiteral("-3.zmt"), at1230 + "neg\r\n"}};
        // The start of the clock is 12:00:00, so 10.zmt is due at that very moment and is dropped
        // like 9.zmt. Neither id counts towards the next one, which is 3 + 1.
        QTest::newRow("a due reminder is dropped and its file gone after the save")
            << Files{{QStringLiteral("3.zmt"), at1300 + "later\r\n"},
                     {QStringLiteral("9.zmt"), "10.01.2030 11:00:00\r\ngone\r\n"},
                     {QStringLiteral("10.zmt"), "10.01.2030 12:00:00\r\nexactly now\r\n"}}
            << QStringList{QStringLiteral("3|10.01.2030 13:00:00|later")} << 4
            << Files{{QStringLiteral("3.zmt"), at1300 + "later\r\n"}};
        // The date decides before the name is looked at. Only a pending reminder needs an id, so
        // "old note" raises no error here, whereas "note.zmt" with a later date stops a load.
        QTest::newRow("a due reminder's name is never read")
            << Files{{QStringLiteral("old note.zmt"), "01.01.2030 8:00:00\r\nx\r\n"}}
            << QStringList{} << 1 << Files{};
        // The text is the second line, and a file with none gives an empty text. The save writes
        // that line all the same, so the file grows by one CR LF.
        QTest::newRow("a single-line file loads with an empty text")
            << Files{{QStringLiteral("5.zmt"), at1230}}
            << QStringList{QStringLiteral("5|10.01.2030 12:30:00|")} << 6
            << Files{{QStringLiteral("5.zmt"), at1230 + "\r\n"}};
        QTest::newRow("a file without a line end loads with an empty text")
            << Files{{QStringLiteral("5.zmt"), "10.01.2030 12:30:00"}}
            << QStringList{QStringLiteral("5|10.01.2030 12:30:00|")} << 6
            << Files{{QStringLiteral("5.zmt"), at1230 + "\r\n"}};
        QTest::newRow("lines ended by LF alone read the same")
            << Files{{QStringLiteral("5.zmt"), "10.01.2030 12:30:00\nlf\n"}}
            << QStringList{QStringLiteral("5|10.01.2030 12:30:00|lf")} << 6
            << Files{{QStringLiteral("5.zmt"), at1230 + "lf\r\n"}};
        QTest::newRow("a text of 300 characters loads and saves as its first 255")
            << Files{{QStringLiteral("5.zmt"), at1230 + text300() + "\r\n"}}
            << QStringList{QStringLiteral("5|10.01.2030 12:30:00|") +
                           QString::fromLatin1(text300().left(255))}
            << 6 << Files{{QStringLiteral("5.zmt"), at1230 + text300().left(255) + "\r\n"}};
        QTest::newRow("a reminder due at midnight is written with its date alone")
            << Files{{QStringLiteral("4.zmt"), "11.01.2030\r\nnight\r\n"}}
            << QStringList{QStringLiteral("4|11.01.2030|night")} << 5
            << Files{{QStringLiteral("4.zmt"), "11.01.2030\r\nnight\r\n"}};
        QTest::newRow("blanks around the text and Windows-1251 letters are kept")
            << Files{{QStringLiteral("4.zmt"),
                      at1230 + cp1251(QStringLiteral("  полить грядку  ")) + "\r\n"}}
            << QStringList{QStringLiteral("4|10.01.2030 12:30:00|  полить грядку  ")} << 5
            << Files{{QStringLiteral("4.zmt"),
                      at1230 + cp1251(QStringLiteral("  полить грядку  ")) + "\r\n"}};
        // "12.old.zmt" gives 12, and the save stores it as 12.zmt and removes the longer name.
        QTest::newRow("only the part of the name before the first point is the id")
            << Files{{QStringLiteral("12.old.zmt"), at1230 + "x\r\n"}}
            << QStringList{QStringLiteral("12|10.01.2030 12:30:00|x")} << 13
            << Files{{QStringLiteral("12.zmt"), at1230 + "x\r\n"}};
        QTest::newRow("an upper-case extension is a reminder file too")
            << Files{{QStringLiteral("4.ZMT"), at1230 + "x\r\n"}}
            << QStringList{QStringLiteral("4|10.01.2030 12:30:00|x")} << 5
            << Files{{QStringLiteral("4.zmt"), at1230 + "x\r\n"}};
        // Files are taken in the order of their names, so 007.zmt comes first and keeps 7. The
        // other reminder cannot have the same id and gets 8, the next free one, and the next id
        // becomes 9.
        QTest::newRow("two files naming one id both survive under two names")
            << Files{{QStringLiteral("007.zmt"), at1300 + "first\r\n"},
                     {QStringLiteral("7.zmt"), at1230 + "second\r\n"}}
            << QStringList{QStringLiteral("8|10.01.2030 12:30:00|second"),
                           QStringLiteral("7|10.01.2030 13:00:00|first")}
            << 9
            << Files{{QStringLiteral("7.zmt"), at1300 + "first\r\n"},
                     {QStringLiteral("8.zmt"), at1230 + "second\r\n"}};
        // The reminders are compared as read, not byte by byte: "10.1.2030" and "10.01.2030" are
        // the same date, so with the same text the second file is a repeat and adds no row.
        QTest::newRow("one reminder under two names of its id is one reminder")
            << Files{{QStringLiteral("00002.zmt"), "10.1.2030 12:30:00\r\nsame\r\n"},
                     {QStringLiteral("2.zmt"), at1230 + "same\r\n"}}
            << QStringList{QStringLiteral("2|10.01.2030 12:30:00|same")} << 3
            << Files{{QStringLiteral("2.zmt"), at1230 + "same\r\n"}};
        QTest::newRow("one id with another text keeps both under two ids")
            << Files{{QStringLiteral("00002.zmt"), at1230 + "same\r\n"},
                     {QStringLiteral("2.zmt"), at1230 + "other\r\n"}}
            << QStringList{QStringLiteral("2|10.01.2030 12:30:00|same"),
                           QStringLiteral("3|10.01.2030 12:30:00|other")}
            << 4
            << Files{{QStringLiteral("2.zmt"), at1230 + "same\r\n"},
                     {QStringLiteral("3.zmt"), at1230 + "other\r\n"}};
        // In name order 002.zmt takes id 2, 02.zmt has another text and must move, and 2.zmt
        // repeats the first. The moved one gets 6, not 3, because new ids start above the greatest
        // in the folder, 5. That way it cannot take the id of a file read later.
        QTest::newRow("of three names of one id the repeat goes and the other text moves on")
            << Files{{QStringLiteral("2.zmt"), at1230 + "same\r\n"},
                     {QStringLiteral("02.zmt"), at1230 + "other\r\n"},
                     {QStringLiteral("002.zmt"), at1230 + "same\r\n"},
                     {QStringLiteral("5.zmt"), at1300 + "five\r\n"}}
            << QStringList{QStringLiteral("2|10.01.2030 12:30:00|same"),
                           QStringLiteral("6|10.01.2030 12:30:00|other"),
                           QStringLiteral("5|10.01.2030 13:00:00|five")}
            << 7
            << Files{{QStringLiteral("2.zmt"), at1230 + "same\r\n"},
                     {QStringLiteral("6.zmt"), at1230 + "other\r\n"},
                     {QStringLiteral("5.zmt"), at1300 + "five\r\n"}};
        // Names are ordered as text, so "10.zmt" comes before "2.zmt". With equal due times that
        // order decides the rows, and later the order in which they fire.
        QTest::newRow("reminders due together stand in the order of their names")
            << Files{{QStringLiteral("2.zmt"), at1230 + "two\r\n"},
                     {QStringLiteral("10.zmt"), at1230 + "ten\r\n"}}
            << QStringList{QStringLiteral("10|10.01.2030 12:30:00|ten"),
                           QStringLiteral("2|10.01.2030 12:30:00|two")}
            << 11
            << Files{{QStringLiteral("2.zmt"), at1230 + "two\r\n"},
                     {QStringLiteral("10.zmt"), at1230 + "ten\r\n"}};
    }
    // Runs one row through a load and a save, then loads the saved files into a second Rig to show
    // that the written form is itself readable.
    void loadAndSaveRoundTrips() {
        QFETCH(Files, files);
        QFETCH(QStringList, rows);
        QFETCH(int, nextId);
        QFETCH(Files, saved);
        Rig rig;
        rig.put(files);
        rig.put(QStringLiteral("note.not"), "memo");
        QSignalSpy buttons(&rig.rem, &Reminders::provbuttonsChanged);
        rig.load();
        QCOMPARE(rowsOf(rig.rem), rows);
        QCOMPARE(rig.rem.NextNoteID(), nextId);
        // Each row has one pending timer. A dropped or repeated reminder must not leave a timer
        // behind, or it would fire with no row to show.
        QCOMPARE(rig.list.pendingCount(), rows.size());
        // One signal for the whole load, however many files there are, and its argument tells
        // whether the table has rows.
        QCOMPARE(buttons.count(), 1);
        QCOMPARE(buttons.last().at(0).toBool(), !rows.isEmpty());
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("memo")));
        QCOMPARE(rig.reminderFiles(), saved);
        QCOMPARE(readFile(rig.notes(QStringLiteral("note.not"))), QByteArray("memo"));

        // And the saved files read back into the same table.
        Rig again;
        // When nothing was saved, this Rig has no notes folder, and the load takes the path of a
        // first start.
        again.put(saved);
        again.load();
        QCOMPARE(rowsOf(again.rem).size(), rows.size());
        // The id before the first '|' is left out, so only the date and the text are compared, row
        // by row in table order.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rowsOf(again.rem)[i].section(QLatin1Char('|'), 1),
                     rows[i].section(QLatin1Char('|'), 1));
    }

    // Reading accepts more forms than the current settings give, while writing uses the current
    // settings alone. A change of settings therefore keeps old files readable, and the next save
    // brings them all into one form.
    void filesWrittenUnderOtherSettingsLoadAndAreWrittenInTheCurrentForm() {
        // Finnish settings now; one file from a run in Russian settings, one in ISO 8601.
        FormatSettings fi = FormatSettings::russian();
        // With these two formats 9:05 on 11 January is written "11.1.2030 9.05.00". It differs
        // from the Russian form in both the date and the time, so a file left unconverted would
        // not match.
        fi.shortDateFormat = QStringLiteral("d.M.yyyy");
        fi.longTimeFormat = QStringLiteral("H.mm.ss");
        FakeTime time{kStart};
        FakeSoundPlayer sound;
        TimerList list(time.elapsed, time.driver);
        Reminders rem(fi, time.wall, sound, list);
        QTemporaryDir program;
        QVERIFY(QDir(program.path()).mkdir(QStringLiteral("notes")));
        const QString notes = program.filePath(QStringLiteral("notes/"));
        writeFile(notes + QStringLiteral("1.zmt"), cp1251(u"11.01.2030 9:05:00\r\nРусский\r\n"_qs));
        writeFile(notes + QStringLiteral("2.zmt"),
                  QByteArrayLiteral("2030-01-12T10:00:00\r\niso\r\n"));
        NotesLoad out;
        tillmark::LoadNotes(rem, program.path(), out);
        QCOMPARE(rem.mdDzin().rowCount(), 2);
        // The values are compared as dates and not as text, to show that the day and month were
        // read in the right order whatever form they are printed in.
        QCOMPARE(fromDateTimeValue(rem.mdDzin().row(0).fDate),
                 QDateTime(QDate(2030, 1, 11), QTime(9, 5)));
        QCOMPARE(fromDateTimeValue(rem.mdDzin().row(1).fDate),
                 QDateTime(QDate(2030, 1, 12), QTime(10, 0)));
        QVERIFY(tillmark::SaveNotes(rem, program.path(), QString()));
        QCOMPARE(readFile(notes + QStringLiteral("1.zmt")),
                 cp1251(u"11.1.2030 9.05.00\r\nРусский\r\n"_qs));
        QCOMPARE(readFile(notes + QStringLiteral("2.zmt")),
                 QByteArrayLiteral("12.1.2030 10.00.00\r\niso\r\n"));
    }

    // A reminder file has its date on the first line and its text on the second, so a break inside
    // the text has no place there. CR LF counts as one break and gives one space, not two.
    void aTextWithLineBreaksIsStoredOnOneLine() {
        Rig rig;
        rig.load();
        QVERIFY(rig.rem.addReminder(
            ReminderInput{QDate(2030, 1, 11), QTime(9, 5), u"Полить\r\nклубнику\nи\rлук"_qs}));
        QCOMPARE(rig.rem.mdDzin().row(0).fNote, u"Полить клубнику и лук"_qs);
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), QString()));
        QCOMPARE(
            rig.reminderFiles(),
            (Files{{u"1.zmt"_qs, cp1251(u"11.01.2030 9:05:00\r\nПолить клубнику и лук\r\n"_qs)}}));
        // And the file reads back as the same single line.
        Rig again;
        writeFile(again.notes(u"1.zmt"_qs), readFile(rig.notes(u"1.zmt"_qs)));
        again.load();
        QCOMPARE(rowsOf(again.rem), QStringList{u"1|11.01.2030 9:05:00|Полить клубнику и лук"_qs});
    }

    // Ids come from the greatest one loaded and not from the number of rows: with 3 and 7 in the
    // table the next is 8, and not 3 again. The new row becomes the current one, which is how the
    // id is read here.
    void afterLoading3And7TheNextAddsGet8And9() {
        Rig rig;
        rig.put(QStringLiteral("3.zmt"), "10.01.2030 13:00:00\r\nthree\r\n");
        rig.put(QStringLiteral("7.zmt"), "10.01.2030 14:00:00\r\nseven\r\n");
        rig.load();
        QVERIFY(rig.rem.addReminder(ReminderInput{QDate(2030, 1, 10), QTime(15, 0), {}}));
        QCOMPARE(rig.rem.mdDzin().current().fid, 8);
        QVERIFY(rig.rem.addReminder(ReminderInput{QDate(2030, 1, 10), QTime(16, 0), {}}));
        QCOMPARE(rig.rem.mdDzin().current().fid, 9);
        QCOMPARE(rig.rem.NextNoteID(), 10);
    }

    // Checks that a load starts the timers and that an id below 1 does not keep a reminder from
    // firing, although it cannot be edited.
    void loadedRemindersFireAtTheirMoment() {
        Rig rig;
        rig.put(QStringLiteral("-3.zmt"), "10.01.2030 12:05:00\r\nnegative\r\n");
        rig.put(QStringLiteral("3.zmt"), "10.01.2030 12:10:00\r\npositive\r\n");
        rig.load();
        QVERIFY(rig.list.isActive());
        // The edit command does nothing for a reminder with an id below 1.
        rig.rem.mdDzin().setCurrentIndex(0);
        QCOMPARE(rig.rem.mdDzin().current().fid, -3);
        QVERIFY(!rig.rem.beginEdit());
        // One millisecond before 12:05:00, so nothing may have fired yet. The second step adds
        // 300,001 ms, which makes 600,000 ms in all and ends exactly at 12:10:00, when both are
        // due.
        rig.time.advance(5 * 60'000 - 1);
        QVERIFY(rig.boxes.shown.isEmpty());
        rig.time.advance(5 * 60'000 + 1);
        QCOMPARE(rig.boxes.shown,
                 (QStringList{QStringLiteral("negative"), QStringLiteral("positive")}));
        QCOMPARE(rig.sound.plays, 2);
    }

    // Deleting a file needs write permission on its folder, not on the file, so the stale 6.zmt
    // goes although it is read-only.
    void readOnlyFilesAreReadAndStaleOnesDeleted() {
        Rig rig;
        rig.put(QStringLiteral("5.zmt"), "10.01.2030 12:30:00\r\nkept\r\n");
        rig.put(QStringLiteral("6.zmt"), "09.01.2030 12:30:00\r\ndue\r\n");
        for (const char* name : {"5.zmt", "6.zmt"})
            QVERIFY(QFile::setPermissions(rig.notes(QString::fromLatin1(name)),
                                          QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        rig.load();
        QCOMPARE(rowsOf(rig.rem), QStringList{QStringLiteral("5|10.01.2030 12:30:00|kept")});
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), QString()));
        QCOMPARE(rig.reminderFiles(),
                 (Files{{QStringLiteral("5.zmt"), "10.01.2030 12:30:00\r\nkept\r\n"}}));
    }

    // Each row has the memo file, the text the load must return, and the file after a save.
    // Loading already turns every line break into CR LF, and a break at the very end is neither
    // added nor removed.
    void theMemoKeepsItsLineBreaks_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("lines separated by CR LF")
            << QByteArray("one\r\ntwo") << QStringLiteral("one\r\ntwo") << QByteArray("one\r\ntwo");
        QTest::newRow("lone LF and lone CR become CR LF")
            << QByteArray("a\nb\rc\r\nd") << QStringLiteral("a\r\nb\r\nc\r\nd")
            << QByteArray("a\r\nb\r\nc\r\nd");
        QTest::newRow("a memo ending in a line break keeps it")
            << QByteArray("last\r\n") << QStringLiteral("last\r\n") << QByteArray("last\r\n");
        QTest::newRow("empty lines stay")
            << QByteArray("\r\n\r\nx\n\n") << QStringLiteral("\r\n\r\nx\r\n\r\n")
            << QByteArray("\r\n\r\nx\r\n\r\n");
        QTest::newRow("Russian text in Windows-1251")
            << cp1251(QStringLiteral("Морковь 12\r\nЛук")) << QStringLiteral("Морковь 12\r\nЛук")
            << cp1251(QStringLiteral("Морковь 12\r\nЛук"));
        // The empty memo must stay empty through both steps, with no line break added, and it must
        // not be reported as unreadable.
        QTest::newRow("an empty memo file") << QByteArray() << QString() << QByteArray();
    }
    void theMemoKeepsItsLineBreaks() {
        QFETCH(QByteArray, file);
        QFETCH(QString, loaded);
        QFETCH(QByteArray, saved);
        Rig rig;
        rig.put(QStringLiteral("note.not"), file);
        const NotesLoad out = rig.load();
        QCOMPARE(out.memo, loaded);
        QVERIFY(!out.memoUnreadable);
        // The memo widget holds its lines with LF.
        QString widget = out.memo;
        widget.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), widget));
        QCOMPARE(readFile(rig.notes(QStringLiteral("note.not"))), saved);
    }

    // An unreadable memo does not fail the load: the reminders come in and are saved as usual, and
    // only the memo is left alone. Text typed in this run is not written, since it would replace
    // content the program never saw.
    void aMemoFileThatCannotBeReadIsNotOverwritten() {
        Rig rig;
        // A folder in the memo's place cannot be read as a file by any user, root included, which
        // a permission bit would not ensure.
        QVERIFY(QDir().mkpath(rig.notes(QStringLiteral("note.not"))));
        rig.put(QStringLiteral("note.not/inside.txt"), "user data");
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\nx\r\n");
        const NotesLoad out = rig.load();
        QVERIFY(out.memoUnreadable);
        QVERIFY(out.memo.isEmpty());
        QVERIFY(out.memoMessage.contains(QStringLiteral("note.not")));
        QCOMPARE(rowsOf(rig.rem).size(), 1);
        QVERIFY(rig.rem.addReminder(
            ReminderInput{QDate(2030, 1, 10), QTime(13, 0), QStringLiteral("y")}));
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("typed in this run")));
        QCOMPARE(snapshot(rig.notes()),
                 (Files{{QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\nx\r\n"},
                        {QStringLiteral("2.zmt"), "10.01.2030 13:00:00\r\ny\r\n"},
                        {QStringLiteral("note.not"), "<dir>"},
                        {QStringLiteral("note.not/inside.txt"), "user data"}}));
    }

    // Each row adds one bad file to the same four good ones. The rows left in the table show how
    // far the load got, because the files are read in the order of their names.
    void aLoadThatFailsLeavesEveryFileAsItWas_data() {
        QTest::addColumn<QString>("badName");
        QTest::addColumn<QByteArray>("badContent"); // "<link>": a link to nowhere
        QTest::addColumn<QString>("message");       // %1: the bad file's path
        QTest::addColumn<QStringList>("rowsLeft");

        // The files come in the order 1, 3, 5, 9. Number 3 is long due and gives no row, so a
        // failure at 5 leaves only the first reminder.
        const QStringList first{QStringLiteral("1|10.01.2030 12:30:00|one")};
        QTest::newRow("a first line that is not a date")
            << QStringLiteral("5.zmt") << QByteArray("32.01.2030 12:00:00\r\nx\r\n")
            << QStringLiteral("'32.01.2030 12:00:00' is not a valid date and time") << first;
        QTest::newRow("a date written with other settings")
            << QStringLiteral("5.zmt") << QByteArray("1/20/2030 12:00:00 PM\r\nx\r\n")
            << QStringLiteral("'1/20/2030 12:00:00 PM' is not a valid date and time") << first;
        QTest::newRow("a fraction of a second")
            << QStringLiteral("5.zmt") << QByteArray("01.09.2099 0:00:0,1\r\nx\r\n")
            << QStringLiteral("'01.09.2099 0:00:0,1' is not a valid date and time") << first;
        QTest::newRow("an empty file")
            << QStringLiteral("5.zmt") << QByteArray()
            << QStringLiteral("'' is not a valid date and time") << first;
        // "note.zmt" sorts after the digits, so 1 and 9 are both in the table when it stops the
        // load.
        QTest::newRow("a pending reminder whose name is no number")
            << QStringLiteral("note.zmt") << QByteArray("10.01.2030 14:00:00\r\nx\r\n")
            << QStringLiteral("'note' is not a valid integer value")
            << QStringList{QStringLiteral("1|10.01.2030 12:30:00|one"),
                           QStringLiteral("9|10.01.2030 13:00:00|nine")};
        // 4294967296 is 2 to the power of 32, which would become 0 if it were cut to 32 bits. The
        // name sorts between 3 and 9, so one row is left.
        QTest::newRow("a pending reminder whose number does not fit 32 bits")
            << QStringLiteral("4294967296.zmt") << QByteArray("10.01.2030 14:00:00\r\nx\r\n")
            << QStringLiteral("'4294967296' is not a valid integer value") << first;
        // The link points to a name that does not exist, so the folder lists the file but opening
        // it fails.
        QTest::newRow("a file that cannot be opened")
            << QStringLiteral("5.zmt") << QByteArray("<link>")
            << QStringLiteral("Не удалось открыть файл \"%1\": нет такого файла или папки.")
            << first;
        // Opening a FIFO would wait for a writer for good, a device would stream without end.
        QTest::newRow("a FIFO") << QStringLiteral("5.zmt") << QByteArray("<fifo>")
                                << QStringLiteral(
                                       "Не удалось открыть файл \"%1\": это не обычный файл.")
                                << first;
        QTest::newRow("a link to an endless device")
            << QStringLiteral("5.zmt") << QByteArray("<zero>")
            << QStringLiteral("Не удалось открыть файл \"%1\": это не обычный файл.") << first;
        // One byte above the limit of 65536, and the message must name both sizes.
        QTest::newRow("a file over 64 KiB")
            << QStringLiteral("5.zmt") << QByteArray("<65537>")
            << QStringLiteral("Файл \"%1\" слишком велик: 65537 байт, программа читает не "
                              "больше 65536 байт.")
            << first;
    }
    // After a failed load the table holds only part of the folder. A save from it would delete the
    // files that were not read, so SaveNotes must refuse, whatever the user adds in the meantime.
    void aLoadThatFailsLeavesEveryFileAsItWas() {
        QFETCH(QString, badName);
        QFETCH(QByteArray, badContent);
        QFETCH(QString, message);
        QFETCH(QStringList, rowsLeft);
        Rig rig;
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n");
        rig.put(QStringLiteral("9.zmt"), "10.01.2030 13:00:00\r\nnine\r\n");
        rig.put(QStringLiteral("3.zmt"), "01.01.2030 9:00:00\r\nlong due\r\n");
        rig.put(QStringLiteral("note.not"), "memo\r\nkept");
        const QString badPath = rig.notes(badName);
        // The contents in angle brackets are marks for this chain and are not written to a file.
        // The first line of the last mark's file is 21 bytes with its CR LF, so 65537 - 21 letters
        // bring it to the exact size.
        if (badContent == "<link>")
            QVERIFY(QFile::link(rig.notes(QStringLiteral("nowhere")), badPath));
        else if (badContent == "<zero>")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), badPath));
        else if (badContent == "<fifo>")
            QCOMPARE(::mkfifo(QFile::encodeName(badPath).constData(), 0600), 0);
        else if (badContent == "<65537>")
            rig.put(badName, "10.01.2030 14:00:00\r\n" + QByteArray(65537 - 21, 'x'));
        else
            rig.put(badName, badContent);
        const Files before = snapshot(rig.dir());

        NotesLoad out;
        QString raised;
        try {
            tillmark::LoadNotes(rig.rem, rig.dir(), out);
        } catch (const Error& e) {
            raised = e.message();
        }
        // For messages with a path only the beginning is compared, since the path is known only at
        // run time and more text may follow.
        if (message.contains(QLatin1String("%1")))
            QVERIFY2(raised.startsWith(message.arg(badPath)), qPrintable(raised));
        else
            QCOMPARE(raised, message);
        // The memo is there although the load failed, so the user still sees it in this run.
        QCOMPARE(out.memo, QStringLiteral("memo\r\nkept"));
        QCOMPARE(rowsOf(rig.rem), rowsLeft);
        QCOMPARE(rig.list.pendingCount(), rowsLeft.size());

        // The close of this run writes and deletes nothing.
        QVERIFY(rig.rem.addReminder(
            ReminderInput{QDate(2030, 1, 11), QTime(9, 0), QStringLiteral("new")}));
        QVERIFY(!tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("changed memo")));
        QCOMPARE(snapshot(rig.dir()), before);
    }

    // The same outcomes as for a few files must hold for a large folder, with a failure in the
    // middle, near the end and after the last number.
    void aFolderOfManyFilesLoadsInOnePass_data() {
        // "bad" names the one file that stops the load, if any.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QByteArray>("badContent");
        QTest::addColumn<QString>("says"); // part of the message
        QTest::newRow("six hundred files") << 600 << QString() << QByteArray() << QString();
        QTest::newRow("a bad date halfway")
            << 600 << QStringLiteral("301.zmt") << QByteArray("32.01.2030 9:00:00\r\nx\r\n")
            << QStringLiteral("'32.01.2030 9:00:00' is not a valid date and time");
        // In name order 5980.zmt comes right after 598.zmt, since the point sorts before '0'.
        // Nearly all other files have been read by then.
        QTest::newRow("a FIFO among the last")
            << 600 << QStringLiteral("5980.zmt") << QByteArray("<fifo>")
            << QStringLiteral("5980.zmt\": это не обычный файл.");
        QTest::newRow("a pending file named no number, after the numbers")
            << 600 << QStringLiteral("a0.zmt") << QByteArray("10.01.2030 14:00:00\r\nx\r\n")
            << QStringLiteral("'a0' is not a valid integer value");
    }
    void aFolderOfManyFilesLoadsInOnePass() {
        QFETCH(int, count);
        QFETCH(QString, bad);
        QFETCH(QByteArray, badContent);
        QFETCH(QString, says);
        Rig rig;
        rig.put(QStringLiteral("note.not"), "memo");
        for (int i = 1; i <= count; ++i) {
            // Some already due, one id twice with the same reminder, one twice with another.
            const QByteArray due = i % 7 == 0 ? "09.01.2030 8:00:00" : "11.01.2030 9:00:00";
            // 7, 14 and so on up to 595 are due the day before the start, which makes 85 of the
            // 600.
            rig.put(QStringLiteral("%1.zmt").arg(i),
                    due + "\r\nnote " + QByteArray::number(i) + "\r\n");
        }
        // 005.zmt is read before 5.zmt and holds the same reminder, so 5.zmt is the repeat.
        // 006.zmt takes id 6 with another text, and the reminder in 6.zmt moves to 601.
        rig.put(QStringLiteral("005.zmt"), "11.01.2030 9:00:00\r\nnote 5\r\n");
        rig.put(QStringLiteral("006.zmt"), "11.01.2030 9:00:00\r\nother\r\n");
        if (badContent == "<fifo>")
            QCOMPARE(::mkfifo(QFile::encodeName(rig.notes(bad)).constData(), 0600), 0);
        else if (!bad.isEmpty())
            rig.put(bad, badContent);
        NotesLoad out;
        const QString raised = errorOf([&] { tillmark::LoadNotes(rig.rem, rig.dir(), out); });
        QCOMPARE(out.memo, QStringLiteral("memo"));
        QCOMPARE(raised.isEmpty(), bad.isEmpty());
        if (!bad.isEmpty()) {
            QVERIFY2(raised.contains(says), qPrintable(raised));
            // Due reminders were read before the failure, but none may be reported: their files
            // stay, so the next successful load will tell of them.
            QVERIFY(out.missed.empty());
            QVERIFY(!tillmark::SaveNotes(rig.rem, rig.dir(), QString()));
            return;
        }
        // Every seventh was due, "005" is "5" again and "006" a reminder of its own.
        QCOMPARE(rig.rem.mdDzin().rowCount(), count - count / 7 + 1);
        QCOMPARE(rig.list.pendingCount(), rig.rem.mdDzin().rowCount());
        QCOMPARE(static_cast<int>(out.missed.size()), count / 7);
        // The greatest id is the 601 given to the reminder that had to move, so the next one is
        // 602, two above the count.
        QCOMPARE(rig.rem.NextNoteID(), count + 2);
    }

    // Listing a folder needs its read bit, while opening a file whose name is known needs only the
    // execute bit. That is why the memo can be read with 0300 and 0100 but not with 0000.
    void aNotesFolderThatCannotBeListedIsAFailedLoadThatWritesNothing_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("memo"); // as the failed load shows it
        QTest::newRow("written and passed through, not read (0300)") << 0300 << u"memo"_qs;
        QTest::newRow("passed through only (0100)") << 0100 << u"memo"_qs;
        QTest::newRow("no access at all (0000)") << 0000 << QString();
    }
    // A folder that cannot be listed must not pass for an empty one: a save would then treat the
    // table as complete and write over what is there.
    void aNotesFolderThatCannotBeListedIsAFailedLoadThatWritesNothing() {
        QFETCH(int, mode);
        QFETCH(QString, memo);
        Rig rig;
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n");
        rig.put(QStringLiteral("note.not"), "memo");
        // Taken before the mode changes, because the snapshot has to list the folder itself.
        const Files before = snapshot(rig.dir());
        QCOMPARE(::chmod(QFile::encodeName(rig.notes()).constData(), static_cast<mode_t>(mode)), 0);
        // Root would pass over the mode, so the load, the added reminder and the save all run in
        // the child. The parent's table does not change, and the four findings come back joined
        // into one string.
        const QString result = inChildWithoutPrivileges([&] {
            NotesLoad out;
            const QString raised = errorOf([&] { tillmark::LoadNotes(rig.rem, rig.dir(), out); });
            const bool added =
                rig.rem.addReminder(ReminderInput{QDate(2030, 1, 11), QTime(9, 0), {}});
            const bool saved = tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("new"));
            // Nothing was loaded, and the window stays usable: a reminder can still be added.
            return QStringList{raised, out.memo,
                               QString::number(added ? rig.rem.mdDzin().rowCount() : -1),
                               saved ? u"saved"_qs : u"nothing written"_qs}
                .join(QLatin1Char('|'));
        });
        // The mode is restored before the first comparison that could end the test, so the folder
        // can be read for the snapshot and removed afterwards in any case.
        QCOMPARE(::chmod(QFile::encodeName(rig.notes()).constData(), 0755), 0);
        QCOMPARE(
            result,
            QStringList({u"Не удалось прочитать папку \"%1\": нет доступа."_qs.arg(rig.notes()),
                         memo, u"1"_qs, u"nothing written"_qs})
                .join(QLatin1Char('|')));
        QCOMPARE(snapshot(rig.dir()), before);
    }

    // The byte 0xFF never occurs in valid UTF-8, so these names cannot be turned into text and
    // back. The store has to keep the bytes to open and delete such a file.
    void namesThatAreNotUtf8AreReadAndDeletedByTheirBytes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("raised");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<QByteArray>>("saved"); // the folder's names after the save
        const QByteArray pending = "10.01.2030 13:00:00\r\nx\r\n";
        // Only the part before the first point must be a number, so the odd byte after it does no
        // harm. The save writes 7.zmt and removes the old name.
        QTest::newRow("a pending reminder with a number before its first point")
            << QByteArray("7.\xff.zmt") << pending << QString()
            << QStringList{u"7|10.01.2030 13:00:00|x"_qs} << QList<QByteArray>{"7.zmt", "note.not"};
        QTest::newRow("a due reminder whose name is no number goes at the save")
            << QByteArray("\xff.zmt") << QByteArray("10.01.2030 11:00:00\r\nx\r\n") << QString()
            << QStringList{} << QList<QByteArray>{"note.not"};
        // In the message the byte shows as U+FFFD, the replacement character. The load has failed,
        // so the save leaves the file in place.
        QTest::newRow("a pending reminder whose name is no number is a bad name")
            << QByteArray("\xff.zmt") << pending << u"'\uFFFD' is not a valid integer value"_qs
            << QStringList{} << QList<QByteArray>{"note.not", "\xff.zmt"};
    }
    void namesThatAreNotUtf8AreReadAndDeletedByTheirBytes() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, raised);
        QFETCH(QStringList, rows);
        QFETCH(QList<QByteArray>, saved);
        // The Rig comes before the scope guard below, so it is destroyed after it: the raw name
        // has to be unlinked while the folder still exists.
        Rig rig;
        rig.put(QStringLiteral("note.not"), "memo");
        putRaw(rig.notes(), name, content);
        // The temporary folder's removal goes by decoded names, which miss this one: it goes by
        // its bytes, whatever the test leaves.
        const auto removeRaw = qScopeGuard(
            [&] { ::unlink(QByteArray(QFile::encodeName(rig.notes()) + '/' + name).constData()); });
        NotesLoad out;
        QCOMPARE(errorOf([&] { tillmark::LoadNotes(rig.rem, rig.dir(), out); }), raised);
        QCOMPARE(rowsOf(rig.rem), rows);
        QCOMPARE(tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("memo")), raised.isEmpty());
        QCOMPARE(rawNames(rig.notes()), saved);
        if (!rows.isEmpty())
            QCOMPARE(readFile(rig.notes(u"7.zmt"_qs)), content);
    }

    // Leftovers are recognised by their exact shape: a name the store itself writes, a point and
    // six letters. Anything else in the folder belongs to the user and must stay.
    void theSaveRemovesTheTemporaryFilesOfASaveCutShort() {
        Rig rig;
        rig.put(QStringLiteral("7.zmt"), "10.01.2030 12:30:00\r\nseven\r\n");
        // The load comes before the leftovers are put there, so the save has to find them in the
        // folder by itself.
        rig.load();
        // What QSaveFile leaves when the program is killed between creating and renaming.
        for (const char* name :
             {"7.zmt.aBcDeF", "-3.zmt.QWERTY", "12.zmt.zzzzzz", "note.not.QwErTy"})
            rig.put(QString::fromLatin1(name), "10.01.2030 12:30:00\r\nhalf");
        // Names of that shape that the store never writes, and what is not a file, stay.
        const QStringList others{u"7.zmt.abc"_qs,        u"7.zmt.abcde1"_qs,
                                 u"007.zmt.abcdef"_qs,   u"7.ZMT.abcdef"_qs,
                                 u"x.zmt.abcdef"_qs,     u"photo.jpg.abcdef"_qs,
                                 u"note.not.abcdefg"_qs, u"7.zmt.abcdef.zip"_qs};
        // Each of these misses the shape in one way: three letters, a digit among six, an id
        // written with zeros, an upper-case extension, a name that is no number, a foreign file,
        // seven letters, and a further extension.
        for (const QString& name : others)
            rig.put(name, "keep");
        // The name fits the shape exactly, but it is a folder, and those are not removed.
        QVERIFY(QDir().mkpath(rig.notes(u"8.zmt.abcdef"_qs)));
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("memo")));
        Files expected{{u"7.zmt"_qs, "10.01.2030 12:30:00\r\nseven\r\n"},
                       {u"note.not"_qs, "memo"},
                       {u"8.zmt.abcdef"_qs, "<dir>"}};
        for (const QString& name : others)
            expected.insert(name, "keep");
        QCOMPARE(snapshot(rig.notes()), expected);
    }

    // A file is rewritten only if its bytes would change. Here 2.zmt has the right reminder but an
    // older form of the date, and 3.zmt is edited, so these two are replaced and the other two are
    // not touched.
    void theSaveLeavesAFileThatHoldsItsBytesAlone() {
        Rig rig;
        const QByteArray same = "10.01.2030 12:30:00\r\nsame\r\n";
        rig.put(QStringLiteral("1.zmt"), same);
        rig.put(QStringLiteral("2.zmt"), "10.1.2030 12:40:00\r\nanother form\r\n");
        rig.put(QStringLiteral("3.zmt"), "10.01.2030 12:50:00\r\nedited\r\n");
        rig.put(QStringLiteral("note.not"), "memo\r\nkept");
        const NotesLoad out = rig.load();
        // Row 2 is the third by due time, the reminder at 12:50 that came from 3.zmt.
        rig.rem.mdDzin().setCurrentIndex(2);
        const std::optional<ReminderEdit> edit = rig.rem.beginEdit();
        QVERIFY(edit);
        QCOMPARE(
            rig.rem.finishEdit(*edit, ReminderInput{QDate(2030, 1, 10), QTime(12, 50), u"new"_qs}),
            EditOutcome::Changed);
        const QStringList names{u"1.zmt"_qs, u"2.zmt"_qs, u"3.zmt"_qs, u"note.not"_qs};
        // Contents could not tell a skipped write from one that stored the same bytes again. The
        // inode can, because a replacement is written as a new file beside the old one and then
        // renamed over it.
        QMap<QString, ino_t> before;
        for (const QString& name : names)
            before.insert(name, inodeOf(rig.notes(name)));
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), out.memo));
        QCOMPARE(snapshot(rig.notes()),
                 (Files{{u"1.zmt"_qs, same},
                        {u"2.zmt"_qs, "10.01.2030 12:40:00\r\nanother form\r\n"},
                        {u"3.zmt"_qs, "10.01.2030 12:50:00\r\nnew\r\n"},
                        {u"note.not"_qs, "memo\r\nkept"}}));
        // Replaced files are new files; the others are the very files that were there.
        QCOMPARE(inodeOf(rig.notes(u"1.zmt"_qs)), before[u"1.zmt"_qs]);
        QCOMPARE(inodeOf(rig.notes(u"note.not"_qs)), before[u"note.not"_qs]);
        QVERIFY(inodeOf(rig.notes(u"2.zmt"_qs)) != before[u"2.zmt"_qs]);
        QVERIFY(inodeOf(rig.notes(u"3.zmt"_qs)) != before[u"3.zmt"_qs]);
    }

    // Missed reminders are listed by due time, and those of the same moment in the order of their
    // names, although 3.zmt was created before 2.zmt here. A file without a usable id is still
    // told of, and a repeat under another name of the same id only once.
    void theLoadTellsWhichRemindersCameDueWhileClosed() {
        Rig rig;
        rig.put(u"4.zmt"_qs, "11.01.2030 9:00:00\r\npending\r\n");
        rig.put(u"3.zmt"_qs, "10.01.2030 11:00:00\r\nthird, same moment\r\n");
        rig.put(u"2.zmt"_qs, "10.01.2030 11:00:00\r\nsecond, same moment\r\n");
        rig.put(u"1.zmt"_qs, cp1251(u"09.01.2030\r\nполить\r\n"_qs));
        rig.put(u"0001.zmt"_qs, cp1251(u"09.01.2030\r\nполить\r\n"_qs)); // the same reminder
        rig.put(u"old note.zmt"_qs, "08.01.2030 7:00:00\r\nno id\r\n");
        rig.put(u"5.zmt"_qs, "10.01.2030 12:00:00\r\nexactly now\r\n");
        const NotesLoad out = rig.load();
        QStringList missed;
        // Date and text are joined into one string, so that one comparison checks the number, the
        // order and the content.
        for (const MissedReminder& m : out.missed)
            missed << dateTimeToText(m.due, rig.rem.formatSettings()) + u'|' + m.note;
        QCOMPARE(missed, (QStringList{u"08.01.2030 7:00:00|no id"_qs, u"09.01.2030|полить"_qs,
                                      u"10.01.2030 11:00:00|second, same moment"_qs,
                                      u"10.01.2030 11:00:00|third, same moment"_qs,
                                      u"10.01.2030 12:00:00|exactly now"_qs}));
        QCOMPARE(rowsOf(rig.rem), QStringList{u"4|11.01.2030 9:00:00|pending"_qs});
        // Still dropped: their files go at the save.
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), QString()));
        QCOMPARE(rig.reminderFiles().keys(), QStringList{u"4.zmt"_qs});
    }

    // 1.zmt is read first and is due, then 31 February stops the load. The reminder found so far
    // must not be told of, since its file stays and would be told of again at the next start.
    void aFailedLoadTellsOfNoMissedReminder() {
        Rig rig;
        rig.put(u"1.zmt"_qs, "09.01.2030 9:00:00\r\nmissed\r\n");
        rig.put(u"2.zmt"_qs, "31.02.2030 9:00:00\r\nbad\r\n");
        NotesLoad out;
        QVERIFY(!errorOf([&] { tillmark::LoadNotes(rig.rem, rig.dir(), out); }).isEmpty());
        QVERIFY(out.missed.empty());
    }

    // Russian picks the noun form by the last digits: 1, 21 and 101 take the first form, 2 to 4
    // and 22 the second, the rest the third. The numbers 11 to 14 also take the third, so 111 and
    // 112 are there to show that the last two digits count.
    void theNoticeCountsInRussian_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("noun");
        const QList<std::pair<QList<int>, QString>> forms{
            {{1, 21, 101, 1001}, u"напоминание"_qs},
            {{2, 3, 4, 22, 34, 102}, u"напоминания"_qs},
            {{5, 11, 12, 13, 14, 20, 25, 100, 111, 112, 1000}, u"напоминаний"_qs}};
        for (const auto& [counts, noun] : forms)
            for (const int n : counts)
                QTest::addRow("%d", n) << n << noun;
    }
    void theNoticeCountsInRussian() {
        QFETCH(int, count);
        QFETCH(QString, noun);
        QCOMPARE(missedRemindersNotice(count),
                 u"Пока программа была закрыта, пропущено %1 %2."_qs.arg(count).arg(noun));
    }

    // Unlike a memo that cannot be read, one that is too large fails the whole load, so a later
    // save leaves the reminders as well as the memo alone.
    void aMemoOver64MiBIsAFailedLoadThatWritesNothing() {
        Rig rig;
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n");
        rig.put(QStringLiteral("note.not"), "m");
        // Sparse: the size alone refuses it, nothing is read.
        QVERIFY(QFile::resize(rig.notes(QStringLiteral("note.not")), (qint64{64} << 20) + 1));
        const Files before = snapshot(rig.notes());
        QString raised;
        try {
            rig.load();
        } catch (const Error& e) {
            raised = e.message();
        }
        QCOMPARE(raised, QStringLiteral("Файл \"%1\" слишком велик: 67108865 байт, программа "
                                        "читает не больше 67108864 байт.")
                             .arg(rig.notes(QStringLiteral("note.not"))));
        // The save must stay closed after this failure: writing the short new memo would replace a
        // file of which nothing was read.
        QVERIFY(!tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("memo")));
        QCOMPARE(snapshot(rig.notes()), before);
    }

    // The check for a regular file applies to the target of a link. These links lead to plain
    // files and are followed, while the link to /dev/zero in the failure table is refused.
    void aLinkToARegularFileIsRead() {
        Rig rig;
        QTemporaryDir elsewhere;
        writeFile(elsewhere.filePath(QStringLiteral("r")), "10.01.2030 12:30:00\r\nlinked\r\n");
        writeFile(elsewhere.filePath(QStringLiteral("m")), "linked memo");
        QDir().mkpath(rig.notes());
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("r")), rig.notes(u"4.zmt"_qs)));
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("m")), rig.notes(u"note.not"_qs)));
        QCOMPARE(rig.load().memo, QStringLiteral("linked memo"));
        QCOMPARE(rowsOf(rig.rem), QStringList{QStringLiteral("4|10.01.2030 12:30:00|linked")});
    }

    void remindersDueInOneSecondFireInTableOrder_data() {
        QTest::addColumn<bool>("loaded");
        QTest::newRow("loaded from their files") << true;
        QTest::newRow("added one after the other") << false;
    }
    // Reminders of one second have to fire in table order even if the times left until them,
    // measured one after the other, come out unequal.
    void remindersDueInOneSecondFireInTableOrder() {
        QFETCH(bool, loaded);
        // The wall clock moves on by a millisecond at every reading while the elapsed clock
        // stands still, as two clocks of different grain do: each later timer's interval comes
        // out a little shorter than the one before.
        class CreepingClock final : public LocalClock {
        public:
            // Keeps a reference, so the clock it is built on must outlive it; below, the Rig is
            // declared first for that reason.
            explicit CreepingClock(const FakeLocalClock& base) : m_base(base) {}
            DateTimeValue now() const override {
                return toDateTimeValue(m_base.dateTime().addMSecs(m_reads++));
            }

        private:
            const FakeLocalClock& m_base;
            // Counts the readings and is added as milliseconds: the first reading gives
            // 12:00:00.000, the second .001. It is mutable because now() is const.
            mutable int m_reads = 0;
        };
        Rig rig;
        CreepingClock creeping(rig.time.wall);
        // A second Reminders on the Rig's timers and sound, with the creeping clock in place of
        // the Rig's own. The Rig's table stays empty and takes no part.
        Reminders rem(FormatSettings::russian(), creeping, rig.sound, rig.list);
        rem.setPresenter(&rig.boxes);
        // The four digits also serve as file names: mid(3) drops "DUE", so the loaded case reads
        // 0000.zmt to 0007.zmt. Name order and the order of adding are then the same, and both
        // cases expect one list.
        const QStringList names{QStringLiteral("DUE0000"), QStringLiteral("DUE0001"),
                                QStringLiteral("DUE0004"), QStringLiteral("DUE0007")};
        if (loaded) {
            for (const QString& n : names)
                rig.put(n.mid(3) + QStringLiteral(".zmt"),
                        "10.01.2030 12:00:02\r\n" + n.toLatin1() + "\r\n");
            NotesLoad out;
            tillmark::LoadNotes(rem, rig.dir(), out);
        } else {
            for (const QString& n : names)
                QVERIFY(rem.addReminder(ReminderInput{QDate(2030, 1, 10), QTime(12, 0, 2), n}));
        }
        QCOMPARE(notesOf(rem), names);
        // The reminders are due two seconds after the start. The third second leaves room for the
        // few milliseconds the clock creeps ahead.
        rig.time.advance(3000);
        QCOMPARE(rig.boxes.shown, names);
        QCOMPARE(rig.sound.plays, 4);
        QCOMPARE(rem.mdDzin().rowCount(), 0);
        QCOMPARE(rig.list.pendingCount(), 0);
    }

    // Without a load the table knows nothing of the stored 1.zmt. Saving it could write over that
    // file or delete it as stale, so the save must return false and leave the folder alone.
    void aSaveWithoutALoadWritesNothing() {
        Rig rig;
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n");
        const Files before = snapshot(rig.dir());
        QVERIFY(rig.rem.addReminder(
            ReminderInput{QDate(2030, 1, 11), QTime(9, 0), QStringLiteral("x")}));
        QVERIFY(!tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("memo")));
        QCOMPARE(snapshot(rig.dir()), before);
    }

    // The save breaks off at a reminder file, its first stage. The memo must still have its old
    // text and the stale 9.zmt must still be there, because both come later.
    void aFailedReminderWriteLosesNoStoredFileAndTheNextCloseSucceeds() {
        Rig rig;
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n");
        rig.put(QStringLiteral("2.zmt"), "10.01.2030 12:40:00\r\ntwo\r\n");
        rig.put(QStringLiteral("9.zmt"), "10.01.2030 11:00:00\r\ndue\r\n");
        rig.put(QStringLiteral("note.not"), "old memo");
        rig.load();
        QVERIFY(rig.rem.addReminder(
            ReminderInput{QDate(2030, 1, 10), QTime(13, 0), QStringLiteral("three")}));
        // The due reminder 9 was dropped by the load, so the new one follows 2 and gets 3. The
        // folder placed next has to carry exactly that name.
        QCOMPARE(rig.rem.mdDzin().current().fid, 3);
        // A folder stands where the new reminder's file must go.
        QVERIFY(QDir().mkpath(rig.notes(QStringLiteral("3.zmt"))));
        const Files before = snapshot(rig.notes());

        QString raised;
        try {
            tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("new memo"));
        } catch (const Error& e) {
            raised = e.message();
        }
        QVERIFY2(raised.contains(QStringLiteral("3.zmt")), qPrintable(raised));
        QCOMPARE(snapshot(rig.notes()), before); // 1 and 2 rewritten whole, 9 and the memo kept
        // The failure must not touch the table either, or the next save would have fewer reminders
        // to write.
        QCOMPARE(rowsOf(rig.rem).size(), 3);

        // Once the obstacle is gone, the next close writes everything and clears the rest.
        QVERIFY(QDir(rig.notes(QStringLiteral("3.zmt"))).removeRecursively());
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("new memo")));
        QCOMPARE(snapshot(rig.notes()),
                 (Files{{QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n"},
                        {QStringLiteral("2.zmt"), "10.01.2030 12:40:00\r\ntwo\r\n"},
                        {QStringLiteral("3.zmt"), "10.01.2030 13:00:00\r\nthree\r\n"},
                        {QStringLiteral("note.not"), "new memo"}}));
    }

    // Here the memo is readable at the load and turns into a folder only afterwards, so the save
    // does try to write it and raises an Error. That happens before any deletion.
    void aFailedMemoWriteDeletesNoStaleReminderFile() {
        Rig rig;
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n");
        rig.put(QStringLiteral("9.zmt"), "10.01.2030 11:00:00\r\ndue\r\n");
        rig.put(QStringLiteral("note.not"), "old memo");
        rig.load();
        // With the only row deleted, both reminder files are stale, and both must survive the
        // failed save.
        QVERIFY(rig.rem.deleteCurrent());
        QVERIFY(QFile::remove(rig.notes(QStringLiteral("note.not"))));
        QVERIFY(QDir().mkpath(rig.notes(QStringLiteral("note.not"))));
        QVERIFY_THROWS_EXCEPTION(Error,
                                 tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("memo")));
        QCOMPARE(rig.reminderFiles(),
                 (Files{{QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n"},
                        {QStringLiteral("9.zmt"), "10.01.2030 11:00:00\r\ndue\r\n"}}));
    }

    // A full disk is imitated by a limit on the size of a file, set in a child process so that it
    // does not bind the test itself.
    void aSaveThatRunsOutOfSpaceKeepsTheOldMemoAndEveryReminderFile() {
        Rig rig;
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n");
        rig.put(QStringLiteral("9.zmt"), "10.01.2030 11:00:00\r\ndue\r\n");
        rig.put(QStringLiteral("note.not"), "old memo");
        rig.load();
        // The stale 9.zmt is part of this snapshot, so the comparison at the end also shows that
        // nothing was deleted after the failed memo write.
        const Files before = snapshot(rig.notes());
        // No file may grow past 30 bytes: the reminder fits, the new memo does not.
        const QString raised = inChildWithFileSizeLimit(30, [&] {
            tillmark::SaveNotes(rig.rem, rig.dir(),
                                QStringLiteral("a new memo longer than the limit"));
            return QStringLiteral("saved");
        });
        // The reminder file is 26 bytes long and stays under the limit, while the memo would need
        // 32. The message therefore has to name note.not, and the old memo is kept because the new
        // one never takes its place.
        QCOMPARE(raised, QStringLiteral("Error: Не удалось записать файл \"%1\": файл слишком "
                                        "велик.")
                             .arg(rig.notes(QStringLiteral("note.not"))));
        QCOMPARE(snapshot(rig.notes()), before);
    }

    void aSaveIntoAMissingFolderFailsAndCreatesNothing_data() {
        QTest::addColumn<bool>("replacedByFile");
        QTest::newRow("the notes folder was removed") << false;
        QTest::newRow("the notes folder was replaced by a file") << true;
    }
    // Only a load creates the notes folder. If it vanishes during the run, the save reports it and
    // does not quietly start a new one, and the reminders stay in the table.
    void aSaveIntoAMissingFolderFailsAndCreatesNothing() {
        QFETCH(bool, replacedByFile);
        Rig rig;
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n");
        rig.load();
        QVERIFY(QDir(rig.notes()).removeRecursively());
        if (replacedByFile)
            writeFile(rig.notes(), "not a folder");
        // Taken of the program directory and not of the notes folder, so that a folder created
        // again by the save would show.
        const Files before = snapshot(rig.dir());
        QVERIFY_THROWS_EXCEPTION(Error,
                                 tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("memo")));
        QCOMPARE(snapshot(rig.dir()), before);
        QCOMPARE(rowsOf(rig.rem).size(), 1);
    }

    // A path taken relative to the working directory would read from or write to the other folder,
    // so that folder must still be empty at the end.
    void filesAreFoundInTheProgramDirectoryNotTheWorkingOne() {
        Rig rig;
        QTemporaryDir elsewhere;
        const QString oldCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        rig.put(QStringLiteral("1.zmt"), "10.01.2030 12:30:00\r\none\r\n");
        rig.load();
        QVERIFY(tillmark::SaveNotes(rig.rem, rig.dir(), QStringLiteral("m")));
        // The working directory belongs to the whole process and not to this test, so it is put
        // back before the remaining checks, any of which may end the test early.
        QDir::setCurrent(oldCwd);
        QCOMPARE(rowsOf(rig.rem).size(), 1);
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        QCOMPARE(readFile(rig.notes(QStringLiteral("note.not"))), QByteArray("m"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestNotesStore)
#include "tst_notesstore.moc"
