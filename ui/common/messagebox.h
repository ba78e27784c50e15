// SPDX-License-Identifier: GPL-3.0-or-later
// The program's modal boxes (error, information), with a seam that lets tests answer them.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QPixmap;
class QWidget;

namespace tillmark {

/** Modal boxes with one OK button, and the box of a close whose save failed. Their texts are
 *  always shown as plain text: they quote file contents and typed texts, which must never turn
 *  into links or pictures. In tests, setAutoAnswer(true) makes them return at once without
 *  showing anything, recording their texts instead. */
class MessageBox {
public:
    enum class Kind { Error, Information };

    /** Room a title bar takes beside its caption: icon, buttons and padding. */
    static constexpr int kTitleBarReserve = 140;

    /** How the box of a failed close was answered. */
    enum class CloseChoice {
        Retry,     ///< "Повторить": run the save again (the default button)
        Rescue,    ///< write the rescue copy and quit
        Cancel,    ///< "Отмена", Escape or the close button: the close is abandoned
        Stop,      ///< a stop signal came while the box was open (see answerFailedClose)
        Unanswered ///< auto-answer without a queued choice: the window stays
    };

    /** Shows a modal box (a nested event loop runs until OK), captioned with the application's
     *  name and at least captionWidth() wide. */
    static void show(Kind kind, const QString& text, QWidget* parent = nullptr);
    static void error(const QString& text, QWidget* parent = nullptr) {
        show(Kind::Error, text, parent);
    }
    static void information(const QString& text, QWidget* parent = nullptr) {
        show(Kind::Information, text, parent);
    }

    /** An information box captioned `caption` with `text` above a read-only list of `lines`
     *  (plain text, scrolling when long) and one OK button. Under auto-answer it is recorded
     *  as "information: " followed by the caption, the text and the lines, one a line. */
    static void informationList(const QString& caption, const QString& text,
                                const QStringList& lines, QWidget* parent = nullptr);
    /** An information box with `icon` in place of the information sign (the about box shows
     *  the program's icon); recorded as "information: " under auto-answer. */
    static void information(const QString& text, const QPixmap& icon, QWidget* parent);

    /** The width a box needs for its caption to show whole in its title bar. */
    static int captionWidth(const QString& caption);
    /** The error box of a failed close: the error, where the rescue copy would go, and three
     *  buttons, "Повторить" (the default), "Сохранить копию и выйти" and "Отмена" (also
     *  Escape and the box's close button), which abandons the close. */
    static CloseChoice failedClose(const QString& error, const QString& rescueFolder,
                                   QWidget* parent = nullptr);
    /** Ends the open failed-close box with this choice; false when none is open. Under
     *  auto-answer (from inside the box's WhileOpen hook) the box returns this choice. */
    static bool answerFailedClose(CloseChoice choice);
    /** A seam for tests: the answers the next failed-close boxes get under auto-answer, in order.
     */
    static void setCloseChoices(const QList<CloseChoice>& choices);

    /** A seam for tests: answer every box at once and record it. */
    static void setAutoAnswer(bool on);
    /** A seam for tests: texts of the boxes shown since the last take, oldest first, each prefixed
     * by its kind
     *  ("error: ", "information: "; a failed-close box counts as "error: "). */
    static QStringList takeShown();

    /** A seam for tests: a function run while a box is "open" under auto-answer (to simulate events
     * that happen inside the nested loop). */
    using WhileOpen = void (*)(Kind, const QString&);
    static void setWhileOpen(WhileOpen hook);
};

} // namespace tillmark
