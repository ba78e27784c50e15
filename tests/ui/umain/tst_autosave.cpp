// SPDX-License-Identifier: GPL-3.0-or-later
// Changes written a few seconds after they are made: the wait and its parts on their own, the
// price file written aside from the player's grid, and the main window writing each kind of
// change, nothing that is no change, nothing after a failed start-up and nothing while or after
// the close runs.
#include "base/error.h"
#include "common/diagnostics.h"
#include "common/messagebox.h"
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "crops/pricefile.h"
#include "orders/ordercalc.h"
#include "reminders/reminders.h"
#include "uitestsupport.h"
#include "umain/autosave.h"
#include "umain/crops/cropgrid.h"
#include "umain/crops/cropmodel.h"
#include "umain/crops/croppricedelegate.h"
#include "umain/notepad/notepadpage.h"
#include "upref/tfmpref.h"

#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <sys/stat.h>

Q_DECLARE_METATYPE(tillmark::MessageBox::CloseChoice)

using namespace tillmark;
using namespace tillmark::test;
using namespace std::chrono_literals;

namespace {

using State = TfmMain::StartupState;

// The wait of the unit tests; the window's own is Autosave::kDelay.
constexpr auto kShortDelay = 200ms;
constexpr int kShortDelayMs = static_cast<int>(kShortDelay.count());
// A write comes within the wait of the change, plus room for a slow machine; a write
// that does not come has had the wait and more.
constexpr int kWrittenWithinMs = static_cast<int>(Autosave::kDelay.count()) + 4000;
constexpr int kQuietForMs = static_cast<int>(Autosave::kDelay.count()) + 1500;

const QByteArray kPricesOld = "5|0|0|0|0|0|0|0|\r\n12,50\r\n";
const QByteArray kReminderOld = cp1251(QStringLiteral("1.2.2031 7:00:00\r\nПолить тыкву\r\n"));
const QByteArray kMemoOld = cp1251(QStringLiteral("первая\nвторая"));

/** Counts the notes writes (the close's and the autosave's) and makes the next ones fail. */
class CountingMain : public TfmMain {
public:
    using TfmMain::TfmMain;

    int notesWrites = 0;
    int failingWrites = 0;

protected:
    void SaveNotes() override {
        ++notesWrites;
        if (failingWrites > 0) {
            --failingWrites;
            throw Error(QStringLiteral("Не удалось записать файл \"note.not\": нет места на "
                                       "устройстве."));
        }
        TfmMain::SaveNotes();
    }
};

// The window whose writes the failed-close box's hook counts, and what it counted.
CountingMain* g_closing = nullptr;
int g_writesWhenTheBoxOpened = -1;
int g_writesWhenTheBoxClosed = -1;
void waitInTheCloseBox(MessageBox::Kind, const QString& text) {
    if (!g_closing || !text.contains(QStringLiteral("Данные не сохранены")))
        return;
    g_writesWhenTheBoxOpened = g_closing->notesWrites;
    // The box's nested loop runs the window's timers meanwhile.
    QTest::qWait(kQuietForMs);
    g_writesWhenTheBoxClosed = g_closing->notesWrites;
}

QStringList fileLines(const QByteArray& bytes) {
    return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
}

/** Every file under a folder with its bytes and its inode, which a replacing write changes. */
QStringList folderState(const QString& path) {
    QStringList out;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        struct stat st {};
        ::stat(QFile::encodeName(file).constData(), &st);
        out << QStringLiteral("%1 %2 %3")
                   .arg(QDir(path).relativeFilePath(file))
                   .arg(st.st_ino)
                   .arg(QString::fromLatin1(readFile(file).toHex()));
    }
    out.sort();
    return out;
}

} // namespace

