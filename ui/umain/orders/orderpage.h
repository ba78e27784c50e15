// The order page "Покупки симов": a pasted or typed shopping list, the customer's offer, and the
// order's worth in money and points with the offer's deviation in percent.
#pragma once

#include "base/colour.h"
#include "base/formatsettings.h"
#include "orders/ordercalc.h"
#include "umain/orders/orderlines.h"
#include "umain/orders/ordertextedit.h"

#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QMovie;
class QPushButton;
class QTableView;
class QToolButton;

namespace tillmark {

class CropTable;
class CurrencyEdit;
class OrderResultModel;
struct OrderReading;

/** The page TabSheet3, laid out on a 704 x 417 client area. The calculation is the core's
 *  (ScanOffer, CalcOrder); the page reads the text's lines as the field shows them, hands them
 *  over with the offer and shows the result. Every handler runs through the default error box.
 *
 *  An order of more than kBackgroundBlocks lines (or kBackgroundCharacters characters) is read
 *  and priced on a worker thread over a copy of the text and of the visible crops, so that the
 *  window keeps answering; the result, the offer and the crop cursor are then set as for a short
 *  order. A long paste is read from its start, over the text it brings, so its result can show
 *  while the field still takes it in. A newer change or click supersedes a reading still under
 *  way.
 *
 *  The crop table must outlive the page. */
class OrderPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 704;
    static constexpr int kDesignHeight = 417;
    /** Frame of the first animation that it starts from. */
    static constexpr int kFirstAnimationStartFrame = 15;
    /** Text blocks from which an order is read away from the user-interface thread. */
    static constexpr int kBackgroundBlocks = 20000;
    /** Characters from which an order is read away from the user-interface thread. */
    static constexpr int kBackgroundCharacters = 1000000;

    OrderPage(CropTable& table, const FormatSettings& fs, QWidget* parent = nullptr);
    ~OrderPage() override;

    /** Start-up step: the result grid's header row "Растение", "Кол-во", "Цена", "Сумма", and
     *  no selected cell. */
    void initAtStartup();

    /** The lines of meSell as it shows them: a line that wraps at the field's width counts as
     *  several, an empty last line does not count. */
    QStringList orderLines() const;
    /** Whether a long paste is going in or an order is being read in the background. */
    bool isBusy() const;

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

    QLabel* RxGIFAnimator1() const { return m_anim1; }
    QLabel* RxGIFAnimator2() const { return m_anim2; }
    QMovie* firstAnimation() const { return m_movie1; }
    QMovie* secondAnimation() const { return m_movie2; }
    QLabel* Label4() const { return m_label4; }
    OrderTextEdit* meSell() const { return m_meSell; }
    QPushButton* BitBtn1() const { return m_bitBtn1; }
    QToolButton* btPaste() const { return m_btPaste; }
    QToolButton* btClear() const { return m_btClear; }
    QTableView* sgRes() const { return m_sgRes; }
    QLabel* Label5() const { return m_label5; }
    CurrencyEdit* edSum() const { return m_edSum; }
    QLabel* lbSum() const { return m_lbSum; }
    QLabel* lbProc() const { return m_lbProc; }

    /** A cell of sgRes as shown: row 0 is the header row. */
    QString cellText(int row, int column) const;
    /** Rows of sgRes, the header row included. */
    int gridRowCount() const;

Q_SIGNALS:
    /** A calculation has been shown (also one that ended with an arithmetic error). */
    void calculated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /** Reads the text: the offer when a scan is wanted, then, when the text carries an offer
     *  line or a calculation is wanted, the order's worth. At once for a short order, in the
     *  background for a long one. */
    void readOrder();
    /** The text a long paste brings, read from its start; checked against the field once the
     *  paste has ended and the reading has counted its text. */
    struct PastePrediction {
        OrderTextEdit::PasteSource source;
        OrderTextGeometry geometry;
        /** The read text's block and character counts, once a reading has delivered. */
        std::optional<std::pair<int, qsizetype>> counts;
        /** The paste has ended while its reading was under way. */
        bool ended = false;
    };

    /** A long paste has begun: reads and prices the text it brings, at once, in the background. */
    void startPasteReading();
    void startPasteReading(const PastePrediction& p);
    /** At the end of a long paste: whether the reading begun with it answers for the text. */
    bool pasteReadingStands();
    bool pasteMatches(const PastePrediction& p) const;
    void startBackgroundReading();
    void startBackgroundReading(const TextPieces& pieces, const OrderTextGeometry& geometry);
    std::shared_ptr<OrderReading> makeReading(const OrderTextGeometry& geometry);
    void runReading(std::shared_ptr<OrderReading> reading);
    void deliver(const std::shared_ptr<OrderReading>& reading);
    void cancelReading();
    void updateBusyLook();
    void calculate(const QStringList& lines);
    /** Shows the result (the verdict labels only when it is formed), announces calculated(),
     *  then raises the result's failure. */
    void showResult(OrderResult&& result);
    void setLabelColour(QLabel* label, Rgb colour);

    CropTable& m_table;
    FormatSettings m_fs;
    OrderResultModel* m_model = nullptr;

    QLabel* m_anim1 = nullptr;
    QLabel* m_anim2 = nullptr;
    QMovie* m_movie1 = nullptr;
    QMovie* m_movie2 = nullptr;
    QLabel* m_label4 = nullptr;
    OrderTextEdit* m_meSell = nullptr;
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

    /** What the text's changes and "Расчет" have asked for and no reading has delivered yet:
     *  a reading that is superseded hands its tasks on to the next. */
    bool m_scanWanted = false;
    bool m_calculationWanted = false;
    std::shared_ptr<OrderReading> m_reading;
    std::optional<PastePrediction> m_pastePrediction;
    QThreadPool m_workers;
    /** Typing in a long order reads it once the keys pause, not once a key: copying a million
     *  lines out of the field takes a moment of its own. */
    QTimer m_readSoon;
};

} // namespace tillmark
