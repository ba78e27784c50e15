// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/orders/orderpage.h"

#include "base/error.h"
#include "common/busypointer.h"
#include "common/decoration.h"
#include "common/errorguard.h"
#include "common/focusmove.h"
#include "common/palettecolours.h"
#include "common/placement.h"
#include "common/pngpictures.h"
#include "common/uifonts.h"
#include "crops/croptable.h"
#include "umain/orders/currencyedit.h"
#include "umain/orders/orderlines.h"
#include "umain/orders/orderresultmodel.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <optional>

namespace tillmark {

namespace {

// Designed places in the row of the offer: the offer field's width, and where the totals stand.
constexpr int kOfferX = 140;
constexpr int kOfferWidth = 160;
constexpr int kSumX = 411;
constexpr int kProcX = 584;
// The least room between a text that has outgrown its place and what stands to its right.
constexpr int kGap = 8;

/** The order text field. Its paste takes the clipboard's text itself and inserts it as plain
 *  text: Qt's own (6.4) crashes when an X clipboard owner does not answer in time and leaves
 *  no data behind. A paste that brings no text inserts nothing. */
class OrderTextEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override {
        return source && source->hasText();
    }
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || isReadOnly())
            return;
        const QString text = source->text();
        if (text.isEmpty())
            return;
        insertPlainText(text);
        ensureCursorVisible();
    }
};

QLabel* animation(QWidget* parent, QMovie* movie, const QRect& geometry) {
    auto* l = new QLabel(parent);
    l->setGeometry(geometry);
    l->setMovie(movie);
    movie->setCacheMode(QMovie::CacheAll); // a frame to start from needs the frames kept
    // Decoration only: a screen reader has nothing to say about it.
    markDecorative(l);
    return l;
}

QToolButton* flatButton(QWidget* parent, const QString& icon, const QString& hint,
                        const QRect& geometry) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    b->setIcon(pngIcon(icon));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setGeometry(geometry);
    return b;
}

} // namespace

