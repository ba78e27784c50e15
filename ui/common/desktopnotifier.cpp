// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/desktopnotifier.h"

#include "common/diagnostics.h"

#include <QApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

namespace tillmark {

namespace {

// Sends reminders as desktop notifications without waiting for the bus, and raises the window when
// one is clicked. Each notification has two numbers: a local one, which reminderFired() returns at
// once and withdraw() takes, and the service's id, known only once onNotifyAnswered() has run.
// m_sent keeps the state by local number, and m_byId leads from the service's id back to it, so
// that the service's signals find their entry. An entry goes when the notification is withdrawn,
// closed or refused.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The key of the action that a click on the notification itself invokes.
const QString kDefaultAction = QStringLiteral("default");

} // namespace

DesktopNotifier::DesktopNotifier(QString icon, QObject* parent)
    : QObject(parent), m_icon(std::move(icon)) {}

DesktopNotifier::DesktopNotifier(QString icon, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_icon(std::move(icon)), m_bus(bus) {}

DesktopNotifier::~DesktopNotifier() = default;

QString DesktopNotifier::iconFor(const QString& programDir) {
    const QFileInfo file(programDir + QStringLiteral("/icons/tillmark-256.png"));
    if (file.isFile())
        return QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
    return QString::fromUtf16(kDesktopId);
}

QString DesktopNotifier::bodyText(const QString& text) {
    QString body;
    body.reserve(text.size());
    // Each character is looked at once, so the "&" of an entity just written isn't escaped again.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            body += QStringLiteral("&amp;");
            break;
        case '<':
            body += QStringLiteral("&lt;");
            break;
        case '>':
            body += QStringLiteral("&gt;");
            break;
        default:
            body += c;
        }
    }
    return body;
}

bool DesktopNotifier::connectBus() {
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    // m_bus stays set when the connection failed, so reminderFired() can read its last error.
    if (!m_bus->isConnected())
        return false;
    if (!m_listening) {
        // The service's signals name its notifications by id, whichever program sent them.
        m_bus->connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                       SLOT(onActionInvoked(uint, QString)));
        // SLOT() names its slot by text: after a change of the signature this still compiles, and
        // the connection fails at run time.
        m_bus->connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                       SLOT(onNotificationClosed(uint, uint)));
        m_listening = true;
    }
    return true;
}

quint64 DesktopNotifier::reminderFired(const QString& text, QWidget* window) {
    quint64 notification = 0;
    if (!connectBus()) {
        const QString reason = m_bus->lastError().message();
        warnOnce(
            WarningKind::Notification,
            QStringLiteral("уведомление о напоминании не отправлено: нет сеансовой шины D-Bus") +
                (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + u')'));
    } else {
        QDBusMessage notify =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
        const QVariantMap hints{
            {QStringLiteral("desktop-entry"), QString::fromUtf16(kDesktopId)},
        };
        // The argument types make up the call's D-Bus signature, so the casts matter: Notify takes
        // an unsigned replaces_id and a signed expire_timeout.
        notify << QStringLiteral("Tillmark") // app_name
               << quint32(0)                 // replaces_id: a new notification each time
               << m_icon << QString::fromUtf16(kSummary) << bodyText(text)
               << QStringList{kDefaultAction, QString::fromUtf16(kShowAction)} // actions
               << hints << qint32(-1); // expire_timeout: as the server likes
        // Counting starts at 1, which leaves 0 free to mean that nothing was sent.
        notification = ++m_lastNotification;
        // Entered before the call goes out, so that the answer finds its entry. The QPointer turns
        // null if the window is destroyed while the notification is still up.
        m_sent.insert(notification, Sent{0, false, window ? window->window() : nullptr});
        // The answer carries the id that withdrawing and the action need; nothing waits for it.
        auto* watcher = new QDBusPendingCallWatcher(m_bus->asyncCall(notify), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, notification](QDBusPendingCallWatcher* w) {
                    onNotifyAnswered(notification, w);
                });
    }
    // Attention is asked for even when there is no bus.
    if (window)
        QApplication::alert(window->window());
    // A number other than 0 means only that the call was handed to the bus; if the service refuses
    // it later, the entry is dropped and withdraw() ignores the number.
    return notification;
}

void DesktopNotifier::onNotifyAnswered(quint64 notification, QDBusPendingCallWatcher* watcher) {
    // The watcher is still emitting its finished signal, so it can't be deleted on the spot.
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    const auto sent = m_sent.find(notification);
    if (sent == m_sent.end())
        return;
    // An id of 0 counts as a failure, because Sent uses 0 for "not answered yet".
    if (reply.isError() || reply.value() == 0) {
        m_sent.erase(sent);
        warnOnce(WarningKind::Notification,
                 QStringLiteral("уведомление о напоминании не отправлено: ") +
                     (reply.isError() ? reply.error().message()
                                      : QStringLiteral("служба уведомлений не дала ему номера")));
        return;
    }
    clearWarning(WarningKind::Notification);
    sent->id = reply.value();
    // withdraw() came before the answer: the notification is closed now and never enters m_byId,
    // so a click on it finds nothing.
    if (sent->withdrawn) {
        closeNotification(sent->id);
        m_sent.erase(sent);
    } else {
        m_byId.insert(sent->id, notification);
    }
}

void DesktopNotifier::withdraw(quint64 notification) {
    const auto sent = m_sent.find(notification);
    if (sent == m_sent.end())
        return;
    if (sent->id == 0) {
        // Closed once the service has said which one it is.
        sent->withdrawn = true;
        return;
    }
    closeNotification(sent->id);
    // Both entries go now, so the NotificationClosed signal that follows the closing finds nothing
    // left to do.
    m_byId.remove(sent->id);
    m_sent.erase(sent);
}

void DesktopNotifier::closeNotification(uint id) {
    if (!m_bus || !m_bus->isConnected())
        return;
    QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                        QStringLiteral("CloseNotification"));
    close << id;
    // send() waits for no answer, so a refusal to close goes unnoticed.
    m_bus->send(close);
}

quint64 DesktopNotifier::notificationOfId(uint id) const {
    // An unknown id gives 0, which no notification has as its number.
    return m_byId.value(id);
}

void DesktopNotifier::onActionInvoked(uint id, const QString& actionKey) {
    const quint64 notification = notificationOfId(id);
    if (notification == 0 || actionKey != kDefaultAction)
        return;
    QWidget* window = m_sent.value(notification).window;
    // Null when the reminder was sent without a window or the window is gone.
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
    // The reminder's box stands over the window and is what the player came for.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

// The reason is ignored: expiry and dismissal by the user both end the entry.
void DesktopNotifier::onNotificationClosed(uint id, uint) {
    if (const quint64 notification = notificationOfId(id)) {
        m_sent.remove(notification);
        m_byId.remove(id);
    }
}

} // namespace tillmark
