// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop notifications of fired reminders, on a private session bus that the test starts, with
// a stand-in notification service recording what it is sent: what a notification carries, that
// it reaches the desktop while the reminder's box still waits and is withdrawn when the box
// closes (also the one of the reminders missed while closed), and that without a service, with
// a service that never answers, or without any bus the reminder still fires as before.
#include "app/program.h"
#include "base/formatsettings.h"
#include "common/desktopnotifier.h"
#include "common/diagnostics.h"
#include "common/messagebox.h"
#include "crops/croptable.h"
#include "reminderfakes.h"
#include "reminders/reminders.h"
#include "uitestsupport.h"
#include "umain/notepad/notepadpage.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <csignal>
#include <memory>
#include <sys/prctl.h>

using namespace tillmark;
using namespace tillmark::test;

namespace {

// Drives a DesktopNotifier against a recording service across a real bus daemon, while fake time
// fires the reminders in most tests and the real program runs in others. Advancing the time opens
// a box; a hook run while it is open lets a test watch what has arrived by then, and the recorded
// calls are compared afterwards. The service lives in the test's own thread, so a call is recorded
// when the event loop spins, which is why checks wait instead of looking once. One daemon and one
// service object last the whole run; the service's bus name is taken before each test and given up
// after it.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

/** One Notify call as the service received it. */
struct Notification {
    QString appName;
    // Zero asks for a new notification; another value would overwrite the one with that id.
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    // Milliseconds, where -1 leaves the time to the service.
    int expireTimeout = 0;
};

/** Serves org.freedesktop.Notifications on a bus and records every Notify. When silent, it
 *  never answers, as a hung notification daemon would not. */
class StandInService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // In order of arrival. The position gives the id: the call at index 0 was answered with 1, the
    // one at index 1 with 2.
    QList<Notification> calls;
    /** The ids CloseNotification was called with. */
    QList<uint> closed;
    // Holds back the answers to Notify only; init() turns it off again for the next test.
    bool silent = false;

Q_SIGNALS:
    // Emitted by the tests in place of the desktop. The object is registered with its signals
    // exported, so an emit goes out on the bus and reaches the notifier as a service's signal
    // would.
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        // Recorded before the look at `silent`, so a test can see that a call arrived although it
        // gets no answer.
        calls.append({appName, replacesId, icon, summary, body, actions, hints, expireTimeout});
        if (silent) {
            // Tells Qt not to send the return value as the reply, so the 0 below goes nowhere and
            // the caller's call stays pending.
            setDelayedReply(true);
            m_unanswered.append(message());
            return 0;
        }
        // The size after the append, so ids run 1, 2, 3 and never include 0, which stands for no
        // notification. init() empties the list, so each test starts from 1 again.
        return uint(calls.size());
    }
    // Keeps repeated ids too, so that a notification withdrawn twice shows up as two entries.
    void CloseNotification(uint id) { closed.append(id); }
    // Also serves as the round trip in cleanup(). It pays no heed to `silent`, so that round trip
    // ends after the test of the silent service as well.
    QStringList GetCapabilities() {
        return {QStringLiteral("body"), QStringLiteral("body-markup")};
    }

private:
    QList<QDBusMessage> m_unanswered;
};

/** A page over reminders on fake time; fired reminders notify through `notifier`. */
struct Rig {
    // The page needs the reminders to be built and the reminders need the page to present what
    // fires, so the second link is made here, once both exist.
    explicit Rig(DesktopNotifier* notifier)
        : list(time.elapsed, time.driver), rem(fs, time.wall, sound, list),
          page(PageContext{table, settings, time.wall, fs, rem, notifier, {}}) {
        rem.setPresenter(&page);
    }
    // Counts from the fake clock's present moment, so a reminder added with 10 fires on
    // advance(10'000), which takes milliseconds. A refused reminder fails the test here.
    void add(int secondsAhead, const QString& text) {
        const QDateTime at = time.wall.dateTime().addSecs(secondsAhead);
        QVERIFY(rem.addReminder(ReminderInput{at.date(), at.time(), text}));
    }

