#include "common/messagebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

namespace tillmark {

namespace {

bool g_autoAnswer = false;
QStringList g_shown;
MessageBox::WhileOpen g_whileOpen = nullptr;

} // namespace

int MessageBox::captionWidth(const QString& caption) {
    // Title bars draw in a bold face of about the application's size; the rest is the window
    // manager's icon, buttons and padding.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarReserve;
}

void MessageBox::show(Kind kind, const QString& text, QWidget* parent) {
    if (g_autoAnswer) {
        g_shown.append(
            (kind == Kind::Error ? QStringLiteral("error: ") : QStringLiteral("information: ")) +
            text);
        if (g_whileOpen)
            g_whileOpen(kind, text);
        return;
    }
    const QString caption = QApplication::applicationName();
    QMessageBox box(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information, caption,
                    text, QMessageBox::Ok, parent);
    // Reminder texts, file names and the platform's messages are never markup.
    box.setTextFormat(Qt::PlainText);
    // A short text makes a narrow box, and the window manager then cuts the caption short; the
    // box is made wide enough for the caption beside the title bar's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = captionWidth(caption);
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

void MessageBox::setAutoAnswer(bool on) {
    g_autoAnswer = on;
}

QStringList MessageBox::takeShown() {
    QStringList shown;
    shown.swap(g_shown);
    return shown;
}

void MessageBox::setWhileOpen(WhileOpen hook) {
    g_whileOpen = hook;
}

} // namespace tillmark
