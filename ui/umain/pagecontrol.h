// SPDX-License-Identifier: GPL-3.0-or-later
// PageControl1: the main window's page control. A tab widget whose tab list a screen reader hears
// by its own name ("Страницы"), not by the caption of the page that happens to be shown.
#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace tillmark {

/** The tab list of the page control; its accessible interface names the list by the bar's
 *  accessible name and keeps one item per tab and the scroll buttons. */
class PageTabBar final : public QTabBar {
    Q_OBJECT
public:
    explicit PageTabBar(QWidget* parent = nullptr);
};

class PageControl final : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);
};

} // namespace tillmark