    // The order of these members matters: they are built from top to bottom and destroyed from
    // bottom to top. The list takes the clock, the reminders take the list, and the page takes
    // nearly all of them, so it comes last and goes first.
    FormatSettings fs = FormatSettings::russian();
    FakeTime time;
    FakeSoundPlayer sound;
    TimerList list;
    Reminders rem;
    CropTable table{fs};
    Settings settings;
    NotepadPage page;
};

/** A session bus configuration that listens in `folder` and activates services only from
 *  `folder`/services. */
QString busConfig(const QString& folder) {
    return QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                          "Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig>\n"
                          "  <type>session</type>\n"
                          "  <listen>unix:dir=%1</listen>\n"
                          "  <auth>EXTERNAL</auth>\n"
                          "  <servicedir>%1/services</servicedir>\n"
                          "  <policy context=\"default\">\n"
                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                          "    <allow eavesdrop=\"true\"/>\n"
                          "    <allow own=\"*\"/>\n"
                          "  </policy>\n"
                          "</busconfig>\n")
        .arg(folder.toHtmlEscaped());
}

// The service for the hooks given to setWhileOpen, which are written without captures and so
// cannot reach the test object's members. Set in initTestCase() and cleared in cleanupTestCase().
StandInService* g_service = nullptr;
// What a hook found while the box was open, read by the test after the box has closed. It starts
// false in each test; the withdrawal test raises it first and lets its hook lower it.
bool g_receivedWhileBoxOpen = false;

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each one and around each data row. A slot ending in _data supplies the rows of the slot it is
// named after.
class TestDesktopNotifier : public QObject {
    Q_OBJECT

    QTemporaryDir m_busDir;
    QProcess m_daemon;
    QString m_address;
    std::unique_ptr<StandInService> m_service;
    // Held by pointer because a QDBusConnection has no default constructor and the address is
    // known only once the daemon runs.
    std::unique_ptr<QDBusConnection> m_serviceBus;
    std::unique_ptr<QDBusConnection> m_clientBus;

    // Takes or gives up only the bus name; the object stays registered on the connection
    // throughout. Giving up a name that is not held fails the check, so callers that may find it
    // in either state ask the bus first.
    void serve(bool on) {
        if (on) {
            QVERIFY(m_serviceBus->registerService(kService));
        } else {
            QVERIFY(m_serviceBus->unregisterService(kService));
        }
    }

private Q_SLOTS:
    void initTestCase() {
        // Boxes answer themselves and are noted for takeShown(), so advancing the time returns
        // without anybody pressing a button.
        MessageBox::setAutoAnswer(true);
        // The bus ends with the test, also when the test dies.
        m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // A bus of the test's own: its socket in a private folder, and no service directory but
        // an empty one of its own, so that no notification daemon installed on the machine is
        // started for a name the stand-in does not hold.
        QVERIFY(m_busDir.isValid());
        QVERIFY(QDir(m_busDir.path()).mkpath(QStringLiteral("services")));
        const QString config = m_busDir.filePath(QStringLiteral("bus.conf"));
        writeFile(config, busConfig(m_busDir.path()).toUtf8());
        // Without forking, the daemon stays this process's direct child, so both the death signal
        // set above and terminate() reach it. It prints its address on standard output, the one
        // place the chosen socket name can be learned from.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
        QVERIFY2(m_daemon.waitForStarted(5000), "dbus-daemon (package dbus-daemon) must run");
        // The first wait spins the event loop until a whole line is there, and succeeds at once if
        // it already is.
        QVERIFY(QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 5000) ||
                m_daemon.waitForReadyRead(5000));
        m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        // The program's own session bus is this one; nothing has connected to a session bus yet.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());

