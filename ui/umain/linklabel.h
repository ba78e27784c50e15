// SPDX-License-Identifier: GPL-3.0-or-later
// The link strip's link: a label that reports the mouse entering, leaving and clicking it, takes
// the keyboard focus, opens on Enter or Space, and is a link to assistive technology.
#pragma once

#include <QLabel>

namespace tillmark {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);

    /** Opens the link as a click does (the keyboard's and a screen reader's press). */
    void activate() { Q_EMIT clicked(); }

Q_SIGNALS:
    void mouseEntered();
    void mouseLeft();
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace tillmark