class TestAutosave : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramDir> m_dir;
    std::unique_ptr<CountingMain> m_main;
    std::unique_ptr<TfmPref> m_pref;
    std::unique_ptr<QTemporaryDir> m_state;

    /** The main window on the eight crops, a price file and notes in the old forms, every one
     *  of which a write changes; started until its load has ended. */
    void start(const QByteArray& prices = kPricesOld,
               const QList<std::pair<QString, QByteArray>>& more = {}) {
        m_dir = std::make_unique<ProgramDir>();
        m_dir->writeLines(QStringLiteral("Data.kvt"), eightCrops());
        writeFile(m_dir->file(QStringLiteral("Prices.old")), prices);
        writeFile(m_dir->file(QStringLiteral("notes/007.zmt")), kReminderOld);
        writeFile(m_dir->file(QStringLiteral("notes/note.not")), kMemoOld);
        for (const auto& [name, bytes] : more)
            writeFile(m_dir->file(name), bytes);
        m_main = std::make_unique<CountingMain>(m_dir->path(), FormatSettings::russian());
        m_pref = std::make_unique<TfmPref>(m_main->ilMain(), m_main.get());
        m_main->setPrefDialog([this] { return m_pref.get(); });
        QVERIFY(showAndWait(*m_main, [&] {
            return m_main->startupState() != State::Created &&
                   m_main->startupState() != State::Loading;
        }));
    }
    QByteArray file(const QString& name) const { return m_dir->read(name); }
    bool pricesAreOld() const { return file(QStringLiteral("Prices.old")) == kPricesOld; }
    bool notesAreOld() const {
        return file(QStringLiteral("notes/007.zmt")) == kReminderOld &&
               !QFile::exists(m_dir->file(QStringLiteral("notes/7.zmt"))) &&
               file(QStringLiteral("notes/note.not")) == kMemoOld;
    }
    void typePrice(int row, const QString& text) {
        CropModel* model = m_main->dbgMain()->cropModel();
        QVERIFY(model->setData(model->index(row, CropModel::kPriceColumn), text, Qt::EditRole));
    }
    void typeIntoMemo(const QString& text) {
        QPlainTextEdit* memo = m_main->notepad()->Memo();
        memo->moveCursor(QTextCursor::End);
        typeText(memo, text);
    }

