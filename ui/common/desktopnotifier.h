// SPDX-License-Identifier: GPL-3.0-or-later
// Tells the desktop that a reminder has fired: a notification through the session bus's
// notification service (org.freedesktop.Notifications) and an attention request on the window,
// so that a reminder is seen when the window is minimised or behind others.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QDBusPendingCallWatcher;
class QWidget;

namespace tillmark {

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    /** The desktop id of the program: its menu entry, icon and AppStream names. */
    static constexpr char16_t kDesktopId[] = u"org.tillmark.Tillmark";
    /** Every notification's title. */
    static constexpr char16_t kSummary[] = u"Грядия";
    /** The caption of the notification's default action, which raises the window. */
    static constexpr char16_t kShowAction[] = u"Показать";

    /** Notifies over the session bus, which is connected at the first notification. */
    explicit DesktopNotifier(QString icon, QObject* parent = nullptr);
    /** A seam for tests: notifies over bus (the tests' private session bus). */
    DesktopNotifier(QString icon, const QDBusConnection& bus, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    /** The notification's icon for a program in programDir: the icon file the package carries
     *  there (a file URI), or else the icon of that name in the desktop's icon theme. */
    static QString iconFor(const QString& programDir);
    /** text as a notification body: servers that read markup in bodies would render or swallow
     *  "&", "<" and ">", so those become entities; all else stays as typed. */
    static QString bodyText(const QString& text);

    /** Sends the notification for a fired reminder's text, with the default action "Показать"
     *  that raises `window`, and asks for attention on window (none when null). Never waits for
     *  the bus: without a bus or a notification service nothing is shown and nothing else
     *  changes. Returns what names the notification for withdraw(); 0 when none was sent. */
    quint64 reminderFired(const QString& text, QWidget* window);
    /** Withdraws a notification that reminderFired sent (its reminder has been seen), as soon
     *  as the service has told its id. 0 and notifications already gone are ignored. */
    void withdraw(quint64 notification);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Sent {
        uint id = 0; ///< the service's id; 0 until its answer came
        bool withdrawn = false;
        QPointer<QWidget> window;
    };

    bool connectBus();
    void onNotifyAnswered(quint64 notification, QDBusPendingCallWatcher* watcher);
    void closeNotification(uint id);
    /** The notification the service knows by `id`; 0 when it is none of this notifier's. */
    quint64 notificationOfId(uint id) const;

    QString m_icon;
    std::optional<QDBusConnection> m_bus;
    bool m_listening = false;
    quint64 m_lastNotification = 0;
    QHash<quint64, Sent> m_sent;
    QHash<uint, quint64> m_byId; ///< the service's ids of the notifications in m_sent
};

} // namespace tillmark