OrderPage::OrderPage(CropTable& table, const FormatSettings& fs, QWidget* parent)
    : QWidget(parent), m_table(table), m_fs(fs) {
    resize(kDesignWidth, kDesignHeight);
    // The controls stand at fixed places: a smaller window scrolls the page rather than cut them.
    setMinimumSize(kDesignWidth, kDesignHeight);

    m_movie1 = new QMovie(QStringLiteral(":/orders/sprout.gif"), QByteArray(), this);
    m_anim1 = animation(this, m_movie1, QRect(8, 0, 37, 51));
    // The labels' "&" underline the Alt key that moves to their fields; the texts read unchanged.
    m_label4 = placedLabel(this, QString(), QStringLiteral("Введи &список покупок:"), 56, 18,
                           verdana(16, true));

    m_meSell = new OrderTextEdit(this);
    m_meSell->setObjectName(QStringLiteral("meSell"));
    m_meSell->setAccessibleName(QStringLiteral("Список покупок"));
    m_meSell->setGeometry(0, 56, 300, 315);
    m_meSell->setFont(verdana(21));
    m_meSell->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_meSell->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_meSell->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_meSell->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_meSell->setTabChangesFocus(true);
    QTextOption centred = m_meSell->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    m_meSell->document()->setDefaultTextOption(centred);
    m_meSell->installEventFilter(this);

    m_label4->setBuddy(m_meSell);
    m_label4->adjustSize(); // sized without the "&" that the buddy turns into an underline

    m_bitBtn1 = new QPushButton(pngIcon(QStringLiteral(":/orders/calc.png")),
                                QStringLiteral("&Расчет"), this);
    m_bitBtn1->setIconSize(QSize(16, 16));
    m_bitBtn1->setGeometry(314, 80, 75, 25);

    m_movie2 = new QMovie(QStringLiteral(":/orders/coin.gif"), QByteArray(), this);
    m_anim2 = animation(this, m_movie2, QRect(333, 141, 38, 50));

    m_btPaste = flatButton(this, QStringLiteral(":/orders/paste.png"),
                           QStringLiteral("Вставить из буфера"), QRect(336, 224, 35, 35));
    m_btPaste->setObjectName(QStringLiteral("btPaste"));
    m_btClear = flatButton(this, QStringLiteral(":/orders/clear.png"), QStringLiteral("очистить"),
                           QRect(336, 280, 35, 35));
    m_btClear->setObjectName(QStringLiteral("btClear"));

    m_model = new OrderResultModel(m_fs, this);
    m_sgRes = new QTableView(this);
    m_sgRes->setObjectName(QStringLiteral("sgRes"));
    m_sgRes->setAccessibleName(QStringLiteral("Результат расчета"));
    m_sgRes->setModel(m_model);
    m_sgRes->setGeometry(404, 56, 300, 315);
    m_sgRes->setFont(verdana(11));
    m_sgRes->horizontalHeader()->setFont(verdana(11));
    m_sgRes->verticalHeader()->hide();
    m_sgRes->setShowGrid(true);
    m_sgRes->setWordWrap(false);
    // A text grid cuts a long number at the cell's edge; it adds no ellipsis.
    m_sgRes->setTextElideMode(Qt::ElideNone);
    m_sgRes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sgRes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sgRes->setSelectionMode(QAbstractItemView::NoSelection);
    m_sgRes->setFocusPolicy(Qt::NoFocus);
    for (QHeaderView* h : {m_sgRes->horizontalHeader(), m_sgRes->verticalHeader()}) {
        h->setSectionResizeMode(QHeaderView::Fixed);
        h->setMinimumSectionSize(1);
        h->setDefaultSectionSize(20);
    }
    m_sgRes->horizontalHeader()->setFixedHeight(20);
    m_sgRes->horizontalHeader()->setHighlightSections(false);
    m_sgRes->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int widths[] = {123, 52, 49, 66};
    for (int c = 0; c < 4; ++c)
        m_sgRes->setColumnWidth(c, widths[c]);
    m_sgRes->setEnabled(false);
    // Disabled only so that it takes no input: its cells read as usual.
    QPalette gridPalette = m_sgRes->palette();
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText,
                            QPalette::Base, QPalette::Window, QPalette::Button})
        gridPalette.setColor(QPalette::Disabled, role, gridPalette.color(QPalette::Active, role));
    m_sgRes->setPalette(gridPalette);
    m_sgRes->horizontalHeader()->setPalette(gridPalette);

    m_label5 = placedLabel(this, QString(), QStringLiteral("С&умма:"), 40, 385, verdana(16, true));
    m_edSum = new CurrencyEdit(m_fs, this);
    m_edSum->setObjectName(QStringLiteral("edSum"));
    m_edSum->setAccessibleName(QStringLiteral("Сумма"));
    m_edSum->setGeometry(140, 378, 160, 33);
    m_edSum->setFont(verdana(21));
    m_label5->setBuddy(m_edSum);
    m_label5->adjustSize();
    // Until the first result the total reads as the offer field shows 0: "0,00 сТ." with a
    // decimal comma, and with the system's separator otherwise, so the two never disagree.
    m_lbSum =
        placedLabel(this, QString(), CurrencyEdit::displayText(0, m_fs), 411, 379, verdana(24));
    m_lbSum->setAccessibleDescription(QStringLiteral("Стоимость заказа по вашим ценам"));
    m_lbProc = placedLabel(this, QString(), QStringLiteral("0 %"), 584, 379, verdana(24));
    m_lbProc->setAccessibleDescription(
        QStringLiteral("Отклонение предложенной суммы от стоимости заказа, в процентах"));

    setTabOrder(m_meSell, m_edSum);
    setTabOrder(m_edSum, m_bitBtn1);
    setTabOrder(m_bitBtn1, m_btPaste);
    setTabOrder(m_btPaste, m_btClear);

    placeOfferRow();
    // The offer field shows another text as it gains or loses the focus and as it is typed in.
    connect(m_edSum, &QLineEdit::textChanged, this, &OrderPage::placeOfferRow);

    connect(m_meSell, &QPlainTextEdit::textChanged, this, &OrderPage::meSellChange);
    connect(m_bitBtn1, &QPushButton::clicked, this, &OrderPage::BitBtn1Click);
    connect(m_btPaste, &QToolButton::clicked, this, &OrderPage::btPasteClick);
    connect(m_btClear, &QToolButton::clicked, this, &OrderPage::btClearClick);

    // The animations start when the page is first shown and rest while it is hidden: the
    // start-up and an idle program owe nothing to decoration.
}

void OrderPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_movie1->state() == QMovie::NotRunning) {
        m_movie1->start();
        m_movie1->jumpToFrame(kFirstAnimationStartFrame);
        m_movie2->start();
    } else {
        m_movie1->setPaused(false);
        m_movie2->setPaused(false);
    }
}

void OrderPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_movie1->setPaused(true);
    m_movie2->setPaused(true);
}

OrderPage::~OrderPage() = default;

void OrderPage::initAtStartup() {
    // A start-up step, not a handler: the start-up sequence reports what it raises.
    m_model->setHeader();
    m_sgRes->setCurrentIndex(QModelIndex());
    m_sgRes->clearSelection();
}