        // Two connections, so that the notifier's calls travel through the daemon as between two
        // programs. On a single connection Qt would deliver them locally. The names given here are
        // the ones cleanupTestCase() disconnects by.
        m_serviceBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("stand-in")));
        m_clientBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_address, QStringLiteral("client")));
        QVERIFY(m_serviceBus->isConnected());
        QVERIFY(m_clientBus->isConnected());
        m_service = std::make_unique<StandInService>();
        g_service = m_service.get();
        // Slots and signals must both be exported: the slots receive the notifier's calls, and the
        // signals carry the clicks and dismissals the tests emit.
        QVERIFY(m_serviceBus->registerObject(kPath, m_service.get(),
                                             QDBusConnection::ExportAllSlots |
                                                 QDBusConnection::ExportAllSignals));
    }
    // Dropping the QDBusConnection objects does not close the connections, as Qt keeps them under
    // their names; disconnectFromBus() does. The daemon is ended after that, and waited for so
    // that it does not outlive the test.
    void cleanupTestCase() {
        g_service = nullptr;
        m_serviceBus.reset();
        m_clientBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    void init() {
        serve(true);
        m_service->calls.clear();
        m_service->closed.clear();
        m_service->silent = false;
        // Taking the list also empties it, so boxes left over from an earlier test are not counted
        // in this one.
        MessageBox::takeShown();
        g_receivedWhileBoxOpen = false;
    }
    void cleanup() {
        // The hook outlives the test that set it, and would otherwise run in the next test's
        // boxes.
        MessageBox::setWhileOpen(nullptr);
        // What the test's notifiers sent has reached the service before the next test starts:
        // the bus keeps the order of one connection's messages.
        const QDBusPendingCall sync = m_clientBus->asyncCall(QDBusMessage::createMethodCall(
            kService, kPath, kService, QStringLiteral("GetCapabilities")));
        // An error finishes the call too, so this also ends when no one holds the name and the bus
        // refuses the call.
        QTRY_VERIFY(sync.isFinished());
        // A test that stopped halfway may have left the name released, and releasing it again
        // would count as a second failure.
        if (m_serviceBus->interface()->isServiceRegistered(kService))
            serve(false);
    }

    // The body is the text with the ampersand and the two angle brackets turned into entities. The
    // ampersand has to be replaced first: done last, it would also alter the entities just made
    // for the brackets, and the second row would fail. The last row rules out
    // QString::toHtmlEscaped(), which replaces double quotes as well.
    void aFiredReminderReachesTheDesktopWhileItsBoxWaits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("plain text as typed")
            << QStringLiteral("Собрать морковь") << QStringLiteral("Собрать морковь");
        QTest::newRow("markup characters as entities")
            << QStringLiteral("<b>Полить</b> лук & чеснок > 5")
            << QStringLiteral("&lt;b&gt;Полить&lt;/b&gt; лук &amp; чеснок &gt; 5");
        QTest::newRow("an entity typed stays readable as typed")
            << QStringLiteral("a &amp; b") << QStringLiteral("a &amp;amp; b");
        QTest::newRow("quotes and the rest unchanged")
            << QStringLiteral("\"сорт\" 'x' 100% \\n") << QStringLiteral("\"сорт\" 'x' 100% \\n");
    }
    void aFiredReminderReachesTheDesktopWhileItsBoxWaits() {
        QFETCH(QString, text);
        QFETCH(QString, body);
        DesktopNotifier notifier(QStringLiteral("file:///opt/tillmark/icons/tillmark-256.png"),
                                 *m_clientBus);
        Rig rig(&notifier);
        rig.add(10, text);
        // Waiting inside the hook keeps the event loop turning while the box is open, so the call
        // can be recorded before the box is answered. The result is kept in a flag for the test to
        // check afterwards.
        MessageBox::setWhileOpen([](MessageBox::Kind, const QString&) {
            g_receivedWhileBoxOpen =
                QTest::qWaitFor([] { return g_service->calls.size() == 1; }, 5000);
        });
        // The reminder fires within this call: its box opens, the hook runs and the box is
        // answered before it returns.
        rig.time.advance(10'000);

        // The box gets the text as typed, whereas the notification gets the escaped body.
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("information: ") + text});
        QVERIFY(g_receivedWhileBoxOpen);
        QCOMPARE(m_service->calls.size(), 1);
        const Notification& n = m_service->calls.constFirst();
        QCOMPARE(n.summary, QStringLiteral("Грядия"));
        QCOMPARE(n.body, body);
        QCOMPARE(n.icon, QStringLiteral("file:///opt/tillmark/icons/tillmark-256.png"));
        QCOMPARE(n.appName, QStringLiteral("Tillmark"));
        QCOMPARE(n.replacesId, 0u);
        // A click on the notification invokes its default action, which shows the window.
        QCOMPARE(n.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Показать")}));
        QCOMPARE(n.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("org.tillmark.Tillmark"));
        // The service decides how long the notification stays.
        QCOMPARE(n.expireTimeout, -1);
        // The notification comes on top of the usual effects: the sound played once, and the fired
        // reminder left the list.
        QCOMPARE(rig.sound.plays, 1);
        QVERIFY(rig.rem.mdDzin().isEmpty());
    }

    void theNotificationIsWithdrawnWhenTheBoxIsClosed() {
        DesktopNotifier notifier(QStringLiteral("org.tillmark.Tillmark"), *m_clientBus);
        Rig rig(&notifier);
        rig.add(10, QStringLiteral("первый"));
        rig.add(10, QStringLiteral("второй"));
        // Starts raised: the hook lowers it if it sees a notification withdrawn before its box
        // closed.
        g_receivedWhileBoxOpen = true;
        MessageBox::setWhileOpen([](MessageBox::Kind, const QString& text) {
            // While the box is open, its notification stays: the service numbers them from 1.
            const auto callOf = [&] {
                // Looks the call up by its text, since with the second box open the first
                // reminder's call is recorded too. For the second reminder it finds index 1 and
                // gives id 2; 0 means the call has not arrived yet.
                for (qsizetype i = 0; i < g_service->calls.size(); ++i)
                    if (g_service->calls[i].body == text)
                        return uint(i + 1);
                return 0u;
            };
            QVERIFY(QTest::qWaitFor([&] { return callOf() != 0; }, 5000));
            // That something does not happen cannot be waited for, so a premature withdrawal gets
            // 50 ms to arrive. Only this box's own id is looked for, because the first one may
            // rightly be closed by the time the second box is open.
            QTest::qWait(50);
            if (g_service->closed.contains(callOf()))
                g_receivedWhileBoxOpen = false;
        });
        rig.time.advance(10'000);
        QCOMPARE(MessageBox::takeShown(), (QStringList{QStringLiteral("information: первый"),
                                                       QStringLiteral("information: второй")}));
        QVERIFY(g_receivedWhileBoxOpen);
        // Each by the id the service gave it (the count of calls so far), once.
        QTRY_COMPARE(m_service->closed, (QList<uint>{1, 2}));
        // A second withdrawal of the same id would arrive after the list first matched, so it is
        // compared again after a pause.
        QTest::qWait(50);
        QCOMPARE(m_service->closed, (QList<uint>{1, 2}));
    }

    // Id 1 is the one the service gives the test's only notification; 7 is an id it never handed
    // out. The signal is broadcast, so a program also hears of clicks on other programs'
    // notifications and has to tell them apart by id.
    void theDefaultActionRaisesTheWindowOfTheReminder_data() {
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("raised");
        QTest::newRow("the default action of its notification")
            << 1u << QStringLiteral("default") << true;
        QTest::newRow("another action key") << 1u << QStringLiteral("other") << false;
        QTest::newRow("a notification of another program")
            << 7u << QStringLiteral("default") << false;
    }
    void theDefaultActionRaisesTheWindowOfTheReminder() {
        QFETCH(uint, id);
        QFETCH(QString, key);
        QFETCH(bool, raised);
        DesktopNotifier notifier(QStringLiteral("org.tillmark.Tillmark"), *m_clientBus);
        Rig rig(&notifier);
        rig.page.showMinimized();
        QTRY_VERIFY(rig.page.isMinimized());
        rig.add(10, QStringLiteral("Собрать морковь"));
        // Static so that the hook, which captures nothing, can use them. They keep their values
        // from row to row, hence the fresh assignments below.
        static uint s_id;
        static QString s_key;
        static bool s_notMinimized;
        static QWidget* s_window;
        s_id = id;
        s_key = key;
        s_window = &rig.page;
        MessageBox::setWhileOpen([](MessageBox::Kind, const QString&) {
            // The notification's id is known once the service has answered.
            QVERIFY(QTest::qWaitFor([] { return g_service->calls.size() == 1; }, 5000));
            // The recorded call shows only that the service was reached. Its answer with the id
            // still has to travel back, and a click sent before that could not be matched to the
            // reminder.
            QTest::qWait(50);
            Q_EMIT g_service->ActionInvoked(s_id, s_key);
            // Ends as soon as the window comes back. In the rows where it must stay minimized, the
            // full second passes and the result is false.
            s_notMinimized = QTest::qWaitFor([] { return !s_window->isMinimized(); }, 1000);
        });
        rig.time.advance(10'000);
        QCOMPARE(MessageBox::takeShown().size(), 1);
        // First the state seen while the box was still open, then the state after it closed: the
        // window is raised without waiting for the box, and an unrelated signal does not raise it
        // later either.
        QCOMPARE(s_notMinimized, raised);
        QCOMPARE(rig.page.isMinimized(), !raised);
    }

    void aNotificationTheServiceClosedIsNotWithdrawnAgain() {
        DesktopNotifier notifier(QStringLiteral("org.tillmark.Tillmark"), *m_clientBus);
        Rig rig(&notifier);
        rig.add(10, QStringLiteral("первый"));
        MessageBox::setWhileOpen([](MessageBox::Kind, const QString&) {
            QVERIFY(QTest::qWaitFor([] { return g_service->calls.size() == 1; }, 5000));
            // Lets the answer with the id arrive, so that the dismissal concerns a notification
            // the notifier knows.
            QTest::qWait(50);
            // Dismissed by the player on the desktop while the box is open.
            Q_EMIT g_service->NotificationClosed(1, 2);
            QTest::qWait(50);
        });
        rig.time.advance(10'000);
        QCOMPARE(MessageBox::takeShown().size(), 1);
        QTest::qWait(100);
        // An empty list after 100 ms: closing the box sent no CloseNotification for an id the
        // service had already ended.
        QCOMPARE(m_service->closed, QList<uint>());
    }

    void eachOfTwoRemindersGetsANotificationOfItsOwn() {
        DesktopNotifier notifier(QStringLiteral("org.tillmark.Tillmark"), *m_clientBus);
        Rig rig(&notifier);
        rig.add(10, QStringLiteral("первый"));
        rig.add(10, QStringLiteral("второй"));
        rig.time.advance(10'000);
        // No hook waits here, so the calls may still be on their way when advance() returns.
        QTRY_COMPARE(m_service->calls.size(), 2);
        QCOMPARE(m_service->calls[0].body, QStringLiteral("первый"));
        QCOMPARE(m_service->calls[1].body, QStringLiteral("второй"));
        // Zero again for the second call, so it does not take the place of the first.
        QCOMPARE(m_service->calls[1].replacesId, 0u);
        QCOMPARE(MessageBox::takeShown(), (QStringList{QStringLiteral("information: первый"),
                                                       QStringLiteral("information: второй")}));
    }

    void aServiceThatNeverAnswersDoesNotHoldUpTheReminder() {
        m_service->silent = true;
        DesktopNotifier notifier(QStringLiteral("org.tillmark.Tillmark"), *m_clientBus);
        Rig rig(&notifier);
        rig.add(10, QStringLiteral("без ответа"));
        // Measures real time, while the rig's clock is fake and jumps ten seconds at once.
        QElapsedTimer fired;
        fired.start();
        rig.time.advance(10'000);
        // A call that waited for its answer would stand still for the bus's 25-second timeout.
        QVERIFY2(fired.elapsed() < 10'000, "the reminder waited for the notification service");
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("information: без ответа")});
        // The call did go out and was recorded; only its answer is missing.
        QTRY_COMPARE(m_service->calls.size(), 1);
        QVERIFY(rig.rem.mdDzin().isEmpty());
    }

    void withoutAServiceOrABusTheReminderFiresAsBefore_data() {
        QTest::addColumn<bool>("bus");
        QTest::newRow("a bus without a notification service") << true;
        QTest::newRow("no bus at all") << false;
    }
    void withoutAServiceOrABusTheReminderFiresAsBefore() {
        QFETCH(bool, bus);
        // init() has taken the name, so it is released here for both rows.
        serve(false);
        // No socket exists at that path, so Qt hands back a connection object that is not
        // connected, which is what a program without a session bus has.
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/tillmark-test-bus"), QStringLiteral("none"));
        QCOMPARE(none.isConnected(), false);
        DesktopNotifier notifier(QStringLiteral("org.tillmark.Tillmark"),
                                 bus ? *m_clientBus : none);
        Rig rig(&notifier);
        rig.add(10, QStringLiteral("первый"));
        rig.add(20, QStringLiteral("второй"));
        // A failure is reported once until cleared, so one already reported by an earlier test
        // would keep this test's warning from being written.
        clearWarning(WarningKind::Notification);
        StderrCapture captured;
        QElapsedTimer fired;
        fired.start();
        rig.time.advance(10'000);
        QVERIFY(fired.elapsed() < 10'000);
        QCOMPARE(rig.sound.plays, 1);
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("information: первый")});
        // The second reminder, due ten seconds later, is still listed and the edit button stays
        // enabled. After the next advance the list is empty and the button disabled.
        QCOMPARE(rig.rem.mdDzin().rowCount(), 1);
        QVERIFY(rig.page.btEdit()->isEnabled());
        rig.time.advance(10'000);
        QCOMPARE(MessageBox::takeShown(), QStringList{QStringLiteral("information: второй")});
        QVERIFY(rig.rem.mdDzin().isEmpty());
        QVERIFY(!rig.page.btEdit()->isEnabled());
        // Neither reached a service that registers later.
        serve(true);
        QTest::qWait(100);
        QVERIFY(m_service->calls.isEmpty());
        // The journal was told once, not at each reminder.
        const QList<QByteArray> told = programWarnings(captured.text());
        // Two reminders failed to reach the desktop, but one line was written.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(
                     u"tillmark: уведомление о напоминании не отправлено: "_qs.toLocal8Bit()),
                 told[0].constData());
        QDBusConnection::disconnectFromBus(QStringLiteral("none"));
    }

    // A notification that goes through again clears the failure: the next one is told anew.
    void aServiceThatComesBackClearsTheFailure() {
        clearWarning(WarningKind::Notification);
        DesktopNotifier notifier(QStringLiteral("org.tillmark.Tillmark"), *m_clientBus);
        Rig rig(&notifier);
        // Due at 10, 20, 30 and 40 seconds, so each call of `fire` below, which advances ten
        // seconds, fires exactly one.
        for (int i = 1; i <= 4; ++i)
            rig.add(10 * i, QStringLiteral("напоминание %1").arg(i));
        StderrCapture captured;
        // Fires the next reminder with the service present or absent, and returns once the outcome
        // has had time to reach the notifier. The name is touched only when its state has to
        // change, so two calls in a row with the same value are fine.
        const auto fire = [&](bool served) {
            if (m_serviceBus->interface()->isServiceRegistered(kService) != served)
                serve(served);
            const auto before = m_service->calls.size();
            rig.time.advance(10'000);
            // The answer, or the bus's refusal, has come back.
            const QDBusPendingCall sync = m_clientBus->asyncCall(QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
            QTRY_VERIFY(sync.isFinished());
            QTest::qWait(50);
            QCOMPARE(m_service->calls.size(), before + (served ? 1 : 0));
        };
        // The first failure is told, the second is not, the delivered notification clears the
        // state, and the last failure is told again: two warnings for three failures.
        fire(false);
        fire(false);
        fire(true);
        fire(false);
        const QList<QByteArray> told = programWarnings(captured.text());
        QCOMPARE(told.size(), 2);
        QCOMPARE(told[0], told[1]);
        QVERIFY2(told[0].contains("org.freedesktop.Notifications"), told[0].constData());
    }

    void theIconIsThePackagedFileOrElseTheThemeIcon() {
        ProgramDir dir;
        QCOMPARE(DesktopNotifier::iconFor(dir.path()), QStringLiteral("org.tillmark.Tillmark"));
        // A folder of that name is no icon.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("icons/tillmark-256.png")));
        QCOMPARE(DesktopNotifier::iconFor(dir.path()), QStringLiteral("org.tillmark.Tillmark"));

        // The space and the # make the path a test of the URL's encoding: left bare, the # would
        // start a fragment and toLocalFile() would lose everything after it.
        ProgramDir spaced;
        const QString icons = spaced.file(QStringLiteral("my icons #1"));
        writeFile(icons + QStringLiteral("/icons/tillmark-256.png"), QByteArray("png"));
        const QUrl url(DesktopNotifier::iconFor(icons));
        QCOMPARE(url.scheme(), QStringLiteral("file"));
        QCOMPARE(url.toLocalFile(), icons + QStringLiteral("/icons/tillmark-256.png"));
    }

    // Last: the main window connects to the session bus itself, which is the private one here.
    void theMainWindowNotifiesOverTheSessionBus() {
        QCOMPARE(QDBusConnection::sessionBus().interface()->serviceOwner(kService).value(),
                 m_serviceBus->baseService());
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), eightCrops());
        dir.writeLines(QStringLiteral("Prices.old"), {QStringLiteral("5|0|0|0|0|0|0|0|")});
        QVERIFY(QFile::copy(QStringLiteral(TILLMARK_SOURCE_DIR "/assets/Beep.wav"),
                            dir.file(QStringLiteral("Beep.wav"))));
        // The content is no real image; the icon's address is all that is compared.
        writeFile(dir.file(QStringLiteral("icons/tillmark-256.png")), QByteArray("png"));
        Program program(dir.path(), FormatSettings::russian());
        QCOMPARE(program.fmMain.creationError(), QString());
        QVERIFY(showAndWait(program.fmMain, [&] {
            return program.fmMain.startupState() == TfmMain::StartupState::Running;
        }));
        // The program runs on the real clock, so the reminder is set two seconds ahead and the
        // wait below is generous.
        const QDateTime at = QDateTime::currentDateTime().addSecs(2);
        QVERIFY(program.fmMain.reminders().addReminder(
            ReminderInput{at.date(), at.time(), QStringLiteral("Сбор & продажа")}));
        QTRY_COMPARE_WITH_TIMEOUT(m_service->calls.size(), 1, 15000);
        QCOMPARE(m_service->calls[0].body, QStringLiteral("Сбор &amp; продажа"));
        QCOMPARE(m_service->calls[0].summary, QStringLiteral("Грядия"));
        QCOMPARE(
            m_service->calls[0].icon,
            QUrl::fromLocalFile(dir.file(QStringLiteral("icons/tillmark-256.png"))).toString());
        QCOMPARE(MessageBox::takeShown(),
                 QStringList{QStringLiteral("information: Сбор & продажа")});
    }

    void theMissedRemindersNotificationIsWithdrawnWhenTheirBoxCloses() {
        ProgramDir dir;
        dir.writeLines(QStringLiteral("Data.kvt"), eightCrops());
        dir.writeLines(QStringLiteral("Prices.old"), {QStringLiteral("5|0|0|0|0|0|0|0|")});
        // One reminder, its moment on the first line and its text on the second. The moment is
        // long past, so the program finds it missed when it starts.
        dir.writeLines(QStringLiteral("notes/4.zmt"),
                       {QStringLiteral("05.03.2021 9:05:00"), QStringLiteral("полить")});
        QVERIFY(QFile::copy(QStringLiteral(TILLMARK_SOURCE_DIR "/assets/Beep.wav"),
                            dir.file(QStringLiteral("Beep.wav"))));
        static bool s_shownNotWithdrawn;
        // Assigned apart from the declaration, because a static's initialiser runs only the first
        // time.
        s_shownNotWithdrawn = false;
        // Set before the program is created, because the box of missed reminders opens while it
        // starts up.
        MessageBox::setWhileOpen([](MessageBox::Kind, const QString&) {
            // Told of on the desktop while the box is open, and still there.
            QVERIFY(QTest::qWaitFor([] { return g_service->calls.size() == 1; }, 5000));
            // Leaves time for a withdrawal that comes too early to be recorded before the look at
            // the list.
            QTest::qWait(100);
            s_shownNotWithdrawn = g_service->closed.isEmpty();
        });
        Program program(dir.path(), FormatSettings::russian());
        QVERIFY(showAndWait(program.fmMain, [&] {
            return program.fmMain.startupState() == TfmMain::StartupState::Running;
        }));
        MessageBox::setWhileOpen(nullptr);
        const QStringList shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("information: Пропущенные напоминания")),
                 qPrintable(shown[0]));
        QVERIFY(s_shownNotWithdrawn);
        QCOMPARE(m_service->calls[0].body,
                 QStringLiteral("Пока программа была закрыта, пропущено 1 напоминание."));
        // Withdrawn by the id the service gave it, once the box has closed.
        QTRY_COMPARE(m_service->closed, QList<uint>{1});
        // Catches a second withdrawal that would come after the list first matched.
        QTest::qWait(100);
        QCOMPARE(m_service->closed, QList<uint>{1});
    }
};

QTEST_MAIN(TestDesktopNotifier)
#include "tst_desktopnotifier.moc"
