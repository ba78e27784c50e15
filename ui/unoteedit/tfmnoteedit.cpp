// SPDX-License-Identifier: GPL-3.0-or-later
#include "unoteedit/tfmnoteedit.h"

#include "common/messagebox.h"
#include "common/placement.h"
#include "common/pngpictures.h"
#include "common/uifonts.h"

#include <QDateEdit>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <limits>

namespace tillmark {

namespace {

constexpr int kButtonIconSize = 18;
constexpr int kPickerWidth = 81;
constexpr int kPickerHeight = 21;

/** A picker on which Tab goes on to the next control, as on the classic date-time picker,
 *  instead of stepping through the picker's own sections (the arrow keys do that). */
template <typename Edit> class Picker final : public Edit {
public:
    explicit Picker(QWidget* parent) : Edit(parent) {}

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

TfmNoteEdit::TfmNoteEdit(const FormatSettings& fs, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmNoteEdit"));
    setWindowTitle(QStringLiteral("fmNoteEdit"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    setFont(msSansSerif(11));

    m_dtTime = new Picker<QTimeEdit>(this);
    m_dtTime->setObjectName(QStringLiteral("dtTime"));
    m_dtTime->setAccessibleName(QStringLiteral("Время напоминания"));
    m_dtTime->setDisplayFormat(fs.longTimeFormat);

    m_dtDate = new Picker<QDateEdit>(this);
    m_dtDate->setObjectName(QStringLiteral("dtDate"));
    m_dtDate->setAccessibleName(QStringLiteral("Дата напоминания"));
    m_dtDate->setDisplayFormat(fs.shortDateFormat);
    m_dtDate->setCalendarPopup(true);
    // A picker grows to show its whole text, and the date picker moves along with the time
    // picker. Measured once the dialog has its style and font.
    ensurePolished();
    m_dtTime->resize(kPickerWidth, kPickerHeight);
    m_dtDate->resize(kPickerWidth, kPickerHeight);
    const int timeWidth = pickerWidth(m_dtTime, kPickerWidth);
    m_dtTime->setGeometry(8, 8, timeWidth, kPickerHeight);
    m_dtDate->setGeometry(88 + timeWidth - kPickerWidth, 8, pickerWidth(m_dtDate, kPickerWidth),
                          kPickerHeight);

    m_label1 = placedLabel(this, QStringLiteral("Label1"), QStringLiteral("&Текст заметки:"), 8, 40,
                           msSansSerif(11, true));

    m_edNote = new QLineEdit(this);
    m_edNote->setObjectName(QStringLiteral("edNote"));
    m_edNote->setAccessibleName(QStringLiteral("Текст заметки"));
    // The field takes any length; the reminder table keeps what fits.
    m_edNote->setMaxLength(std::numeric_limits<int>::max());
    m_edNote->setGeometry(8, 56, 601, 21);
    m_label1->setBuddy(m_edNote);
    m_label1->adjustSize(); // sized without the "&" that the buddy turns into an underline

    const QFont buttonFont = msSansSerif(16, true);
    m_ok =
        new QPushButton(pngIcon(QStringLiteral(":/buttons/ok.png")), QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn2"));
    m_ok->setAccessibleName(QStringLiteral("ОК")); // the caption's word, spoken in Russian
    m_ok->setFont(buttonFont);
    m_ok->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    m_ok->setGeometry(184, 86, 113, 35);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_cancel = new QPushButton(pngIcon(QStringLiteral(":/buttons/cancel.png")),
                               QStringLiteral("&Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    m_cancel->setFont(buttonFont);
    m_cancel->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    m_cancel->setGeometry(312, 86, 113, 35);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(m_dtTime, m_dtDate);
    setTabOrder(m_dtDate, m_edNote);
    setTabOrder(m_edNote, m_ok);
    setTabOrder(m_ok, m_cancel);
    m_dtTime->setFocus();
}

TfmNoteEdit::~TfmNoteEdit() = default;

QDate TfmNoteEdit::date() const {
    return m_dtDate->date();
}

void TfmNoteEdit::setDate(const QDate& date) {
    m_dtDate->setDate(date);
}

QTime TfmNoteEdit::time() const {
    return m_dtTime->time();
}

void TfmNoteEdit::setTime(const QTime& time) {
    m_dtTime->setTime(time);
}

QString TfmNoteEdit::text() const {
    return m_edNote->text();
}

void TfmNoteEdit::setText(const QString& text) {
    m_edNote->setText(text);
}

void TfmNoteEdit::preset(const ReminderDialogValues& values) {
    setWindowTitle(values.caption);
    setDate(values.date);
    setTime(values.time);
    setText(values.text);
    m_isAhead = values.isAhead;
}

void TfmNoteEdit::accept() {
    if (m_isAhead && !m_isAhead(date(), time())) {
        // A moment that has passed would add nothing; the player fixes it or cancels.
        MessageBox::information(QString::fromUtf16(kMomentPassed), this);
        m_dtTime->setFocus();
        return;
    }
    QDialog::accept();
}

ReminderInput TfmNoteEdit::input() const {
    return ReminderInput{date(), time(), text()};
}

void TfmNoteEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the desktop, not on the main window.
    centreOnScreen(this);
}

} // namespace tillmark
