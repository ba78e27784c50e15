// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <optional>
#include <utility>

namespace tillmark {

namespace {

// Runs the program's modal boxes or, under auto-answer, records their texts instead. showBox(),
// failedClose() and informationList() each test g_autoAnswer first; when it is set they append to
// g_shown, run the g_whileOpen hook and return without a window. A failed-close box can also be
// answered from outside: answerFailedClose() leaves its choice in g_forcedChoice and ends the box,
// and failedClose() takes that choice ahead of a clicked button or a queued answer. The state is
// file-wide, so settings and queued choices carry over from one box to the next.
bool g_autoAnswer = false;
QStringList g_shown;
MessageBox::WhileOpen g_whileOpen = nullptr;
QList<MessageBox::CloseChoice> g_closeChoices;
// The open failed-close box, and how a stop signal answered it.
QPointer<QMessageBox> g_closeBox;
std::optional<MessageBox::CloseChoice> g_forcedChoice;

// The dialog result of a box ended from outside; the choice itself is in g_forcedChoice.
constexpr int kAnsweredFromOutside = 1;

} // namespace

int MessageBox::captionWidth(const QString& caption) {
    // Title bars draw in a bold face of about the application's size; the rest is the window
    // manager's icon, buttons and padding.
    QFont font = QApplication::font();
    font.setBold(true);
    // A caption 60 pixels wide in bold asks for 60 + 140 = 200.
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarReserve;
}

namespace {

// Declared ahead because show() and information() call it before its definition.
void showBox(MessageBox::Kind kind, const QString& text, const QPixmap* icon, QWidget* parent);

} // namespace

void MessageBox::show(Kind kind, const QString& text, QWidget* parent) {
    showBox(kind, text, nullptr, parent);
}

void MessageBox::information(const QString& text, const QPixmap& icon, QWidget* parent) {
    showBox(Kind::Information, text, &icon, parent);
}

namespace {

void showBox(MessageBox::Kind kind, const QString& text, const QPixmap* icon, QWidget* parent) {
    using Kind = MessageBox::Kind;
    if (g_autoAnswer) {
        g_shown.append(
            (kind == Kind::Error ? QStringLiteral("error: ") : QStringLiteral("information: ")) +
            text);
        // The hook runs after the text is recorded, so takeShown() called inside it includes this
        // box.
        if (g_whileOpen)
            g_whileOpen(kind, text);
        return;
    }
    const QString caption = QApplication::applicationName();
    QMessageBox box(kind == Kind::Error ? QMessageBox::Critical : QMessageBox::Information, caption,
                    text, QMessageBox::Ok, parent);
    // Reminder texts, file names and the platform's messages are never markup.
    box.setTextFormat(Qt::PlainText);
    // A null pixmap would take the information sign away and put nothing in its place.
    if (icon && !icon->isNull())
        box.setIconPixmap(*icon);
    // A short text makes a narrow box, and the window manager then cuts the caption short; the
    // box is made wide enough for the caption beside the title bar's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = MessageBox::captionWidth(caption);
        // The spacer has no height and a row of its own across all columns, so it only sets a
        // least width. QMessageBox sizes itself from its layout, which is why the width is set
        // there and not on the box.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

} // namespace

MessageBox::CloseChoice MessageBox::failedClose(const QString& error, const QString& rescueFolder,
                                                QWidget* parent) {
    // arg() applies to the literal alone, before the error is put in front, so a "%1" inside the
    // error text stays as it is.
    const QString text =
        error + QStringLiteral("\n\nДанные не сохранены. Можно повторить попытку или сохранить "
                               "копию цен, настроек, заметок и блокнота в папку\n%1\n"
                               "и закрыть программу.")
                    .arg(rescueFolder);
    // A choice left over from an earlier call must not answer this box.
    g_forcedChoice.reset();
    if (g_autoAnswer) {
        g_shown.append(QStringLiteral("error: ") + text);
        if (g_whileOpen)
            g_whileOpen(Kind::Error, text);
        // A choice the hook forced wins, and the queued ones stay for later boxes.
        if (g_forcedChoice)
            return *std::exchange(g_forcedChoice, std::nullopt);
        // With Retry and Cancel queued, the first box returns Retry, the second Cancel and the
        // third Unanswered.
        return g_closeChoices.isEmpty() ? CloseChoice::Unanswered : g_closeChoices.takeFirst();
    }
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text,
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* retry = box.addButton(QStringLiteral("Повторить"), QMessageBox::AcceptRole);
    QPushButton* rescue =
        box.addButton(QStringLiteral("Сохранить копию и выйти"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(retry);
    // Escape and the close button take the way out that writes nothing and ends nothing.
    box.setEscapeButton(cancel);
    // Set only around exec(), so answerFailedClose() finds a box just while one is open.
    g_closeBox = &box;
    box.exec();
    g_closeBox = nullptr;
    // Must come before the button checks: a box ended from outside has no clicked button and would
    // pass for Cancel.
    if (g_forcedChoice)
        return *std::exchange(g_forcedChoice, std::nullopt);
    if (box.clickedButton() == retry)
        return CloseChoice::Retry;
    if (box.clickedButton() == rescue)
        return CloseChoice::Rescue;
    return CloseChoice::Cancel;
}

bool MessageBox::answerFailedClose(CloseChoice choice) {
    // No box exists to end here, so the choice is only stored. One stored outside the hook is
    // dropped by the reset when the next failedClose() starts.
    if (g_autoAnswer) {
        g_forcedChoice = choice;
        return true;
    }
    if (!g_closeBox)
        return false;
    g_forcedChoice = choice;
    // This ends the nested loop; failedClose() goes on, and reads the choice, once control has
    // returned to its exec().
    g_closeBox->done(kAnsweredFromOutside);
    return true;
}

void MessageBox::setCloseChoices(const QList<CloseChoice>& choices) {
    g_closeChoices = choices;
}

void MessageBox::setAutoAnswer(bool on) {
    g_autoAnswer = on;
}

QStringList MessageBox::takeShown() {
    QStringList shown;
    // The swap hands the texts over and leaves g_shown empty for the next take.
    shown.swap(g_shown);
    return shown;
}

void MessageBox::informationList(const QString& caption, const QString& text,
                                 const QStringList& lines, QWidget* parent) {
    if (g_autoAnswer) {
        g_shown.append(QStringLiteral("information: ") +
                       (QStringList{caption, text} + lines).join(QLatin1Char('\n')));
        // The hook gets the text alone, without the caption and the lines recorded above.
        if (g_whileOpen)
            g_whileOpen(Kind::Information, text);
        return;
    }
    // The box is on the stack and owns the widgets made below, which go with it.
    QDialog box(parent);
    box.setWindowTitle(caption);
    auto* icon = new QLabel(&box);
    const int iconSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(box.style()
                        ->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, &box)
                        .pixmap(iconSize));
    auto* label = new QLabel(text, &box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto* list = new QPlainTextEdit(&box);
    list->setReadOnly(true);
    list->setPlainText(lines.join(QLatin1Char('\n')));
    list->setAccessibleName(caption);
    // Room for a dozen lines; more scroll.
    const QFontMetrics metrics(list->font());
    // Two lines get the height of 3, eight get 8, and forty get 12 and scroll.
    const int shownLines = std::clamp(static_cast<int>(lines.size()), 3, 12);
    // The frame and the document margin count twice, for top and bottom; without them the last
    // line would be cut.
    list->setMinimumSize(std::max(captionWidth(caption), metrics.averageCharWidth() * 60),
                         metrics.lineSpacing() * shownLines + 2 * list->frameWidth() +
                             static_cast<int>(2 * list->document()->documentMargin()));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* grid = new QGridLayout(&box);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(label, 0, 1);
    grid->addWidget(list, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // With the focus on the button, Enter or Space closes the box at once instead of going to the
    // list.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    box.exec();
}

void MessageBox::setWhileOpen(WhileOpen hook) {
    // A null hook turns the call off, as each box tests it first.
    g_whileOpen = hook;
}

} // namespace tillmark
