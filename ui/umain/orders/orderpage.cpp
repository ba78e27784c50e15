#include "umain/orders/orderpage.h"

#include "base/error.h"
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
#include "umain/orders/ordertextedit.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <optional>

namespace tillmark {

namespace {

// How long the keys must rest before a long order is read again.
constexpr int kTypingPauseMs = 150;
// Result rows from which the result shown before is freed on a worker.
constexpr size_t kFreeAwayRows = 10000;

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

/** One reading of a long order on a worker thread: its inputs are copies, so that the field and
 *  the crop table stay free meanwhile. */
struct OrderReading {
    /** The field's characters; rawText is made of them on the worker. */
    TextPieces pieces;
    QString rawText;
    /** For a long paste: what it brings, from which the reading works out rawText itself. */
    std::optional<OrderTextEdit::PasteSource> paste;
    OrderTextGeometry geometry;
    FormatSettings fs;
    std::optional<OrderCrops> crops;
    bool scan = false;
    bool calculate = false;
    std::atomic<bool> cancel{false};

    OfferScan offer;
    std::optional<PricedOrder> priced;
    bool complete = false;
    /** The read text's QTextDocument::blockCount() and characterCount(). */
    int blockCount = 0;
    qsizetype characterCount = 0;

    void run() {
        rawText = paste ? OrderTextEdit::finalRawText(*paste) : rawTextOf(pieces);
        pieces.clear();
        blockCount = static_cast<int>(rawText.count(QChar::ParagraphSeparator)) + 1;
        characterCount = rawText.size() + 1;
        const QStringList lines = shownOrderLines(rawText, geometry, &cancel);
        if (cancel.load())
            return;
        if (scan)
            offer = ScanOffer(lines, fs);
        if (calculate || offer.seen) {
            priced = PriceOrder(*crops, lines, fs, &cancel);
            if (!priced->complete)
                return;
        }
        complete = !cancel.load();
    }
};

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

