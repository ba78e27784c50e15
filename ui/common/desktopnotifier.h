// Tells the desktop that a reminder has fired: a notification through the session bus's
// notification service (org.freedesktop.Notifications) and an attention request on the window,
// so that a reminder is seen when the window is minimised or behind others.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>

class QWidget;

namespace tillmark {

class DesktopNotifier {
public:
    /** The desktop id of the program: its menu entry, icon and AppStream names. */
    static constexpr char16_t kDesktopId[] = u"org.tillmark.Tillmark";
    /** Every notification's title. */
    static constexpr char16_t kSummary[] = u"Грядия";

    /** Notifies over the session bus, which is connected at the first notification. */
    explicit DesktopNotifier(QString icon);
    /** Notifies over bus. */
    DesktopNotifier(QString icon, const QDBusConnection& bus);

    /** The notification's icon for a program in programDir: the icon file the package carries
     *  there (a file URI), or else the icon of that name in the desktop's icon theme. */
    static QString iconFor(const QString& programDir);
    /** text as a notification body: servers that read markup in bodies would render or swallow
     *  "&", "<" and ">", so those become entities; all else stays as typed. */
    static QString bodyText(const QString& text);

    /** Sends the notification for a fired reminder's text and asks for attention on window
     *  (none when null). Never waits for the bus: without a bus or a notification service
     *  nothing is shown and nothing else changes. */
    void reminderFired(const QString& text, QWidget* window);

private:
    QString m_icon;
    std::optional<QDBusConnection> m_bus;
};

} // namespace tillmark
