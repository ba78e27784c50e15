// SPDX-License-Identifier: GPL-3.0-or-later
// The order page "Покупки симов": a pasted or typed shopping list, the customer's offer, and the
// order's worth in money and points with the offer's deviation in percent.
#pragma once

#include "base/colour.h"
#include "base/formatsettings.h"
#include "orders/ordercalc.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;
class QMovie;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace tillmark {

class CropTable;
class CurrencyEdit;
class OrderResultModel;

/** The page TabSheet3, laid out on a 704 x 417 client area. The calculation is the core's
 *  (ScanOffer, CalcOrder); the page reads the text's lines as the field shows them, hands them
 *  over with the offer and shows the result, all within the handler of the change or the click.
 *  Every handler runs through the default error box.
 *
 *  Where a text in the row of the offer is wider than its designed place (the offer field, the
 *  total), that place grows and what stands to its right moves right by as much; the page grows
 *  with them. After a calculation the totals and the verdict are scrolled into view when the
 *  page sits in a scroll area.
 *
 *  The crop table must outlive the page. */
class OrderPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 704;
    static constexpr int kDesignHeight = 417;
    /** Frame of the first animation that it starts from. */
    static constexpr int kFirstAnimationStartFrame = 15;
    /** Text blocks or characters from which reading and pricing the order take about a frame
     *  or more (8 ms at 10,000 lines, 32 ms at 100,000 on a desktop machine), so that the busy
     *  pointer shows while they run. */
    static constexpr int kBusyBlocks = 20000;
    static constexpr int kBusyCharacters = 400000;

    OrderPage(CropTable& table, const FormatSettings& fs, QWidget* parent = nullptr);
    ~OrderPage() override;

    /** Start-up step: the result grid's header row "Растение", "Кол-во", "Цена", "Сумма", and
     *  no selected cell. */
    void initAtStartup();

    /** The lines of meSell as it shows them: a line that wraps at the field's width counts as
     *  several, an empty last line does not count. */
    QStringList orderLines() const;

    // Handlers, as the page's events run them; each shows its error in the default error box.
    /** The text changed: a present offer amount goes to edSum; an offer line calculates. */
    void meSellChange();
    /** "Расчет": calculates with the text's lines and edSum's value. */
    void BitBtn1Click();
    /** Empties meSell, then pastes the clipboard's text into it. */
    void btPasteClick();
    /** Empties meSell; the result stays shown. */
    void btClearClick();
    /** meSell got the focus: its whole text is selected. */
    void meSellEnter();
    /** A character typed in meSell: Ctrl+A (code 1) selects the whole text. */
    void meSellKeyPress(QChar key);

    /** The page's widgets: seams for tests, which drive the page through them. */
    QLabel* RxGIFAnimator1() const { return m_anim1; }
    QLabel* RxGIFAnimator2() const { return m_anim2; }
    QLabel* Label4() const { return m_label4; }
    QPlainTextEdit* meSell() const { return m_meSell; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }
    QToolButton* btPaste() const { return m_btPaste; }
    QToolButton* btClear() const { return m_btClear; }
    QTableView* sgRes() const { return m_sgRes; }
    QLabel* Label5() const { return m_label5; }
    CurrencyEdit* edSum() const { return m_edSum; }
    QLabel* lbSum() const { return m_lbSum; }
    QLabel* lbProc() const { return m_lbProc; }

Q_SIGNALS:
    /** A seam for tests: a calculation has been shown (also one that ended with an arithmetic
     *  error). */
    void calculated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /** Reads the text's lines: the offer when `scan`, then, when the text carries an offer line or
     *  `calculate`, the order's worth. */
    void readOrder(bool scan, bool calculate);
    /** Shows the result (the verdict labels only when it is formed), announces calculated(),
     *  brings the totals into view, then raises the result's failure. */
    void showResult(OrderResult&& result);
    void setLabelColour(QLabel* label, Rgb colour);
    /** Places the row of the offer and the totals: each text keeps its designed place unless it
     *  needs more room, and then pushes what stands to its right. */
    void placeOfferRow();
    /** Scrolls the enclosing scroll area, if any, so that the totals and the verdict show. */
    void showTotals();

    CropTable& m_table;
    FormatSettings m_fs;
    OrderResultModel* m_model = nullptr;

    QLabel* m_anim1 = nullptr;
    QLabel* m_anim2 = nullptr;
    QMovie* m_movie1 = nullptr;
    QMovie* m_movie2 = nullptr;
    QLabel* m_label4 = nullptr;
    QPlainTextEdit* m_meSell = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
    QToolButton* m_btPaste = nullptr;
    QToolButton* m_btClear = nullptr;
    QTableView* m_sgRes = nullptr;
    QLabel* m_label5 = nullptr;
    CurrencyEdit* m_edSum = nullptr;
    QLabel* m_lbSum = nullptr;
    QLabel* m_lbProc = nullptr;
    /** The verdict colour the labels show, once a verdict was formed. */
    std::optional<Rgb> m_verdictColour;
};

} // namespace tillmark
