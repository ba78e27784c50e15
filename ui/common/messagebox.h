// The program's modal boxes (error, information), with a seam that lets tests answer them.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tillmark {

/** Modal boxes with one OK button. In tests, setAutoAnswer(true) makes them return at once
 *  without showing anything, recording their texts instead. */
class MessageBox {
public:
    enum class Kind { Error, Information };

    /** Room a title bar takes beside its caption: icon, buttons and padding. */
    static constexpr int kTitleBarReserve = 140;

    /** Shows a modal box (a nested event loop runs until OK), captioned with the application's
     *  name and at least captionWidth() wide. */
    static void show(Kind kind, const QString& text, QWidget* parent = nullptr);
    static void error(const QString& text, QWidget* parent = nullptr) {
        show(Kind::Error, text, parent);
    }
    static void information(const QString& text, QWidget* parent = nullptr) {
        show(Kind::Information, text, parent);
    }

    /** The width a box needs for its caption to show whole in its title bar. */
    static int captionWidth(const QString& caption);

    /** Test seam: answer every box at once and record it. */
    static void setAutoAnswer(bool on);
    /** Texts of the boxes shown since the last take, oldest first, each prefixed by its kind
     *  ("error: ", "information: "). */
    static QStringList takeShown();

    /** Test seam: a function run while a box is "open" under auto-answer (to simulate events that
     *  happen inside the nested loop). */
    using WhileOpen = void (*)(Kind, const QString&);
    static void setWhileOpen(WhileOpen hook);
};

} // namespace tillmark