    connect(m_meSell, &QPlainTextEdit::textChanged, this, &OrderPage::meSellChange);
    connect(m_meSell, &OrderTextEdit::loadingChanged, this, [this](bool loading) {
        if (loading)
            guarded(this, [&] { startPasteReading(); });
        updateBusyLook();
    });
    m_readSoon.setSingleShot(true);
    m_readSoon.setInterval(kTypingPauseMs);
    connect(&m_readSoon, &QTimer::timeout, this,
            [this] { guarded(this, [&] { startBackgroundReading(); }); });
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

OrderPage::~OrderPage() {
    cancelReading();
    m_workers.waitForDone();
}

void OrderPage::initAtStartup() {
    // A start-up step, not a handler: the start-up sequence reports what it raises.
    m_model->setHeader();
    m_sgRes->setCurrentIndex(QModelIndex());
    m_sgRes->clearSelection();
}

QStringList OrderPage::orderLines() const {
    return shownOrderLines(m_meSell->document()->toRawText(), orderTextGeometry(*m_meSell));
}

bool OrderPage::isBusy() const {
    return m_meSell->isLoading() || m_reading || m_readSoon.isActive();
}

void OrderPage::meSellChange() {
    guarded(this, [&] {
        m_scanWanted = true;
        readOrder();
    });
}

void OrderPage::BitBtn1Click() {
    guarded(this, [&] {
        m_calculationWanted = true;
        readOrder();
    });
}

void OrderPage::startPasteReading() {
    cancelReading();
    // The paste changes the text, so its offer is wanted as from any change; the reading starts
    // now, over the text the field will hold, instead of once the field has taken it all.
    m_scanWanted = true;
    PastePrediction p;
    p.source = m_meSell->pasteSource();
    p.geometry = orderTextGeometry(*m_meSell);
    m_pastePrediction = std::move(p);
    startPasteReading(*m_pastePrediction);
}

void OrderPage::startPasteReading(const PastePrediction& p) {
    auto reading = makeReading(p.geometry);
    reading->paste = p.source;
    runReading(std::move(reading));
}

bool OrderPage::pasteMatches(const PastePrediction& p) const {
    const QTextDocument* doc = m_meSell->document();
    return p.counts && doc->blockCount() == p.counts->first &&
           doc->characterCount() == p.counts->second &&
           orderTextGeometry(*m_meSell).lineWidth == p.geometry.lineWidth;
}

bool OrderPage::pasteReadingStands() {
    if (!m_pastePrediction)
        return false;
    // The reading begun with the paste answers for the text when the paste went in whole (a
    // field that takes a paste cannot be edited; a stop leaves it short of the whole text), the
    // text is the one it read, and it prices when a calculation is wanted.
    if (!m_meSell->lastPasteCompleted()) {
        m_pastePrediction.reset();
        return false;
    }
    if (m_reading && m_reading->paste) {
        if (m_calculationWanted && !m_reading->calculate) {
            m_pastePrediction.reset();
            return false;
        }
        m_pastePrediction->ended = true; // its text is checked when it delivers
        return true;
    }
    const std::optional<PastePrediction> p = std::exchange(m_pastePrediction, std::nullopt);
    if (!pasteMatches(*p) || m_calculationWanted)
        return false;
    // Delivered already: what it delivered answers the change that ends the paste too.
    m_scanWanted = false;
    return true;
}

void OrderPage::readOrder() {
    if (m_meSell->isLoading()) {
        // "Расчет" during a paste: the reading of the pasted text prices it too.
        if (m_calculationWanted && m_pastePrediction && !(m_reading && m_reading->calculate)) {
            cancelReading();
            startPasteReading(*m_pastePrediction);
        }
        return; // the end of the paste changes the text, and that reads it
    }
    if (pasteReadingStands())
        return;
    cancelReading();
    const QTextDocument* doc = m_meSell->document();
    if (doc->blockCount() <= kBackgroundBlocks && doc->characterCount() <= kBackgroundCharacters) {
        const QStringList lines = orderLines();
        bool calculateNow = std::exchange(m_calculationWanted, false);
        if (std::exchange(m_scanWanted, false)) {
            const OfferScan scan = ScanOffer(lines, m_fs);
            if (scan.amount)
                m_edSum->setValue(*scan.amount);
            calculateNow = calculateNow || scan.seen;
        }
        if (calculateNow)
            calculate(lines);
        return;
    }

    if (m_calculationWanted) {
        startBackgroundReading();
    } else {
        m_readSoon.start();
        updateBusyLook();
    }
}

void OrderPage::startBackgroundReading() {
    if (m_meSell->isLoading())
        return; // a paste begun meanwhile reads the text it brings
    // The field's characters as its mirror keeps them: copying them out of the document would
    // hold the window for as long as a million lines take.
    startBackgroundReading(m_meSell->textPieces(), orderTextGeometry(*m_meSell));
}

void OrderPage::startBackgroundReading(const TextPieces& pieces,
                                       const OrderTextGeometry& geometry) {
    auto reading = makeReading(geometry);
    reading->pieces = pieces;
    runReading(std::move(reading));
}

std::shared_ptr<OrderReading> OrderPage::makeReading(const OrderTextGeometry& geometry) {
    auto reading = std::make_shared<OrderReading>();
    reading->geometry = geometry;
    reading->fs = m_fs;
    reading->scan = m_scanWanted;
    reading->calculate = m_calculationWanted;
    // A price still being typed in the crop grid is stored before the rows are copied.
    m_table.announceMove();
    reading->crops.emplace(m_table);
    return reading;
}

void OrderPage::runReading(std::shared_ptr<OrderReading> reading) {
    m_reading = reading;
    updateBusyLook();
    m_workers.start([this, reading] {
        reading->run();
        // The page waits for its workers before it goes, so it is there to post to.
        QMetaObject::invokeMethod(
            this,
            [this, reading]() mutable {
                deliver(reading);
                // A worker frees what the reading holds: its text came from a worker's heap,
                // and freeing it here would have this thread tidy that heap for a while.
                m_workers.start([r = std::move(reading)]() mutable { r.reset(); });
            },
            Qt::QueuedConnection);
    });
}

void OrderPage::deliver(const std::shared_ptr<OrderReading>& reading) {
    if (reading != m_reading)
        return; // superseded
    m_reading.reset();
    updateBusyLook();
    if (!reading->complete)
        return;
    if (reading->paste && m_pastePrediction) {
        m_pastePrediction->counts = std::make_pair(reading->blockCount, reading->characterCount);
        if (m_pastePrediction->ended) {
            const bool matches = pasteMatches(*m_pastePrediction);
            m_pastePrediction.reset();
            if (!matches) {
                // The field holds other than the paste foretold: read what it holds.
                guarded(this, [&] { startBackgroundReading(); });
                return;
            }
        }
    }
    m_scanWanted = false;
    if (reading->priced)
        m_calculationWanted = false;
    guarded(this, [&] {
        if (reading->offer.amount)
            m_edSum->setValue(*reading->offer.amount);
        if (!reading->priced)
            return;
        ApplyOrderCursor(m_table, *reading->priced);
        OrderResult& result = reading->priced->result;
        GradeOffer(result, m_edSum->value(), m_fs);
        showResult(std::move(result));
    });
}

void OrderPage::cancelReading() {
    m_readSoon.stop();
    if (m_reading) {
        m_reading->cancel.store(true);
        m_reading.reset();
        updateBusyLook();
    }
}

void OrderPage::updateBusyLook() {
    if (isBusy()) {
        setCursor(Qt::BusyCursor);
        m_meSell->viewport()->setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
        m_meSell->viewport()->setCursor(m_meSell->isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor);
    }
}

void OrderPage::btPasteClick() {
    guarded(this, [&] {
        m_meSell->clearText();
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            m_meSell->insertLongPlainText(text);
    });
}

void OrderPage::btClearClick() {
    guarded(this, [&] { m_meSell->clearText(); });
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

void OrderPage::calculate(const QStringList& lines) {
    showResult(CalcOrder(m_table, lines, m_edSum->value()));
}

void OrderPage::showResult(OrderResult&& result) {
    if (result.verdictFormed) {
        setLabelColour(m_lbSum, result.verdictColour);
        setLabelColour(m_lbProc, result.verdictColour);
        m_lbSum->setText(result.sumText);
        m_lbSum->adjustSize();
        m_lbProc->setText(result.verdictText);
        m_lbProc->adjustSize();
    }
    const QString failure = result.failure;
    // The rows go to the grid without a copy: a long order has a million of them, and freeing
    // the ones shown before takes longer than a frame, so a worker frees them.
    std::optional<OrderResult> previous = m_model->setResult(std::move(result));
    if (previous && previous->rows.size() > kFreeAwayRows)
        m_workers.start(
            [old = std::make_shared<OrderResult>(std::move(*previous))]() mutable { old.reset(); });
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

QString OrderPage::cellText(int row, int column) const {
    if (row == 0)
        return m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return m_model->index(row - 1, column).data().toString();
}

int OrderPage::gridRowCount() const {
    return m_model->rowCount() + 1;
}

} // namespace tillmark
