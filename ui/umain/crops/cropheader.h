// SPDX-License-Identifier: GPL-3.0-or-later
// The crop grid's title row: titles act as push buttons (left click), a column is moved by
// dragging its title with the right mouse button, borders resize.
#pragma once

#include <QHeaderView>
#include <functional>

namespace tillmark {

class CropHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit CropHeader(QWidget* parent = nullptr);

    /** Asked before a left press is taken as a title press; false swallows the press (an edit
     *  that cannot be posted stays open). */
    void setPressAllowed(std::function<bool()> allowed) { m_pressAllowed = std::move(allowed); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int dropPosition(int x) const;

    std::function<bool()> m_pressAllowed;
    int m_dragLogical = -1;
    int m_dropPosition = -1;
};

} // namespace tillmark
