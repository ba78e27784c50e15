// SPDX-License-Identifier: GPL-3.0-or-later
// TfmNoteEdit: the reminder dialog. Collects a due moment (date and time of day) and a text and
// hands them back through getters; the caller presets it and applies what it returns.
#pragma once

#include "base/formatsettings.h"
#include "reminders/reminders.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace tillmark {

/** One modal dialog, created once and reused for every add and edit; it keeps the values of its
 *  last use until they are set again. OK (also Enter in the text field) accepts, Отмена,
 *  Escape and the close box reject. */
class TfmNoteEdit final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 624;
    static constexpr int kHeight = 156;

    /** fs: the short date form of the date picker and the long time form of the time picker. */
    explicit TfmNoteEdit(const FormatSettings& fs, QWidget* parent = nullptr);
    ~TfmNoteEdit() override;

    /** The date picker's date. */
    QDate date() const;
    void setDate(const QDate& date);
    /** The time picker's time of day, as the picker holds it (milliseconds included). */
    QTime time() const;
    void setTime(const QTime& time);
    /** The text field's text, without any length limit. */
    QString text() const;
    void setText(const QString& text);

    /** Sets caption, pickers and text at once, and the check of OK: while values.isAhead
     *  refuses the moment, OK says "Время напоминания уже прошло" and the dialog stays open
     *  with everything typed. */
    void preset(const ReminderDialogValues& values);
    /** The date, the time of day and the text, as the dialog returned them. */
    ReminderInput input() const;

    /** The dialog's widgets: seams for tests, which fill it in through them. */
    QTimeEdit* dtTime() const { return m_dtTime; }
    QDateEdit* dtDate() const { return m_dtDate; }
    QLineEdit* edNote() const { return m_edNote; }
    /** OK, the default button. */
    QPushButton* BitBtn2() const { return m_ok; }
    /** Отмена. */
    QPushButton* BitBtn1() const { return m_cancel; }

    /** The message of an OK refused because the moment is not ahead. */
    static constexpr char16_t kMomentPassed[] = u"Время напоминания уже прошло";

    /** OK: refused while the moment is not ahead (see preset). */
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTimeEdit* m_dtTime = nullptr;
    QDateEdit* m_dtDate = nullptr;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_edNote = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::function<bool(const QDate&, const QTime&)> m_isAhead;
};

} // namespace tillmark
