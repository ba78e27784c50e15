/*
 * Announces a fired reminder in two independent ways: a D-Bus notification and an attention
 * request on the window. The bus connection is either given at construction or opened by the first
 * reminder and then kept. Without a connection the notification is skipped, but the window still
 * asks for attention.
 */
#include "common/desktopnotifier.h"

#include <QApplication>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

namespace tillmark {

DesktopNotifier::DesktopNotifier(QString icon) : m_icon(std::move(icon)) {}

DesktopNotifier::DesktopNotifier(QString icon, const QDBusConnection& bus)
    : m_icon(std::move(icon)), m_bus(bus) {}

QString DesktopNotifier::iconFor(const QString& programDir) {
    const QFileInfo file(programDir + QStringLiteral("/icons/tillmark-256.png"));
    // A missing file or a directory of that name falls back to the theme icon. Full encoding keeps
    // the URI valid: a space in the path becomes %20.
    if (file.isFile())
        return QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
    return QString::fromUtf16(kDesktopId);
}

QString DesktopNotifier::bodyText(const QString& text) {
    QString body;
    body.reserve(text.size());
    // One pass over the input, so the ampersands of added entities are not escaped again: "2 < 3"
    // becomes "2 &lt; 3".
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

void DesktopNotifier::reminderFired(const QString& text, QWidget* window) {
    if (!m_bus)
        m_bus = QDBusConnection::sessionBus();
    if (m_bus->isConnected()) {
        QDBusMessage notify = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        const QVariantMap hints{
            {QStringLiteral("desktop-entry"), QString::fromUtf16(kDesktopId)},
        };
        // The order and types of these arguments form the method's D-Bus signature; the casts make
        // the id unsigned and the timeout signed, both 32-bit.
        notify << QStringLiteral("Tillmark") // app_name
               << quint32(0)                 // replaces_id: a new notification each time
               << m_icon << QString::fromUtf16(kSummary) << bodyText(text)
               << QStringList()        // actions
               << hints << qint32(-1); // expire_timeout: as the server likes
        // The answer (the notification's id, or an error when nobody serves the name) is of
        // no use, so nothing waits for it.
        m_bus->send(notify);
    }
    // The window passed in may be a child widget, so the request goes to its top-level window.
    if (window)
        QApplication::alert(window->window());
}

} // namespace tillmark