QStringList OrderPage::orderLines() const {
    return shownOrderLines(m_meSell->document()->toRawText(), orderTextGeometry(*m_meSell));
}

void OrderPage::meSellChange() {
    guarded(this, [&] { readOrder(true, false); });
}

void OrderPage::BitBtn1Click() {
    guarded(this, [&] { readOrder(false, true); });
}

void OrderPage::readOrder(bool scan, bool calculate) {
    const QTextDocument* doc = m_meSell->document();
    const BusyPointer busy(doc->blockCount() > kBusyBlocks ||
                           doc->characterCount() > kBusyCharacters);
    const QStringList lines = orderLines();
    if (scan) {
        const OfferScan offer = ScanOffer(lines, m_fs);
        if (offer.amount)
            m_edSum->setValue(*offer.amount);
        calculate = calculate || offer.seen;
    }
    if (calculate)
        showResult(CalcOrder(m_table, lines, m_edSum->value()));
}

void OrderPage::btPasteClick() {
    guarded(this, [&] {
        m_meSell->clear();
        m_meSell->paste();
    });
}

void OrderPage::btClearClick() {
    guarded(this, [&] { m_meSell->clear(); });
}

void OrderPage::meSellEnter() {
    guarded(this, [&] { m_meSell->selectAll(); });
}

void OrderPage::meSellKeyPress(QChar key) {
    guarded(this, [&] {
        if (key.unicode() == 1)
            m_meSell->selectAll();
    });
}

bool OrderPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_meSell) {
        if (event->type() == QEvent::FocusIn) {
            if (meansFocusMove(static_cast<QFocusEvent*>(event)->reason()))
                meSellEnter();
        } else if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1 && text.front().unicode() == 1) {
                meSellKeyPress(text.front());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OrderPage::showResult(OrderResult&& result) {
    if (result.verdictFormed) {
        setLabelColour(m_lbSum, result.verdictColour);
        setLabelColour(m_lbProc, result.verdictColour);
        m_lbSum->setText(result.sumText);
        m_lbSum->adjustSize();
        m_lbProc->setText(result.verdictText);
        m_lbProc->adjustSize();
        placeOfferRow();
    }
    const QString failure = result.failure;
    m_model->setResult(std::move(result));
    showTotals();
    Q_EMIT calculated();
    if (!failure.isEmpty())
        throw Error(failure);
}

void OrderPage::setLabelColour(QLabel* label, Rgb colour) {
    m_verdictColour = colour;
    const QPalette& pagePalette = palette();
    QPalette p = label->palette();
    // The labels stand on the page's own colour.
    p.setColor(QPalette::WindowText,
               colour.windowText
                   ? pagePalette.color(QPalette::WindowText)
                   : readableColour(QColor(colour.r, colour.g, colour.b),
                                    pagePalette.color(QPalette::Window), pagePalette));
    label->setPalette(p);
}

void OrderPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_verdictColour) {
        const Rgb colour = *m_verdictColour;
        setLabelColour(m_lbSum, colour);
        setLabelColour(m_lbProc, colour);
    }
}

void OrderPage::placeOfferRow() {
    const int offerX = std::max(kOfferX, m_label5->geometry().right() + 1 + kGap);
    const int offerWidth = std::max(kOfferWidth, m_edSum->neededWidth());
    m_edSum->setGeometry(offerX, m_edSum->y(), offerWidth, m_edSum->height());
    const int offerGrowth = offerX + offerWidth - (kOfferX + kOfferWidth);

    const int sumX = kSumX + offerGrowth;
    m_lbSum->move(sumX, m_lbSum->y());
    const int sumGrowth = std::max(0, m_lbSum->width() + kGap - (kProcX - kSumX));
    m_lbProc->move(kProcX + offerGrowth + sumGrowth, m_lbProc->y());
    // The page grows with what outgrew it, so that a scroll area around it reaches that too.
    setMinimumWidth(std::max(kDesignWidth, m_lbProc->geometry().right() + 1 + kGap));
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
}

void OrderPage::showTotals() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* scroller = qobject_cast<QScrollArea*>(w);
        if (!scroller || !scroller->widget() || !scroller->widget()->isAncestorOf(m_lbProc))
            continue;
        const QWidget* content = scroller->widget();
        const QRect totals(m_lbSum->mapTo(content, QPoint(0, 0)), m_lbSum->size());
        const QRect verdict(m_lbProc->mapTo(content, QPoint(0, 0)), m_lbProc->size());
        const QRect both = totals.united(verdict);
        scroller->ensureVisible(both.center().x(), both.center().y(), both.width() / 2 + 1,
                                both.height() / 2 + 1);
        return;
    }
}

} // namespace tillmark
