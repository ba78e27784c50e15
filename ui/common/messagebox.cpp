#include "common/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace tillmark {

namespace {

bool g_autoAnswer = false;
QStringList g_shown;
MessageBox::WhileOpen g_whileOpen = nullptr;

} // namespace

void MessageBox::show(Kind kind, const QString& text, QWidget* parent) {
    if (g_autoAnswer) {
        g_shown.append(
            (kind == Kind::Error ? QStringLiteral("error: ") : QStringLiteral("information: ")) +
            text);
        if (g_whileOpen)
            g_whileOpen(kind, text);
        return;
    }
    QMessageBox box(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information,
                    QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    // Reminder texts, file names and the platform's messages are never markup.
    box.setTextFormat(Qt::PlainText);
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
