// SPDX-License-Identifier: GPL-3.0-or-later
// The order page as the start-up load leaves it, for the order page's tests: a crop table filled
// from a small catalogue, a page made on it and started up, shown as a window of its own (or the
// program's window on that page), and the steps the tests price and paste orders with. Header-only,
// as the support library links no widgets.
#pragma once

#include "cataloguelines.h"
#include "common/messagebox.h"
#include "crops/croptable.h"
#include "ordergrid.h"
#include "uitestsupport.h"
#include "umain/orders/currencyedit.h"
#include "umain/orders/orderpage.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <memory>
#include <utility>

namespace tillmark::test {

/** Base of an order page test class, which calls openPage() from its init() and closePage()
 *  from its cleanup(). */
class OrderPageFixture {
protected:
    /** How long openPage() waits for the shown page: until it is exposed, or until it is the
     *  active window (a real X clipboard answers a paste into the active window only). */
    enum class WaitFor { Exposed, Active };

    explicit OrderPageFixture(QStringList catalogue = eightCrops())
        : m_catalogue(std::move(catalogue)) {}

    /** A crop table filled from the catalogue's lines row by row, with every level in view and
     *  the cursor on the first row. */
    static void loadCatalogue(CropTable& table, const QStringList& catalogue) {
        table.setLevelLimit(10);
        for (const QString& line : catalogue)
            loadCatalogueLine(table, line);
        table.first();
    }

    /** A fresh table and a page on it after its start-up step, shown; message boxes answer
     *  themselves and are recorded, and none is pending. */
    void openPage(WaitFor wait = WaitFor::Exposed) {
        MessageBox::setAutoAnswer(true);
        m_table = std::make_unique<CropTable>(m_fs);
        loadCatalogue(*m_table, m_catalogue);
        m_page = std::make_unique<OrderPage>(*m_table, m_fs);
        m_page->initAtStartup();
        m_page->show();
        if (wait == WaitFor::Active) {
            m_page->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        } else {
            QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        }
        MessageBox::takeShown();
    }
    /** The page and then its table go; fails the test when a box was shown that it did not
     *  take. */
    void closePage() {
        m_page.reset();
        m_table.reset();
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void setOrderText(const QString& text) { m_page->meSell()->setPlainText(text); }
    /** The program started on a fresh program directory as startProgram starts it, its window
     *  showing the order page: that page, or null when the start failed. */
    static OrderPage* startOnOrderPage(std::unique_ptr<ProgramDir>& dir,
                                       std::unique_ptr<Program>& program) {
        if (!startProgram(dir, program))
            return nullptr;
        TfmMain& w = program->fmMain;
        w.PageControl1()->setCurrentIndex(TfmMain::OrderPage);
        return w.orderPage();
    }

    /** "Расчет" clicked with this offer. */
    void calculateWith(double offer) {
        m_page->edSum()->setValue(offer);
        QTest::mouseClick(m_page->BitBtn1(), Qt::LeftButton);
    }
    void calculate(const QString& order, double offer) {
        setOrderText(order);
        calculateWith(offer);
    }
    /** The text put on the clipboard and pasted with the paste button's handler. */
    void pasteOrder(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        m_page->btPasteClick();
    }

    /** Every cell of the result grid below its header, row by row. */
    static QStringList gridTexts(const OrderPage& page) {
        QStringList out;
        for (int r = 1; r < orderRowCount(page); ++r)
            for (int c = 0; c < 4; ++c)
                out << orderCell(page, r, c);
        return out;
    }
    QStringList gridTexts() const { return gridTexts(*m_page); }
    /** The colour a verdict label's text is drawn in. */
    static QColor colourOf(const QLabel* label) {
        return label->palette().color(QPalette::WindowText);
    }
    /** An order text of n copies of a line, each followed by `end`. */
    static QString repeated(const QString& line, int n, const QString& end = QStringLiteral("\n")) {
        QString text;
        text.reserve((line.size() + end.size()) * n);
        for (int i = 0; i < n; ++i)
            text += line + end;
        return text;
    }

    const FormatSettings m_fs = FormatSettings::russian();
    std::unique_ptr<CropTable> m_table;
    std::unique_ptr<OrderPage> m_page;

private:
    QStringList m_catalogue;
};

} // namespace tillmark::test
