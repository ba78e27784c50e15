// The schedule page: the chart's setup, the pickers, and what a click on "Расчет" draws.
#include "common/messagebox.h"
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "reminderfakes.h"
#include "umain/schedule/chartlib.h"
#include "umain/schedule/schedulepage.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>
#include <memory>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

QString crop(int id, const QString& name, const QString& time, int level = 1) {
    return u"%1|%2|10|0|%3|1|2|%4|Т|"_s.arg(id).arg(name, time).arg(level);
}

// With a watering bonus of -5 the catalogue hours are the effective hours.
const QStringList kCatalogue = {
    crop(1, u"Морковь"_s, u"002:00"_s), crop(24, u"Мирабель"_s, u"060:00"_s),
    crop(25, u"Яблоко"_s, u"052:00"_s), crop(23, u"Розы"_s, u"048:00"_s),
    crop(40, u"Кофе"_s, u"300:00"_s),   crop(30, u"Орех"_s, u"120:00"_s, 50),
};

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The next widget that Tab reaches after w's last field (the pickers use Tab between fields too).
QWidget* nextTabStop(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && !w->isAncestorOf(n) && n->isVisible())
            return n;
    return nullptr;
}

double secs(const QDateTime& dt) {
    return static_cast<double>(dt.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

class TestSchedulePage : public QObject {
    Q_OBJECT

    Settings m_settings;
    std::unique_ptr<CropTable> m_table;
    std::unique_ptr<SchedulePage> m_page;
    const FormatSettings m_fs = FormatSettings::russian();

    void makeTable(const QStringList& lines) {
        m_page.reset();
        m_table = std::make_unique<CropTable>(m_settings, m_fs);
        for (const QString& l : lines)
            loadCatalogueLine(*m_table, l);
        m_table->first();
        m_page = std::make_unique<SchedulePage>(*m_table, m_fs);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void pick(const QDateTime& dt) {
        m_page->dtDate()->setDate(dt.date());
        m_page->dtTime()->setTime(dt.time());
    }
    QCPRange dateRange() const { return m_page->Chart()->xAxis->range(); }
    QStringList labels() const {
        QStringList out;
        for (const ScheduleBar& b : m_page->shownBars())
            out << b.label;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { MessageBox::setAutoAnswer(true); }

    void init() {
        m_settings = Settings{};
        m_settings.LvlLimit = 10;
        m_settings.Poliv = -5;
        makeTable(kCatalogue);
        MessageBox::takeShown();
    }
    void cleanup() {
        m_page.reset();
        m_table.reset();
        QCOMPARE(MessageBox::takeShown(), QStringList());
    }

    void chartSetUp() {
        QCustomPlot* chart = m_page->Chart();
        QCOMPARE(chart->geometry(), QRect(0, 0, 704, 417));
        QCPTextElement* title = m_page->chartTitle();
        QCOMPARE(title->text(), u"Время роста растений"_s);
        QVERIFY(title->font().bold());
        QCOMPARE(title->font().pixelSize(), 13);
        QCOMPARE(title->textColor(), QColor(0, 0, 255));
        QVERIFY(title->textFlags() & Qt::AlignRight);
        QVERIFY(!chart->legend->visible());
        QVERIFY(!chart->yAxis->visible());
        QVERIFY(!chart->xAxis2->visible());
        QVERIFY(!chart->yAxis2->visible());
        auto ticker = chart->xAxis->ticker().dynamicCast<QCPAxisTickerDateTime>();
        QVERIFY(ticker);
        QCOMPARE(ticker->dateTimeFormat(), u"dd.MM"_s);
        QCOMPARE(chart->xAxis->grid()->pen().color(), QColor(0, 0, 0));
        QCOMPARE(chart->xAxis->grid()->pen().style(), Qt::SolidLine);
        QVERIFY(chart->xAxis->grid()->subGridVisible());
        QCOMPARE(chart->xAxis->grid()->subGridPen().color(), QColor(128, 128, 128));
        QVERIFY(chart->interactions().testFlag(QCP::iRangeDrag));
        QVERIFY(!chart->interactions().testFlag(QCP::iRangeZoom));
        QCOMPARE(chart->axisRect()->rangeDrag(), Qt::Horizontal | Qt::Vertical);
        QCOMPARE(chart->plottableCount(), 0);
        // The controls over the chart, in tab order date, time, button.
        QCOMPARE(m_page->dtTime()->geometry(), QRect(32, 8, 81, 21));
        QCOMPARE(m_page->dtDate()->geometry(), QRect(112, 8, 81, 21));
        QCOMPARE(m_page->btTime()->geometry(), QRect(202, 6, 75, 25));
        QCOMPARE(m_page->btTime()->text().remove(QLatin1Char('&')), u"Расчет"_s);
        QCOMPARE(m_page->dtDate()->displayFormat(), u"dd.MM.yyyy"_s);
        QCOMPARE(m_page->dtTime()->displayFormat(), u"H:mm:ss"_s);
        QCOMPARE(nextTabStop(m_page->dtDate()), static_cast<QWidget*>(m_page->dtTime()));
        QCOMPARE(nextTabStop(m_page->dtTime()), static_cast<QWidget*>(m_page->btTime()));
    }

    void pickersStartAtTheClock() {
        test::FakeLocalClock clock(at(2024, 12, 21, 9, 5, 7));
        m_page->setClock(&clock);
        m_page->initAtStartup();
        QCOMPARE(m_page->dtDate()->date(), QDate(2024, 12, 21));
        QCOMPARE(m_page->dtTime()->time(), QTime(9, 5, 7));
        m_page->setClock(nullptr);
    }

    void barsOfTheLongGrowingCrops() {
        pick(at(2010, 1, 24, 9, 30, 0));
        QTest::mouseClick(m_page->btTime(), Qt::LeftButton);
        QCOMPARE(labels(), (QStringList{u"26.01 21:30 Мирабель"_s, u"26.01 13:30 Яблоко"_s,
                                        u"05.02 21:30 Кофе"_s}));
        const QDateTime start = at(2010, 1, 24, 9, 30);
        QCOMPARE(dateRange().lower, secs(start.addDays(2)));
        QCOMPARE(dateRange().upper, secs(start.addDays(11)));
        const QList<QCPBars*> bars = m_page->bars();
        QCOMPARE(bars.size(), 3);
        const QColor colours[] = {QColor(255, 216, 0), QColor(112, 181, 66), QColor(117, 90, 87)};
        const QDateTime ends[] = {start.addSecs(60 * 3600), start.addSecs(52 * 3600),
                                  start.addSecs(300 * 3600)};
        for (int i = 0; i < 3; ++i) {
            QCPBars* b = bars[i];
            QCOMPARE(b->keyAxis(), m_page->Chart()->yAxis);
            QCOMPARE(b->valueAxis(), m_page->Chart()->xAxis);
            QCOMPARE(b->width(), 0.85);
            QCOMPARE(b->baseValue(), secs(start.addDays(2)));
            QCOMPARE(b->brush().color(), colours[i]);
            QCOMPARE(b->data()->size(), 1);
            // The first made is the lowest; every bar runs from the window's minimum to its end.
            QCOMPARE(b->data()->at(0)->key, double(i));
            QCOMPARE(b->baseValue() + b->data()->at(0)->value, secs(ends[i]));
        }
        // One line and one box per bar.
        QCOMPARE(m_page->Chart()->itemCount(), 6);
        auto* text = qobject_cast<QCPItemText*>(m_page->Chart()->item(1));
        QVERIFY(text);
        QCOMPARE(text->text(), u"26.01 21:30 Мирабель"_s);
        auto* line = qobject_cast<QCPItemLine*>(m_page->Chart()->item(0));
        QVERIFY(line);
        m_page->Chart()->replot();
        QCOMPARE(line->end->pixelPosition() - line->start->pixelPosition(), QPointF(5, 0));
    }

    void emptyWindow() {
        makeTable({crop(1, u"Морковь"_s, u"002:00"_s), crop(23, u"Розы"_s, u"048:00"_s)});
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        QVERIFY(m_page->bars().isEmpty());
        QCOMPARE(dateRange().size(), 9 * 86400.0);
        QCOMPARE(dateRange().lower, secs(at(2010, 1, 26, 9, 30)));
        // The date labels run over the nine days.
        const QList<double> ticks = m_page->Chart()->xAxis->tickVector();
        QVERIFY(!ticks.isEmpty());
        QVERIFY(ticks.first() >= dateRange().lower);
        QVERIFY(ticks.last() <= dateRange().upper);
        QCOMPARE(m_page->Chart()->xAxis->tickVectorLabels().first().size(), 5); // "dd.MM"
    }

    void barsNeverAccumulate() {
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        const QStringList first = labels();
        const QCPRange range = dateRange();
        m_page->btTimeClick();
        QCOMPARE(labels(), first);
        QCOMPARE(m_page->bars().size(), first.size());
        QCOMPARE(m_page->Chart()->itemCount(), 2 * first.size());
        QCOMPARE(dateRange(), range);
    }

    void startsEarlierAndLater_data() {
        QTest::addColumn<int>("days");
        QTest::newRow("twenty days earlier") << -20;
        QTest::newRow("twenty days later") << 20;
    }
    void startsEarlierAndLater() {
        QFETCH(int, days);
        const QDateTime start = at(2010, 1, 24, 9, 30);
        pick(start);
        m_page->btTimeClick();
        pick(start.addDays(days));
        m_page->btTimeClick();
        QCOMPARE(dateRange().lower, secs(start.addDays(days + 2)));
        QCOMPARE(dateRange().upper, secs(start.addDays(days + 11)));
        QCOMPARE(m_page->bars().size(), 3);
        QCOMPARE(m_page->bars().front()->baseValue(), secs(start.addDays(days + 2)));
    }

    void errorKeepsTheBarsSoFar() {
        makeTable({crop(24, u"Мирабель"_s, u"060:00"_s), crop(25, u"Сломанная"_s, u"abc:00"_s),
                   crop(26, u"Тыква"_s, u"090:00"_s)});
        pick(at(2010, 1, 24, 9, 30));
        QSignalSpy done(m_page.get(), &SchedulePage::calculated);
        m_page->btTimeClick();
        QCOMPARE(MessageBox::takeShown(),
                 QStringList{u"error: 'abc' is not a valid floating point value"_s});
        QCOMPARE(done.count(), 1);
        QCOMPARE(labels(), QStringList{u"26.01 21:30 Мирабель"_s});
        QCOMPARE(m_page->bars().size(), 1);
        QCOMPARE(dateRange().lower, secs(at(2010, 1, 26, 9, 30)));
        QCOMPARE(m_table->current().fName, u"Сломанная"_s);
    }

    void tableOrderDecidesTheBars() {
        m_table->sort(CropField::fName, false);
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        QCOMPARE(labels(), (QStringList{u"05.02 21:30 Кофе"_s, u"26.01 21:30 Мирабель"_s,
                                        u"26.01 13:30 Яблоко"_s}));
        QVERIFY(m_table->eof()); // the walk ends on the last visible row
    }
};

QTEST_MAIN(TestSchedulePage)
#include "tst_schedulepage.moc"
