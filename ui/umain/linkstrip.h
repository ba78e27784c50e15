// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's green strip at its foot: the link to the web site about the game with its
// hover look, what the site is, and the program's version, which opens the about box.
#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace tillmark {

class LinkLabel;

class LinkStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;

    explicit LinkStrip(QWidget* parent = nullptr);

    /** The mouse on the link: blue, underlined, the hand pointer. */
    void Label2MouseEnter();
    /** The mouse off the link: its own colour, no underline, the arrow. */
    void Label2MouseLeave();
    /** Opens the web site with the desktop's default handler; a failure is ignored. */
    void Label2Click();

Q_SIGNALS:
    /** The version label was clicked (or pressed from the keyboard). */
    void aboutRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /** The link underlined in the hover colour with a pointing hand, or as it stands. */
    void showHovered(bool hovered);
    void applyColours();
    void placeVersion();

    LinkLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    LinkLabel* m_label1 = nullptr;
    QColor m_linkColour;
    QColor m_linkHoverColour;
    bool m_linkHovered = false;
};

} // namespace tillmark