private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }
    void init() {
        MessageBox::takeShown();
        MessageBox::setCloseChoices({});
        MessageBox::setWhileOpen(nullptr);
        m_state = std::make_unique<QTemporaryDir>();
        qputenv("XDG_STATE_HOME", m_state->path().toLocal8Bit());
    }
    void cleanup() {
        MessageBox::setWhileOpen(nullptr);
        g_closing = nullptr;
        // The dialog is the window's child: it goes first.
        m_pref.reset();
        m_main.reset();
        m_dir.reset();
    }

    // --- the wait and its two parts ---

    void aBurstWithinTheWaitIsWrittenOnceAWaitAfterItsFirstChange_data() {
        QTest::addColumn<bool>("prices");
        QTest::addColumn<bool>("notes");
        QTest::newRow("a price changed: only the price file") << true << false;
        QTest::newRow("a reminder changed: only the notes") << false << true;
        QTest::newRow("both changed: both, once each") << true << true;
    }
    void aBurstWithinTheWaitIsWrittenOnceAWaitAfterItsFirstChange() {
        QFETCH(bool, prices);
        QFETCH(bool, notes);
        int pricesWritten = 0, notesWritten = 0;
        QElapsedTimer sinceFirstChange;
        qint64 waited = -1;
        Autosave autosave([&] { ++pricesWritten, waited = sinceFirstChange.elapsed(); },
                          [&] { ++notesWritten, waited = sinceFirstChange.elapsed(); },
                          [] { return true; }, kShortDelay);
        sinceFirstChange.start();
        // Four changes within the first half of the wait.
        for (int i = 0; i < 4; ++i) {
            if (prices)
                autosave.pricesChanged();
            if (notes)
                autosave.notesChanged();
            QTest::qWait(kShortDelayMs / 8);
        }
        QVERIFY(autosave.isWaiting());
        QVERIFY(QTest::qWaitFor([&] { return pricesWritten + notesWritten > 0; }, 5000));
        // A coarse timer may fire a little early.
        QVERIFY2(waited >= kShortDelayMs * 9 / 10, qPrintable(QString::number(waited)));
        QTest::qWait(3 * kShortDelayMs);
        QCOMPARE(pricesWritten, prices ? 1 : 0);
        QCOMPARE(notesWritten, notes ? 1 : 0);
        QVERIFY(!autosave.pricesPending());
        QVERIFY(!autosave.notesPending());
        QVERIFY(!autosave.isWaiting());
    }

    void changesThatKeepComingAreEachWrittenWithinTheWaitOfBeingMade_data() {
        QTest::addColumn<bool>("prices");
        QTest::addColumn<bool>("notes");
        QTest::newRow("prices typed one after the other") << true << false;
        QTest::newRow("the memo typed into key by key") << false << true;
        QTest::newRow("prices and the memo in turn") << true << true;
    }
    void changesThatKeepComingAreEachWrittenWithinTheWaitOfBeingMade() {
        QFETCH(bool, prices);
        QFETCH(bool, notes);
        // A change every quarter of the wait for ten waits: a wait that began anew at every
        // change would write nothing until they stop.
        constexpr int kDelayMs = 300;
        constexpr int kChanges = 40;
        QElapsedTimer clock;
        clock.start();
        QList<qint64> pricesWrites, notesWrites, rounds;
        // The moments the wait ran out: both parts written at one of them make one round.
        const auto round = [&](QList<qint64>& writes) {
            writes << clock.elapsed();
            if (rounds.isEmpty() || writes.last() - rounds.last() > kDelayMs / 10)
                rounds << writes.last();
        };
        Autosave autosave([&] { round(pricesWrites); }, [&] { round(notesWrites); },
                          [] { return true; }, std::chrono::milliseconds(kDelayMs));
        QList<qint64> pricesChanges, notesChanges, changes;
        for (int i = 0; i < kChanges; ++i) {
            changes << clock.elapsed();
            if (prices && (!notes || i % 2 == 0)) {
                pricesChanges << changes.last();
                autosave.pricesChanged();
            } else {
                notesChanges << changes.last();
                autosave.notesChanged();
            }
            QTest::qWait(kDelayMs / 4);
        }
        QVERIFY(QTest::qWaitFor([&] { return !autosave.isWaiting(); }, 5000));
        QVERIFY(!autosave.pricesPending());
        QVERIFY(!autosave.notesPending());

        const auto writtenInTime = [&](const QList<qint64>& made, const QList<qint64>& writes,
                                       const char* part) {
            for (qint64 change : made) {
                // The first write after the change is the one that took it; a busy machine may
                // hold a timer back by up to one more wait.
                const auto write = std::lower_bound(writes.cbegin(), writes.cend(), change);
                QVERIFY2(write != writes.cend() && *write - change <= 2 * kDelayMs,
                         qPrintable(QStringLiteral("%1: the change at %2 ms was written at %3 ms")
                                        .arg(QLatin1String(part))
                                        .arg(change)
                                        .arg(write == writes.cend() ? -1 : *write)));
            }
        };
        writtenInTime(pricesChanges, pricesWrites, "prices");
        writtenInTime(notesChanges, notesWrites, "notes");
        QCOMPARE(pricesWrites.isEmpty(), !prices);
        QCOMPARE(notesWrites.isEmpty(), !notes);
        // The wait is still waited: each round comes a wait after the first change it takes, so
        // the changes go in batches and not one by one.
        qint64 previous = -1;
        for (qint64 at : rounds) {
            // A change in the same millisecond as the previous round may have been taken by it.
            const auto first = std::lower_bound(changes.cbegin(), changes.cend(), previous);
            QVERIFY(first != changes.cend());
            QVERIFY2(at - *first >= kDelayMs * 9 / 10,
                     qPrintable(QStringLiteral("written at %1 ms, %2 ms after the change")
                                    .arg(at)
                                    .arg(at - *first)));
            previous = at;
        }
    }

    void aChangeDuringOrAfterAWriteStartsANewWait_data() {
        QTest::addColumn<bool>("failing");
        QTest::newRow("a change while its part is written") << false;
        QTest::newRow("a change after its part failed to be written") << true;
    }
    void aChangeDuringOrAfterAWriteStartsANewWait() {
        QFETCH(bool, failing);
        int written = 0;
        Autosave* self = nullptr;
        Autosave autosave(
            [&] {
                ++written;
                if (written == 1 && !failing)
                    self->pricesChanged();
                if (written == 1 && failing)
                    throw Error(QStringLiteral("Не удалось записать файл \"Prices.old\""));
            },
            [] {}, [] { return true; }, kShortDelay);
        self = &autosave;
        autosave.pricesChanged();
        QVERIFY(QTest::qWaitFor([&] { return written == 1; }, 5000));
        QCOMPARE(autosave.pricesPending(), true);
        if (failing) {
            QVERIFY(!autosave.isWaiting());
            autosave.pricesChanged();
        }
        QVERIFY(autosave.isWaiting());
        QVERIFY(QTest::qWaitFor([&] { return written == 2; }, 5000));
        QVERIFY(!autosave.pricesPending());
        QTest::qWait(3 * kShortDelayMs);
        QCOMPARE(written, 2);
    }

    void aFailedWriteStaysSilentAndIsTriedAgainWithTheNextChange() {
        int pricesTried = 0, notesWritten = 0;
        Autosave autosave(
            [&] {
                if (++pricesTried == 1)
                    throw Error(QStringLiteral("Не удалось записать файл \"Prices.old\""));
            },
            [&] { ++notesWritten; }, [] { return true; }, kShortDelay);
        autosave.pricesChanged();
        QVERIFY(QTest::qWaitFor([&] { return pricesTried == 1; }, 5000));
        QVERIFY(autosave.pricesPending());
        // Not again by itself.
        QTest::qWait(3 * kShortDelayMs);
        QCOMPARE(pricesTried, 1);
        QVERIFY(!autosave.isWaiting());
        // A change of the other part brings the failed one along.
        autosave.notesChanged();
        QVERIFY(QTest::qWaitFor([&] { return notesWritten == 1; }, 5000));
        QCOMPARE(pricesTried, 2);
        QVERIFY(!autosave.pricesPending());
        QVERIFY(!autosave.notesPending());
    }

    // Told to the journal, once for a failure that repeats at every attempt, and again once a
    // pass has written everything and the next fails.
    void aFailedWriteIsToldOnceUntilAWriteSucceedsAgain() {
        clearWarning(WarningKind::Autosave);
        bool failing = true;
        int tried = 0;
        Autosave autosave(
            [&] {
                ++tried;
                if (failing)
                    throw Error(QStringLiteral("Не удалось записать файл \"Prices.old\":\nнет "
                                               "места на устройстве."));
            },
            [] {}, [] { return true; }, kShortDelay);
        const auto attempt = [&](int n) {
            autosave.pricesChanged();
            return QTest::qWaitFor([&] { return tried == n; }, 5000);
        };
        StderrCapture captured;
        const QByteArray line =
            u"tillmark: автосохранение не удалось: Не удалось записать файл \"Prices.old\": нет "
            "места на устройстве."_qs.toLocal8Bit();
        QVERIFY(attempt(1));
        QVERIFY(attempt(2));
        // The notes part written meanwhile does not clear the prices' failure.
        autosave.notesChanged();
        QVERIFY(attempt(3));
        QCOMPARE(programWarnings(captured.text()), QList<QByteArray>{line});

        StderrCapture again;
        failing = false;
        QVERIFY(attempt(4));
        QVERIFY(!autosave.pricesPending());
        failing = true;
        QVERIFY(attempt(5));
        QVERIFY(attempt(6));
        QCOMPARE(again.text(), line + '\n');
    }

    void nothingIsWrittenWhileWritingIsNotAllowed() {
        bool allowed = false;
        int written = 0;
        Autosave autosave([&] { ++written; }, [&] { ++written; }, [&] { return allowed; },
                          kShortDelay);
        autosave.pricesChanged();
        autosave.notesChanged();
        QTest::qWait(4 * kShortDelayMs);
        QCOMPARE(written, 0);
        QVERIFY(autosave.pricesPending());
        QVERIFY(autosave.notesPending());
        // Allowed again, what was held back goes with the next change.
        allowed = true;
        QTest::qWait(2 * kShortDelayMs);
        QCOMPARE(written, 0);
        autosave.notesChanged();
        QVERIFY(QTest::qWaitFor([&] { return written == 2; }, 5000));
        // Or, when told that writing may resume, within the wait and with no change.
        allowed = false;
        autosave.pricesChanged();
        QTest::qWait(2 * kShortDelayMs);
        QCOMPARE(written, 2);
        allowed = true;
        autosave.resume();
        QVERIFY(autosave.isWaiting());
        QVERIFY(QTest::qWaitFor([&] { return written == 3; }, 5000));
        QVERIFY(!autosave.pricesPending());
        // With nothing marked, no wait.
        autosave.resume();
        QVERIFY(!autosave.isWaiting());
    }

    // --- the price file, written aside ---

    void thePriceFileWrittenAsideIsWhatSavePricesWritesAndTheTableStaysAsItWas() {
        // Ids out of order and one twice (ties go in catalogue order), an empty price, a crop
        // above level 22, a level limit that hides some.
        const QStringList catalogue = {
            QStringLiteral("3|Огурец|12,5|3|008:30|1|4|2|Горошиносчитатель|"),
            QStringLiteral("1|Морковь|10|1|072:00|2|5|1|Салатомешатель|"),
            QStringLiteral("2|Салат|5|2|010:00|1|5|1|Салатомешатель|"),
            QStringLiteral("2|Салат второй|6|2|010:00|1|5|7|Лукометатель|"),
            QStringLiteral("9|Тыква|40|2|020:00|1|5|23|Тыквенный барон|"),
        };
        const QStringList prices = {QStringLiteral("3|0|0|0|0|0|0|0|"), QStringLiteral("13,25"),
                                    QString(), QStringLiteral("4,5"), QStringLiteral("7")};
        ProgramDir source, aside, direct;
        source.writeLines(QStringLiteral("Data.kvt"), catalogue);
        source.writeLines(QStringLiteral("Prices.old"), prices);
        CropTable shown(FormatSettings::russian()), twin(FormatSettings::russian());
        Settings settings, twinSettings;
        for (auto [table, s] : {std::pair{&shown, &settings}, std::pair{&twin, &twinSettings}}) {
            QCOMPARE(LoadCatalogue(*table, source.path()), LoadOutcome::Done);
            QCOMPARE(LoadPrices(*table, *s, source.path()), LoadOutcome::Done);
        }
        // The player's view: sorted by name, descending, on the second row.
        shown.sort(CropField::fName, true);
        shown.moveToVisible(1);
        QStringList order;
        for (int i = 0; i < shown.rowCount(); ++i)
            order << shown.row(i).fName;
        const int current = shown.currentIndex();
        QSignalSpy reset(&shown, &CropTable::reset), changed(&shown, &CropTable::rowChanged),
            moved(&shown, &CropTable::currentChanged), leaving(&shown, &CropTable::aboutToMove);

        writePriceFile(shown, settings, aside.path());
        SavePrices(twin, twinSettings, direct.path());

        QCOMPARE(aside.read(QStringLiteral("Prices.old")),
                 direct.read(QStringLiteral("Prices.old")));
        QCOMPARE(aside.read(QStringLiteral("Prices.old")),
                 crlfBytes({QStringLiteral("3|0|0|0|0|0|0|0|"), QStringLiteral("0"),
                            QStringLiteral("4,5"), QStringLiteral("7"), QStringLiteral("13,25")}));
        QStringList after;
        for (int i = 0; i < shown.rowCount(); ++i)
            after << shown.row(i).fName;
        QCOMPARE(after, order);
        QCOMPARE(shown.currentIndex(), current);
        QCOMPARE(reset.count() + changed.count() + moved.count() + leaving.count(), 0);
    }

    // --- the main window ---

    void eachChangeIsWrittenWithinSecondsAndOnlyItsPart_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("a price typed into the grid") << QStringLiteral("price");
        QTest::newRow("the settings confirmed in their dialog") << QStringLiteral("settings");
        QTest::newRow("a reminder added") << QStringLiteral("add");
        QTest::newRow("a reminder's text edited") << QStringLiteral("edit");
        QTest::newRow("a reminder deleted") << QStringLiteral("delete");
        QTest::newRow("a reminder fired") << QStringLiteral("fire");
        QTest::newRow("the memo typed into") << QStringLiteral("memo");
    }
    void eachChangeIsWrittenWithinSecondsAndOnlyItsPart() {
        QFETCH(QString, change);
        const bool fire = change == u"fire"_qs;
        QList<std::pair<QString, QByteArray>> more;
        if (fire) {
            // Due a few seconds after the start.
            const QDateTime soon = QDateTime::currentDateTime().addSecs(5);
            more.append({QStringLiteral("notes/9.zmt"),
                         cp1251(soon.toString(QStringLiteral("dd.MM.yyyy H:mm:ss")) +
                                QStringLiteral("\r\nЖать\r\n"))});
        }
        start(kPricesOld, more);
        QCOMPARE(m_main->startupState(), State::Running);
        Reminders& reminders = m_main->reminders();
        QCOMPARE(reminders.mdDzin().rowCount(), fire ? 2 : 1);
        std::function<bool()> written;
        bool prices = false;
        if (change == u"price"_qs) {
            typePrice(0, QStringLiteral("7"));
            prices = true;
            written = [&] {
                return fileLines(file(QStringLiteral("Prices.old"))).value(1) == u"7"_qs;
            };
        } else if (change == u"settings"_qs) {
            QVERIFY(withModal<TfmPref>(
                *std::as_const(m_pref), [&] { m_main->btPrefClick(); },
                [](TfmPref& d) {
                    d.findChild<QComboBox*>(QStringLiteral("cbName"))->setCurrentIndex(5);
                    QTest::keyClick(&d, Qt::Key_Return);
                }));
            prices = true;
            written = [&] {
                return fileLines(file(QStringLiteral("Prices.old"))).value(0) ==
                       u"6|0|0|0|0|0|0|0|"_qs;
            };
        } else if (change == u"add"_qs) {
            QVERIFY(reminders.addReminder(
                ReminderInput{QDate(2032, 3, 4), QTime(8, 0), QStringLiteral("Собрать")}));
            written = [&] {
                return file(QStringLiteral("notes/8.zmt")) ==
                       cp1251(QStringLiteral("04.03.2032 8:00:00\r\nСобрать\r\n"));
            };
        } else if (change == u"edit"_qs) {
            const std::optional<ReminderEdit> edit = reminders.beginEdit();
            QVERIFY(edit);
            QCOMPARE(edit->fid, 7);
            QCOMPARE(reminders.finishEdit(*edit, ReminderInput{edit->dialog.date, edit->dialog.time,
                                                               QStringLiteral("Полить дыню")}),
                     EditOutcome::Changed);
            written = [&] {
                return file(QStringLiteral("notes/7.zmt")) ==
                       cp1251(QStringLiteral("01.02.2031 7:00:00\r\nПолить дыню\r\n"));
            };
        } else if (change == u"delete"_qs) {
            QVERIFY(reminders.deleteCurrent());
            written = [&] {
                return !QFile::exists(m_dir->file(QStringLiteral("notes/007.zmt"))) &&
                       !QFile::exists(m_dir->file(QStringLiteral("notes/7.zmt"))) &&
                       file(QStringLiteral("notes/note.not")) ==
                           cp1251(QStringLiteral("первая\r\nвторая"));
            };
        } else if (fire) {
            written = [&] {
                return !QFile::exists(m_dir->file(QStringLiteral("notes/9.zmt"))) &&
                       file(QStringLiteral("notes/7.zmt")) ==
                           cp1251(QStringLiteral("01.02.2031 7:00:00\r\nПолить тыкву\r\n"));
            };
        } else {
            typeIntoMemo(QStringLiteral("!"));
            written = [&] {
                return file(QStringLiteral("notes/note.not")) ==
                       cp1251(QStringLiteral("первая\r\nвторая!"));
            };
        }
        QVERIFY(QTest::qWaitFor(written, kWrittenWithinMs + (fire ? 5000 : 0)));
        if (prices) {
            QVERIFY(QFile::exists(m_dir->file(QStringLiteral("notes/007.zmt"))));
            QCOMPARE(file(QStringLiteral("notes/note.not")), kMemoOld);
        } else {
            QVERIFY(pricesAreOld());
        }
        if (fire)
            QCOMPARE(MessageBox::takeShown(), QStringList{u"information: Жать"_qs});
        else
            QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void movingSortingAndLookingWriteNothing() {
        start();
        QCOMPARE(m_main->startupState(), State::Running);
        // The grid sorted by a title, its cursor moved, a crop located, an edit cancelled.
        m_main->dbgMainTitleBtnClick(0, CropField::fName);
        m_main->dbgMainTitleBtnClick(3, CropField::fRenta);
        m_main->mdMain().moveToVisible(2);
        QCOMPARE(CalcOrder(m_main->mdMain(), {QStringLiteral("1x Лук")}, 0).rows.size(), size_t(1));
        CropGrid* grid = m_main->dbgMain();
        grid->setCurrentIndex(grid->cropModel()->index(1, CropModel::kPriceColumn));
        grid->edit(grid->currentIndex());
        QVERIFY(grid->isEditing());
        QTest::keyClick(grid->priceDelegate()->openEditor(), Qt::Key_Escape);
        QVERIFY(!grid->isEditing());
        // Every page looked at, the settings dialog cancelled.
        for (int page : {1, 2, 3, 0})
            m_main->PageControl1()->setCurrentIndex(page);
        QVERIFY(withModal<TfmPref>(
            *std::as_const(m_pref), [&] { m_main->btPrefClick(); },
            [](TfmPref& d) { QTest::keyClick(&d, Qt::Key_Escape); }));
        // A reminder dialog cancelled (the table is sorted all the same), another row chosen.
        Reminders& reminders = m_main->reminders();
        QVERIFY(!reminders.addReminder(std::nullopt));
        QVERIFY(!reminders.addReminder(
            ReminderInput{QDate(2000, 1, 1), QTime(0, 0), QStringLiteral("прошло")}));
        reminders.mdDzin().setCurrentIndex(0);
        QTest::qWait(kQuietForMs);
        QVERIFY(pricesAreOld());
        QVERIFY(notesAreOld());
        QCOMPARE(m_main->notesWrites, 0);
    }

    void aWriteLeavesTheGridAsThePlayerHasIt() {
        start();
        CropGrid* grid = m_main->dbgMain();
        m_main->dbgMainTitleBtnClick(0, CropField::fName);
        const auto shownNames = [&] {
            QStringList names;
            for (int r = 0; r < grid->cropModel()->rowCount(); ++r)
                names << grid->cropModel()->cellText(r, 0);
            return names;
        };
        const QStringList names = shownNames();
        typePrice(2, QStringLiteral("7"));
        // The next price is being typed when the write comes.
        const QModelIndex next = grid->cropModel()->index(4, CropModel::kPriceColumn);
        grid->setCurrentIndex(next);
        grid->edit(next);
        QLineEdit* editor = grid->priceDelegate()->openEditor();
        QVERIFY(editor);
        editor->setText(QStringLiteral("3"));
        QVERIFY(QTest::qWaitFor([&] { return !pricesAreOld(); }, kWrittenWithinMs));
        QCOMPARE(shownNames(), names);
        QVERIFY(grid->isEditing());
        QCOMPARE(grid->priceDelegate()->openEditor(), editor);
        QCOMPARE(editor->text(), QStringLiteral("3"));
        QCOMPARE(grid->currentIndex(), next);
    }

    void aFailedBackgroundWriteShowsNothingAndGoesWithTheNextChange() {
        start();
        m_main->failingWrites = 1;
        typeIntoMemo(QStringLiteral("!"));
        QVERIFY(QTest::qWaitFor([&] { return m_main->notesWrites == 1; }, kWrittenWithinMs));
        QCOMPARE(MessageBox::takeShown(), QStringList());
        QVERIFY(notesAreOld());
        QTest::qWait(kQuietForMs);
        QCOMPARE(m_main->notesWrites, 1);
        // A price changes: the memo that could not be written goes along.
        typePrice(0, QStringLiteral("7"));
        QVERIFY(QTest::qWaitFor([&] { return m_main->notesWrites == 2; }, kWrittenWithinMs));
        QCOMPARE(file(QStringLiteral("notes/note.not")),
                 cp1251(QStringLiteral("первая\r\nвторая!")));
        QVERIFY(!pricesAreOld());
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void aFailedStartUpNeverWrites_data() {
        QTest::addColumn<QByteArray>("prices");
        QTest::addColumn<QString>("reminderFile");
        QTest::newRow("a price line that does not convert")
            << QByteArray("5|0|0|0|0|0|0|0|\r\n12,50\r\nx\r\n") << QString();
        QTest::newRow("a reminder file whose date does not read")
            << kPricesOld << QStringLiteral("notes/3.zmt");
    }
    void aFailedStartUpNeverWrites() {
        QFETCH(QByteArray, prices);
        QFETCH(QString, reminderFile);
        QList<std::pair<QString, QByteArray>> more;
        if (!reminderFile.isEmpty())
            more.append({reminderFile, QByteArray("вчера\r\nx\r\n")});
        start(prices, more);
        QCOMPARE(m_main->startupState(), State::Failed);
        QCOMPARE(MessageBox::takeShown().size(), 1);
        const QStringList before = folderState(m_dir->path());
        // Every kind of change a failed run still allows.
        typePrice(0, QStringLiteral("7"));
        typeIntoMemo(QStringLiteral("!"));
        m_main->reminders().addReminder(
            ReminderInput{QDate(2032, 3, 4), QTime(8, 0), QStringLiteral("Собрать")});
        QVERIFY(withModal<TfmPref>(
            *std::as_const(m_pref), [&] { m_main->btPrefClick(); },
            [](TfmPref& d) { QTest::keyClick(&d, Qt::Key_Return); }));
        QTest::qWait(kQuietForMs);
        QCOMPARE(folderState(m_dir->path()), before);
        QCOMPARE(m_main->notesWrites, 0);
    }

    void nothingIsWrittenWhileTheCloseRunsOrAfterItEnded_data() {
        QTest::addColumn<MessageBox::CloseChoice>("choice");
        QTest::addColumn<int>("closeWrites");
        QTest::newRow("the save tried again succeeds") << MessageBox::CloseChoice::Retry << 2;
        QTest::newRow("a rescue copy is written") << MessageBox::CloseChoice::Rescue << 1;
    }
    void nothingIsWrittenWhileTheCloseRunsOrAfterItEnded() {
        QFETCH(MessageBox::CloseChoice, choice);
        QFETCH(int, closeWrites);
        start();
        // A change waits to be written when the close begins, and its save fails.
        typeIntoMemo(QStringLiteral("!"));
        m_main->failingWrites = 1;
        g_closing = m_main.get();
        g_writesWhenTheBoxOpened = g_writesWhenTheBoxClosed = -1;
        MessageBox::setWhileOpen(&waitInTheCloseBox);
        MessageBox::setCloseChoices({choice});
        QVERIFY(m_main->close());
        QCOMPARE(m_main->startupState(), State::Closed);
        // The wait ran out while the box was open: only the close wrote.
        QCOMPARE(g_writesWhenTheBoxOpened, 1);
        QCOMPARE(g_writesWhenTheBoxClosed, 1);
        QCOMPARE(m_main->notesWrites, closeWrites);
        // After the close nothing is written, whatever changes.
        const QStringList closed = folderState(m_dir->path());
        typeIntoMemo(QStringLiteral("?"));
        QVERIFY(m_main->notepad()->memoText().endsWith(u"!?"_qs));
        typePrice(0, QStringLiteral("7"));
        QTest::qWait(kQuietForMs);
        QCOMPARE(folderState(m_dir->path()), closed);
        QCOMPARE(m_main->notesWrites, closeWrites);
    }

    void anAbandonedCloseWritesWhatItsBoxHeldBackWithinTheWait_data() {
        QTest::addColumn<MessageBox::CloseChoice>("choice");
        QTest::newRow("the failed-close box cancelled") << MessageBox::CloseChoice::Cancel;
        QTest::newRow("a rescue copy that could not be written") << MessageBox::CloseChoice::Rescue;
    }
    void anAbandonedCloseWritesWhatItsBoxHeldBackWithinTheWait() {
        QFETCH(MessageBox::CloseChoice, choice);
        start();
        typePrice(0, QStringLiteral("7"));
        typeIntoMemo(QStringLiteral("!"));
        // The close cannot replace the price file, as a folder stands in its place, and goes no
        // further: the notes wait too.
        const QString prices = m_dir->file(QStringLiteral("Prices.old"));
        QVERIFY(QFile::remove(prices));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Prices.old")));
        if (choice == MessageBox::CloseChoice::Rescue)
            writeFile(m_state->filePath(QStringLiteral("tillmark")), "in the way");
        g_closing = m_main.get();
        g_writesWhenTheBoxOpened = g_writesWhenTheBoxClosed = -1;
        MessageBox::setWhileOpen(&waitInTheCloseBox);
        MessageBox::setCloseChoices({choice});
        QVERIFY(!m_main->close());
        QCOMPARE(m_main->startupState(), State::Running);
        QVERIFY(!MessageBox::takeShown().isEmpty());
        // The wait ran out while the box was open: nothing was written then.
        QCOMPARE(g_writesWhenTheBoxOpened, 0);
        QCOMPARE(g_writesWhenTheBoxClosed, 0);
        QVERIFY(notesAreOld());
        // With no further change, both parts go within the wait once the close is abandoned.
        QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("Prices.old")));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return QFileInfo(prices).isFile() &&
                       file(QStringLiteral("notes/note.not")) ==
                           cp1251(QStringLiteral("первая\r\nвторая!"));
            },
            kWrittenWithinMs));
        QCOMPARE(fileLines(file(QStringLiteral("Prices.old"))).value(1), QStringLiteral("7"));
        QCOMPARE(m_main->notesWrites, 1);
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }
};

QTEST_MAIN(TestAutosave)
#include "tst_autosave.moc"
