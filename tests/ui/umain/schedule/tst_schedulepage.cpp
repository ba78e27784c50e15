// SPDX-License-Identifier: GPL-3.0-or-later
// The schedule page: the chart's setup, the pickers, what a click on "Расчет" draws, and the
// chart's own commands: a reminder from a bar (mouse and keyboard), the picture, the hover
// details, the empty chart's notice and the bars as a screen reader sees them.
#include "cataloguelines.h"
#include "common/messagebox.h"
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "reminderfakes.h"
#include "uitestsupport.h"
#include "umain/schedule/chartlib.h"
#include "umain/schedule/schedulebars.h"
#include "umain/schedule/schedulechart.h"
#include "umain/schedule/schedulepage.h"
#include "unoteedit/tfmnoteedit.h"

#include <QAccessible>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolTip>
#include <QtTest>
#include <memory>

using namespace tillmark;
using namespace Qt::StringLiterals;

namespace {

// Builds one catalogue line with the id first, the growth time as hours:minutes in the fifth field
// and the level in the eighth. Name and time go in through a single arg call, so a percent sign in
// the name cannot swallow the time. The default level 1 lies under every level limit these tests
// set.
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
    // The focus chain is a ring, so coming back to w ends the search. The picker's own inner
    // widgets are skipped by isAncestorOf, hidden widgets and those without a Tab policy by the
    // other two conditions; if no widget is left the result is null.
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) && !w->isAncestorOf(n) && n->isVisible())
            return n;
    return nullptr;
}

// Seconds since the epoch, the unit in which QCustomPlot's date axis keeps its coordinates.
// Dividing by 1000.0 keeps the milliseconds as a fraction. The moment is read as local time, like
// the pickers' date and time.
double secs(const QDateTime& dt) {
    return static_cast<double>(dt.toMSecsSinceEpoch()) / 1000.0;
}

// n crops of 50 to 299 hours in steps of one: crowded, overlapping marks.
QStringList manyCrops(int n, const QString& name = u"Растение"_s) {
    QStringList out;
    // Ids run through 20 to 44 and repeat after 25 crops, hours run through 50 to 299 and repeat
    // after 250. Crop 250 thus gets id 20 and "050:00" again, as crop 0 did. Even the shortest
    // stays above 48 hours, so with the watering bonus of -5 each crop gets a bar.
    for (int i = 0; i < n; ++i)
        out << crop(20 + i % 25, u"%1 %2"_s.arg(name).arg(i),
                    u"%1:00"_s.arg(50 + i % 250, 3, 10, QChar(u'0')));
    return out;
}

// Keeps the event loop running until the active popup is a visible menu. The pointer is set anew
// at each look, so after a timeout without a popup menu it is null. The wait's own result is
// dropped because the callers check the pointer.
QMenu* openMenu() {
    QMenu* menu = nullptr;
    [[maybe_unused]] const bool shown = QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    });
    return menu;
}

// A separator has no text of its own. Writing it as "-" lets one list comparison check the
// entries, their order and where the line between them stands.
QStringList actionTexts(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? u"-"_s : a->text());
    return out;
}

} // namespace

// Each test gets a new table, page and set of reminders from init(), which cleanup() takes down
// again. The page works on the fixture's live table, clock and settings: a test may sort the table
// or set the clock and then ask the same page to calculate. A change of level limit needs
// makeTable, which hands the limit to the new table.
class TestSchedulePage : public QObject {
    Q_OBJECT

    Settings m_settings;
    std::unique_ptr<CropTable> m_table;
    std::unique_ptr<SchedulePage> m_page;
    const FormatSettings m_fs = FormatSettings::russian();
    test::FakeLocalClock m_clock;
    // The reminders the page's bar reminders go to, fresh with each page, and the dialog they
    // run while a test has one.
    std::unique_ptr<test::ReminderRig> m_rig;
    // Set by a test to a dialog on its own stack. The QPointer turns null when that dialog is
    // destroyed at the end of the test, so the next test does not meet a stale pointer.
    QPointer<TfmNoteEdit> m_dialog;
    // The chart's item count right after makeTable built the page, before a calculation. Comparing
    // with it later shows that bars and their marks add no chart items.
    int m_itemsAtStart = 0;

    // Table and formats are parameters because the locale test builds pages of its own with other
    // formats. The rig must exist before the call. The dialog is looked up when the page asks for
    // it, so a test can set m_dialog after the page was made.
    PageContext context(CropTable& table, const FormatSettings& fs) {
        return PageContext{table,
                           m_settings,
                           m_clock,
                           fs,
                           m_rig->rem,
                           nullptr,
                           [this] { return m_dialog.data(); }};
    }
    // The old page must be gone before this runs, since replacing the rig destroys the reminders
    // that page was given. Both callers reset m_page first.
    void makePage() {
        m_rig = std::make_unique<test::ReminderRig>();
        m_page = std::make_unique<SchedulePage>(context(*m_table, m_fs));
    }

    void makeTable(const QStringList& lines) {
        // The page goes before the table it reads from. The limit is then set from the settings,
        // so a test that wants another level must change m_settings before calling this.
        m_page.reset();
        m_table = std::make_unique<CropTable>(m_fs);
        m_table->setLevelLimit(m_settings.LvlLimit);
        for (const QString& l : lines)
            loadCatalogueLine(*m_table, l);
        m_table->first();
        makePage();
        // Counted before the page is shown or calculates, so the title and whatever else the
        // set-up places on the chart is included.
        m_itemsAtStart = m_page->Chart()->itemCount();
        m_page->show();
        // Geometry and pixel checks need a window that is really laid out and on screen, so the
        // helper waits for exposure instead of trusting show().
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    void pick(const QDateTime& dt) {
        m_page->dtDate()->setDate(dt.date());
        m_page->dtTime()->setTime(dt.time());
    }
    /** The page over the shipped catalogue. */
    void makeShippedTable() {
        m_page.reset();
        m_table = std::make_unique<CropTable>(m_fs);
        m_table->setLevelLimit(m_settings.LvlLimit);
        LoadCatalogue(*m_table, QStringLiteral(TILLMARK_SOURCE_DIR "/assets"));
        m_table->first();
        makePage();
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }
    // The bars lie on their side: time runs along xAxis and the bars' positions along yAxis. The
    // visible stretch of days is therefore the range of xAxis, in epoch seconds.
    QCPRange dateRange() const { return m_page->Chart()->xAxis->range(); }
    // Writes each reminder as moment and text, such as "13.01.2030 0:30:00 Созрела: Мирабель". The
    // pattern is fixed here, so the expected strings do not depend on the page's format settings.
    QStringList reminders(const test::ReminderRig& rig) const {
        QStringList out;
        for (int i = 0; i < rig.rem.mdDzin().rowCount(); ++i) {
            const ReminderRow& r = rig.rem.mdDzin().row(i);
            out << fromDateTimeValue(r.fDate).toString(u"dd.MM.yyyy H:mm:ss"_s) + u" "_s + r.fNote;
        }
        return out;
    }
    // Reads the page's own list of bars, not the plottable's. Tests that also check
    // bars()->count() or label() thereby verify that the two agree.
    QStringList labels() const {
        QStringList out;
        for (const ScheduleBar& b : m_page->shownBars())
            out << b.label;
        return out;
    }

private Q_SLOTS:
    // With automatic answers a message box does not wait for a click that no one makes. Its text
    // is kept for takeShown(), where the tests pick it up.
    void initTestCase() { MessageBox::setAutoAnswer(true); }

    void init() {
        m_settings = Settings{};
        // Limit 10 hides Орех, which has level 50. With its 120 hours it would otherwise be
        // charted, so the usual catalogue gives three bars and not four. The settings have to be
        // filled before makeTable, which reads the limit.
        m_settings.LvlLimit = 10;
        m_settings.Poliv = -5;
        makeTable(kCatalogue);
        MessageBox::takeShown();
    }
    void cleanup() {
        m_page.reset();
        m_table.reset();
        m_rig.reset();
        // An unexpected message box fails the test that caused it. A test that expects one must
        // therefore take it itself before it ends.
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
        // dynamicCast gives a null pointer if the axis carries another kind of ticker, so it is
        // checked before the format is read.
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
        // One plottable holds every bar; before the first calculation it holds none.
        QCOMPARE(chart->plottableCount(), 1);
        QCOMPARE(m_page->Chart()->bars()->count(), 0);
        // The controls over the chart, in tab order date, time, button.
        // The pickers are 81 wide at the layout's size, or as wide as their text needs when the
        // font that stands in for the design font is wider; what stands right of them moves along.
        const QRect time = m_page->dtTime()->geometry();
        const QRect date = m_page->dtDate()->geometry();
        // Comparing with the larger of 81 and the actual width lets a wide font pass and fails
        // only when the picker is narrower than 81. Left edge, top and height are held exactly.
        QCOMPARE(time, QRect(32, 8, std::max(81, time.width()), 21));
        QVERIFY(test::showsWholeText(m_page->dtTime()));
        QCOMPARE(date, QRect(112 + time.width() - 81, 8, std::max(81, date.width()), 21));
        QVERIFY(test::showsWholeText(m_page->dtDate()));
        // The button moves by the growth of both pickers. With a time picker 90 wide and a date
        // picker 85 wide it stands at 202 + 9 + 4 = 215.
        QCOMPARE(m_page->btTime()->geometry(),
                 QRect(202 + time.width() - 81 + date.width() - 81, 6, 75, 25));
        QCOMPARE(m_page->btTime()->text().remove(QLatin1Char('&')), u"Расчет"_s);
        QCOMPARE(m_page->dtDate()->displayFormat(), u"dd.MM.yyyy"_s);
        QCOMPARE(m_page->dtTime()->displayFormat(), u"H:mm:ss"_s);
        QCOMPARE(nextTabStop(m_page->dtDate()), static_cast<QWidget*>(m_page->dtTime()));
        QCOMPARE(nextTabStop(m_page->dtTime()), static_cast<QWidget*>(m_page->btTime()));
    }

    void thePickersShowTheirWholeTextInEveryLocale() {
        // Day, month, hour, minute and second all have two digits here, and the hour still has two
        // (11) on a twelve-hour clock. No field is shortened, so the pickers are tested with long
        // texts.
        const QDateTime moment(QDate(2028, 12, 28), QTime(23, 58, 58));
        const auto all = test::settingsOfEveryLocale();
        // Guards the loop below: with an empty list the test would pass without having looked at a
        // single picker.
        QVERIFY(all.size() > 5);
        for (const auto& [locale, fs] : all) {
            // Declared before the table and the page, so it is destroyed after them and the locale
            // stays the default for as long as they live. The page in turn comes after its table
            // and goes first.
            const test::DefaultLocale asDefault(locale);
            // Names the locale and its two formats in a failure message; without it one could not
            // tell which round of the loop failed.
            const QString where =
                locale.name() + QLatin1Char(' ') + fs.shortDateFormat + u" "_s + fs.longTimeFormat;
            CropTable table(fs);
            SchedulePage page(context(table, fs));
            page.dtDate()->setDate(moment.date());
            page.dtTime()->setTime(moment.time());
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            QVERIFY2(test::showsWholeText(page.dtTime()), qPrintable(where));
            QVERIFY2(test::showsWholeText(page.dtDate()), qPrintable(where));
            // What stands right of a picker moves right as far as the picker grew.
            const QRect time = page.dtTime()->geometry();
            const QRect date = page.dtDate()->geometry();
            QCOMPARE(time.topLeft(), QPoint(32, 8));
            QVERIFY(time.width() >= 81 && date.width() >= 81);
            QCOMPARE(date.topLeft(), QPoint(112 + time.width() - 81, 8));
            QCOMPARE(page.btTime()->geometry(),
                     QRect(202 + time.width() - 81 + date.width() - 81, 6, 75, 25));
            QCOMPARE(time.height(), 21);
            QCOMPARE(date.height(), 21);
        }
    }

    void pickersStartAtTheClock() {
        // The page was already built by init(), so the new time can reach the pickers only if
        // initAtStartup() reads the clock when it is called.
        m_clock.set(at(2024, 12, 21, 9, 5, 7));
        m_page->initAtStartup();
        QCOMPARE(m_page->dtDate()->date(), QDate(2024, 12, 21));
        QCOMPARE(m_page->dtTime()->time(), QTime(9, 5, 7));
    }

    void barsOfTheLongGrowingCrops() {
        pick(at(2010, 1, 24, 9, 30, 0));
        QTest::mouseClick(m_page->btTime(), Qt::LeftButton);
        // From 24.01 9:30, 60 hours end on 26.01 21:30, 52 hours on 26.01 13:30 and 300 hours
        // (12.5 days) on 05.02 21:30. Морковь with 2 hours and Розы with exactly 48 get no bar:
        // the growth time must be longer than 48 hours. The order is the table's, not that of the
        // ready moments.
        QCOMPARE(labels(), (QStringList{u"26.01 21:30 Мирабель"_s, u"26.01 13:30 Яблоко"_s,
                                        u"05.02 21:30 Кофе"_s}));
        const QDateTime start = at(2010, 1, 24, 9, 30);
        // The window opens two days after the start, where the 48-hour limit falls, and spans nine
        // days to 04.02 9:30. Кофе ends after that and still has its bar.
        QCOMPARE(dateRange().lower, secs(start.addDays(2)));
        QCOMPARE(dateRange().upper, secs(start.addDays(11)));
        ScheduleBars* b = m_page->Chart()->bars();
        QCOMPARE(b->count(), 3);
        QCOMPARE(m_page->Chart()->plottableCount(), 1);
        QCOMPARE(b->keyAxis(), m_page->Chart()->yAxis);
        QCOMPARE(b->valueAxis(), m_page->Chart()->xAxis);
        QCOMPARE(b->width(), 0.85);
        QCOMPARE(b->baseValue(), secs(start.addDays(2)));
        const QColor colours[] = {QColor(255, 216, 0), QColor(112, 181, 66), QColor(117, 90, 87)};
        const QDateTime ends[] = {start.addSecs(60 * 3600), start.addSecs(52 * 3600),
                                  start.addSecs(300 * 3600)};
        // The pixel positions checked below follow from the axis ranges and the layout, so the
        // chart is drawn once with the new window before they are read.
        m_page->Chart()->replot();
        const QImage drawn = m_page->Chart()->toPixmap().toImage();
        QCPAxis* time = m_page->Chart()->xAxis;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(b->colour(i), colours[i]);
            // The first made is the lowest; every bar runs from the window's minimum to its end.
            QCOMPARE(b->key(i), double(i));
            QCOMPARE(b->end(i), secs(ends[i]));
            const QRect bar = b->barRect(i);
            QCOMPARE(bar.left(), qRound(time->coordToPixel(b->baseValue())));
            // QRect::right() is the last column inside the rectangle, one less than left plus
            // width, hence the + 1 to get the bar's end.
            QCOMPARE(bar.right() + 1, qRound(time->coordToPixel(b->end(i))));
            if (i > 0)
                QVERIFY(bar.bottom() < b->barRect(i - 1).top()); // higher up, not overlapping
            // 85 % of the distance between positions.
            const double pitch =
                m_page->Chart()->yAxis->coordToPixel(0) - m_page->Chart()->yAxis->coordToPixel(1);
            // Pixel rows grow downwards, so position 0 has the larger pixel value and the pitch
            // comes out positive. One pixel of difference is allowed for rounding the bar to whole
            // rows.
            QVERIFY(qAbs(bar.height() - 0.85 * pitch) <= 1.0);
            // The mark: a 5-pixel line from the bar's end, then the label's box.
            const QLine line = b->markLine(i);
            QCOMPARE(line.p2() - line.p1(), QPoint(5, 0));
            QCOMPARE(line.x1(), qRound(time->coordToPixel(b->end(i))));
            QVERIFY(qAbs(line.y1() - bar.center().y()) <= 1);
            const QRect box = b->markBox(i);
            QCOMPARE(box.left(), line.x2());
            QVERIFY(qAbs(box.center().y() - line.y1()) <= 1);
            // What is drawn: the bar in its colour, the box's paper (the last bar runs off the
            // plot with its mark).
            if (i < 2) {
                QCOMPARE(drawn.pixelColor(bar.center()), colours[i]);
                QCOMPARE(drawn.pixelColor(box.left() + 1, box.top() + 1), QColor(255, 255, 225));
            }
        }
        QCOMPARE(b->label(0), u"26.01 21:30 Мирабель"_s);
        // No chart items of their own: the bars carry their marks.
        QCOMPARE(m_page->Chart()->itemCount(), m_itemsAtStart);
    }

    void emptyWindow() {
        // Розы sits exactly on the limit of 48 hours and must stay out, so neither crop gives a
        // bar. The axis is still set to the nine days after the start.
        makeTable({crop(1, u"Морковь"_s, u"002:00"_s), crop(23, u"Розы"_s, u"048:00"_s)});
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        QCOMPARE(m_page->Chart()->bars()->count(), 0);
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
        // The first run left the table past its last visible row, so the second has to start again
        // from the top. With nothing changed in between, a bar or mark left over from the first
        // run would show up in the counts.
        m_page->btTimeClick();
        QCOMPARE(labels(), first);
        QCOMPARE(m_page->Chart()->bars()->count(), first.size());
        QCOMPARE(m_page->Chart()->plottableCount(), 1);
        QCOMPARE(m_page->Chart()->itemCount(), m_itemsAtStart);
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
        // Twenty days earlier the start is 04.01, and the window runs from 06.01 to 15.01.
        QCOMPARE(dateRange().lower, secs(start.addDays(days + 2)));
        QCOMPARE(dateRange().upper, secs(start.addDays(days + 11)));
        QCOMPARE(m_page->Chart()->bars()->count(), 3);
        // The bars' base has to move together with the window. If it kept the former start, the
        // bars would no longer begin at the plot's left edge.
        QCOMPARE(m_page->Chart()->bars()->baseValue(), secs(start.addDays(days + 2)));
    }

    void errorKeepsTheBarsSoFar() {
        // The broken growth time stands between two crops that would both be charted. Only
        // Мирабель gets its bar: the walk stops at Сломанная and does not reach Тыква.
        makeTable({crop(24, u"Мирабель"_s, u"060:00"_s), crop(25, u"Сломанная"_s, u"abc:00"_s),
                   crop(26, u"Тыква"_s, u"090:00"_s)});
        pick(at(2010, 1, 24, 9, 30));
        QSignalSpy done(m_page.get(), &SchedulePage::calculated);
        m_page->btTimeClick();
        // Takes the expected box, which also leaves nothing over for the check in cleanup().
        QCOMPARE(MessageBox::takeShown(),
                 QStringList{u"error: 'abc' is not a valid floating point value"_s});
        // The signal comes once even though the calculation broke off, so whoever listens still
        // learns that it has ended.
        QCOMPARE(done.count(), 1);
        QCOMPARE(labels(), QStringList{u"26.01 21:30 Мирабель"_s});
        QCOMPARE(m_page->Chart()->bars()->count(), 1);
        QCOMPARE(m_page->Chart()->bars()->label(0), u"26.01 21:30 Мирабель"_s);
        QCOMPARE(m_page->emptyNotice(), QString()); // an error is no empty chart
        QCOMPARE(dateRange().lower, secs(at(2010, 1, 26, 9, 30)));
        // The table stays on the row that could not be read, which shows the player where the
        // error is.
        QCOMPARE(m_table->current().fName, u"Сломанная"_s);
    }

    void tableOrderDecidesTheBars() {
        // The argument false gives the names in alphabetical order here, so Кофе comes first and
        // takes the lowest position. Морковь and Розы are walked over without a bar.
        m_table->sort(CropField::fName, false);
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        QCOMPARE(labels(), (QStringList{u"05.02 21:30 Кофе"_s, u"26.01 21:30 Мирабель"_s,
                                        u"26.01 13:30 Яблоко"_s}));
        QVERIFY(m_table->eof()); // the walk ends on the last visible row
    }

    void thePictureShowsWhatTheHitTestsName_data() {
        QTest::addColumn<int>("crops");
        QTest::addColumn<QString>("name");
        QTest::newRow("a few apart") << 40 << u"Растение"_s;
        QTest::newRow("hundreds on top of one another") << 600 << u"Растение"_s;
        // A combining diaeresis: the label's width must come from the shaped text.
        QTest::newRow("names that need shaping") << 300 << u"Е\u0308лка"_s;
    }
    void thePictureShowsWhatTheHitTestsName() {
        QFETCH(int, crops);
        QFETCH(QString, name);
        m_settings.LvlLimit = 22;
        makeTable(manyCrops(crops, name));
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        ScheduleChart* chart = m_page->Chart();
        ScheduleBars* bars = m_page->Chart()->bars();
        QCOMPARE(bars->count(), crops);
        const QImage drawn = chart->toPixmap().toImage();
        // A second picture without the bars serves as the reference: where barAt() finds nothing,
        // both pictures must have the same pixel. The bars are shown again before the hit tests
        // start.
        bars->setVisible(false);
        const QImage without = chart->toPixmap().toImage();
        bars->setVisible(true);
        // The plot area's first and last rows depend on how the chart clips, and the date axis's
        // ticks reach into its bottom over the marks.
        const int ticks = chart->xAxis->tickLengthIn() + chart->xAxis->subTickLengthIn();
        const QRect inside = chart->axisRect()->rect().adjusted(0, 1, 0, -1 - ticks);
        // A mark's pixels are its paper, its black ink, or grey text smoothing between them.
        auto markInk = [](QColor c) {
            // The paper is (255, 255, 225), so each shade between black and paper has equal red
            // and green and blue at 225/255 of them. For red 128 that is 112 in whole numbers; a
            // difference of 2 is allowed for rounding in the text smoothing.
            return c.red() == c.green() && qAbs(c.blue() - c.red() * 225 / 255) <= 2;
        };
        int onBars = 0, onMarks = 0;
        QStringList wrong;
        // Looks at every second pixel in both directions, a quarter of the plot area, to keep the
        // run short with hundreds of bars.
        for (int y = inside.top(); y <= inside.bottom(); y += 2)
            for (int x = inside.left(); x <= inside.right(); x += 2) {
                // Where bars or marks overlap, the hit test must name the one painted on top.
                // Otherwise the colour found at this pixel belongs to another bar and is recorded
                // as wrong.
                const int i = bars->barAt(QPoint(x, y));
                const QColor c = drawn.pixelColor(x, y);
                if (i < 0) {
                    // Away from every bar and mark the chart shows what lies under them.
                    if (c != without.pixelColor(x, y) && wrong.size() < 5)
                        wrong << u"(%1, %2) no bar, drawn %3"_s.arg(x).arg(y).arg(c.name());
                    continue;
                }
                const QLine line = bars->markLine(i);
                // The line to the label is a single pixel row, so it is matched by its y and its
                // two ends; the box is an ordinary rectangle test.
                const bool onMark = bars->markBox(i).contains(x, y) ||
                                    (y == line.y1() && x >= line.x1() && x <= line.x2());
                const QRgb fill = bars->colour(i).rgb();
                const QRgb frame = bars->colour(i).darker(140).rgb();
                // On the bar itself both the fill and the darker frame count as right. At most
                // five mismatches are collected, which keeps the failure message readable.
                const bool right = onMark ? markInk(c) : c.rgb() == fill || c.rgb() == frame;
                (onMark ? onMarks : onBars) += 1;
                if (!right && wrong.size() < 5)
                    wrong << u"(%1, %2) bar %3 %4 drawn %5"_s.arg(x).arg(y).arg(i).arg(
                        onMark ? u"mark"_s : u"bar"_s, c.name());
            }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
        // These two counts make sure the loop really met bars and marks; a hit test that found
        // nothing could not get past them.
        QVERIFY(onBars > 100);
        QVERIFY(onMarks > 100);
    }

    void draggingOverABarMovesThePlot() {
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        ScheduleChart* chart = m_page->Chart();
        chart->replot();
        const QPoint onBar = chart->bars()->barRect(0).center();
        QCOMPARE(chart->bars()->barAt(onBar), 0);
        const QCPRange before = dateRange();
        QTest::mousePress(chart, Qt::LeftButton, {}, onBar);
        QTest::mouseMove(chart, onBar - QPoint(100, 0));
        QTest::mouseRelease(chart, Qt::LeftButton, {}, onBar - QPoint(100, 0));
        // The plot is at most 704 pixels wide for nine days, so 100 pixels are at least 9 x 100 /
        // 704 = 1.28 days. Pulling to the left must therefore move the lower end by more than one
        // day.
        QVERIFY(dateRange().lower > before.lower + 86400);     // later days come into view
        QVERIFY(qAbs(dateRange().size() - before.size()) < 1); // no zoom
        QVERIFY(!QApplication::activePopupWidget());
    }

    void chartTimeAcrossClockChanges_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("around");
        QTest::newRow("summer time begins") << QByteArray("Europe/Berlin") << at(2010, 3, 28, 2, 0);
        QTest::newRow("summer time ends") << QByteArray("Europe/Berlin") << at(2010, 10, 31, 3, 0);
        QTest::newRow("a half-hour change")
            << QByteArray("Australia/Lord_Howe") << at(2010, 10, 3, 2, 0);
    }
    void chartTimeAcrossClockChanges() {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, around);
        // The zone is switched for this process, so the old value is kept to be put back at the
        // end; later tests work with local time too.
        const QByteArray saved = qgetenv("TZ");
        qputenv("TZ", zone);
        SchedulePage::ChartSeconds many;
        const DateTimeValue centre = toDateTimeValue(around);
        int changes = 0;
        double lastOffset = 0;
        // Every 7 min 13.25 s over two days, in an order that jumps back and forth.
        for (int k = -400; k <= 400; ++k) {
            // Even k go to one side of the centre and odd k to the other: -400, then +399, then
            // -398 steps. Neighbouring calls mostly lie on opposite sides of the clock change, so
            // an offset carried over from the previous call would give a wrong result. The reach
            // is 400 x 433.25 s, about two days each way.
            const DateTimeValue v = centre + (k % 2 ? -1 : 1) * (k * 433.25) / 86400.0;
            const double one = SchedulePage::chartSeconds(v);
            // One ChartSeconds object serves the whole loop and must agree exactly with the
            // independent single conversion, whatever moments it was asked for before.
            QCOMPARE(many(v), one);
            const double offset = v * 86400.0 - one;
            // The offset is local time in seconds less the chart's seconds, constant until the
            // zone changes its clock. It then jumps by 3600 in Berlin or 1800 on Lord Howe; the
            // threshold of 1 second ignores floating point noise. The first round has no previous
            // offset to compare with.
            changes += k > -400 && qAbs(offset - lastOffset) > 1;
            lastOffset = offset;
        }
        // An unset variable and an empty one are different things: qgetenv gives a null array only
        // for the former, which is then removed again instead of being set to empty text.
        if (saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", saved);
        QVERIFY(changes > 0); // the zone did change its offset in the stretch
    }

    void comingDaysBeforeTheFirstCalculation() {
        m_clock.set(at(2024, 12, 21, 9, 5, 7));
        m_page->initAtStartup();
        // Without a calculation the window starts at the clock itself, with no two-day gap, and
        // runs nine days from there.
        QCOMPARE(dateRange().lower, secs(at(2024, 12, 21, 9, 5, 7)));
        QCOMPARE(dateRange().upper, secs(at(2024, 12, 30, 9, 5, 7)));
        m_page->Chart()->replot();
        const QStringList ticks = m_page->Chart()->xAxis->tickVectorLabels();
        QVERIFY(ticks.size() >= 3);
        QCOMPARE(ticks.first().size(), 5); // "dd.MM"
        QVERIFY(ticks.contains(u"25.12"_s));
        // A calculation takes over the axis.
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        // Calling the start-up step again must leave the calculated window alone. With the clock
        // still in December 2024, a reset of the axis would be seen at once.
        m_page->initAtStartup();
        QCOMPARE(dateRange().lower, secs(at(2010, 1, 26, 9, 30)));
    }

    void emptyChartExplainsItself_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("catalogue"); // empty: the shipped one
        QTest::addColumn<int>("research");          // percent off the 52-hour Яблоко
        QTest::addColumn<QString>("notice");
        const QString raise =
            u"Ни одно растение до уровня %1 не растёт дольше 48 часов: графику нечего "
            u"показать.\nЧтобы увидеть больше растений, поднимите уровень кнопкой "
            u"«Настройки»."_s;
        const QString highest = u"Ни одно из показанных растений не растёт дольше 48 часов при "
                                u"этих настройках: графику нечего показать."_s;
        // Neither crop grows longer than 48 hours, and the highest level among them is 22. At
        // limit 21 Морковь is still hidden, so the notice suggests raising the level; at 22 no
        // crop is left to uncover and the other text is due.
        const QStringList shortOnes{crop(1, u"Морковь"_s, u"002:00"_s, 22),
                                    crop(23, u"Розы"_s, u"048:00"_s, 21)};
        const QStringList withApple = shortOnes + QStringList{crop(25, u"Яблоко"_s, u"052:00"_s)};
        QTest::newRow("the starter level charts nothing")
            << 10 << QStringList() << 0 << raise.arg(10);
        QTest::newRow("below the highest level the hint is to raise it")
            << 21 << shortOnes << 0 << raise.arg(21);
        QTest::newRow("level 22 charts the long-growing crops")
            << 22 << QStringList() << 0 << QString();
        QTest::newRow("at the highest level there is no level to raise")
            << 22 << shortOnes << 0 << highest;
        // Ten percent of research brings Яблоко from 52 hours to 48 or less, and its bar goes.
        // Five percent, in the next row, leaves it above the limit.
        QTest::newRow("at the highest level research can shorten the last long crop")
            << 22 << withApple << 10 << highest;
        QTest::newRow("and less research leaves it charted") << 22 << withApple << 5 << QString();
    }
    void emptyChartExplainsItself() {
        QFETCH(int, level);
        QFETCH(QStringList, catalogue);
        QFETCH(int, research);
        QFETCH(QString, notice);
        const bool empty = !notice.isEmpty();
        // Replaces what init() had set; the page built there is thrown away by whichever table is
        // made below. ResID1 25 ties the research to Яблоко.
        m_settings = Settings{};
        m_settings.LvlLimit = level;
        m_settings.Poliv = -5;
        m_settings.ResID1 = 25;
        m_settings.ResProc1 = research;
        if (catalogue.isEmpty())
            makeShippedTable();
        else
            makeTable(catalogue);
        QCOMPARE(m_page->emptyNotice(), QString()); // nothing said before a calculation
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        // Compares two truths, so it fails both when bars appear next to a notice and when the
        // chart is empty without one.
        QCOMPARE(m_page->Chart()->bars()->count() == 0, empty);
        QCOMPARE(m_page->emptyNotice(), notice);
        if (empty) {
            QCOMPARE(m_page->Chart()->accessibleDescription(), notice);
            // Drawn in the middle of the plot area.
            m_page->Chart()->replot();
            const QImage drawn = m_page->Chart()->toPixmap().toImage();
            const QRect plot = m_page->Chart()->axisRect()->rect();
            const QRect middle(plot.center() - QPoint(150, 10), QSize(300, 20));
            // One dark pixel (grey below 100) in the 300 x 20 strip around the centre is proof
            // enough that text was drawn there, and both loops stop at it.
            bool inked = false;
            for (int y = middle.top(); y <= middle.bottom() && !inked; ++y)
                for (int x = middle.left(); x <= middle.right() && !inked; ++x)
                    inked = qGray(drawn.pixel(x, y)) < 100;
            QVERIFY(inked);
        } else {
            QCOMPARE(m_page->Chart()->accessibleDescription(), QString());
        }
    }

    void reminderFromABarWithTheMouse_data() {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("research");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QStringList>("added");
        const QDateTime start = at(2030, 1, 10, 12, 30);
        QTest::newRow("OK adds the ready moment")
            << start << false << true << QStringList{u"13.01.2030 0:30:00 Созрела: Мирабель"_s};
        QTest::newRow("Cancel adds nothing") << start << false << false << QStringList();
        // The reminders' clock stands in January 2030, so a crop planted in 2010 was ripe long
        // ago. The row presses OK and still expects no reminder.
        QTest::newRow("a moment already past is refused with a word and adds nothing")
            << at(2010, 1, 24, 9, 30) << false << true << QStringList();
        // 61 hours less 7 % research, then watered: 52.17888375 hours, 187843.98 seconds.
        QTest::newRow("a fraction of a second counts as a whole one")
            << start << true << true
            << QStringList{u"%1 Созрела: Мирабель"_s.arg(
                   start.addSecs(187844).toString(u"dd.MM.yyyy H:mm:ss"_s))};
    }
    void reminderFromABarWithTheMouse() {
        QFETCH(QDateTime, start);
        QFETCH(bool, research);
        QFETCH(bool, accept);
        QFETCH(QStringList, added);
        if (research) {
            // The settings are changed first and the page is then rebuilt with a 61-hour crop,
            // whose id 24 is the one the research applies to.
            m_settings.Poliv = 0;
            m_settings.ResID1 = 24;
            m_settings.ResProc1 = 7;
            makeTable({crop(24, u"Мирабель"_s, u"061:00"_s)});
        }
        // Taken only after makeTable, which replaces the rig; a reference from before would point
        // to a destroyed one.
        test::ReminderRig& rig = *m_rig;
        TfmNoteEdit dialog(m_fs);
        m_dialog = &dialog;
        pick(start);
        m_page->btTimeClick();
        m_page->Chart()->replot();
        ScheduleChart* chart = m_page->Chart();
        const QPoint onBar = chart->bars()->barRect(0).center();
        // The event is sent straight to the chart with both positions filled in: the local one
        // decides which bar is meant, the global one is where a menu opens on the screen.
        QContextMenuEvent click(QContextMenuEvent::Mouse, onBar, chart->mapToGlobal(onBar));
        QApplication::sendEvent(chart, &click);
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(actionTexts(menu), (QStringList{u"Напомнить, когда созреет"_s, u"-"_s,
                                                 u"Сохранить как картинку…"_s}));
        QAction* remind = menu->actions().front();
        // Worked out from the bar before the dialog opens, so the dialog's fields are compared
        // with the moment the chart holds and not with one read back from the dialog.
        const QDateTime ready = SchedulePage::readyMoment(m_page->shownBars().front().ready);
        QStringList refused;
        QVERIFY(test::withModal<TfmNoteEdit>(
            dialog,
            [&] {
                // The click opens a modal dialog, so the checks run in the second function while
                // the dialog is up. A plain statement after the click would come too late to see
                // it.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remind).center());
            },
            [&](TfmNoteEdit& d) {
                QCOMPARE(d.windowTitle(), u"Добавить новую заметку"_s);
                QCOMPARE(d.text(), u"Созрела: Мирабель"_s);
                QCOMPARE(QDateTime(d.date(), d.time()), ready);
                QTest::mouseClick(accept ? d.BitBtn2() : d.BitBtn1(), Qt::LeftButton);
                // A refused OK keeps the dialog, which the player then cancels.
                if (d.isVisible()) {
                    // Taken while the dialog is still open, so that the text can be compared below
                    // and cleanup() finds nothing left.
                    refused = MessageBox::takeShown();
                    QTest::mouseClick(d.BitBtn1(), Qt::LeftButton);
                }
            }));
        QCOMPARE(reminders(rig), added);
        // The refusal is expected only when OK was pressed and nothing was added. Cancelling adds
        // nothing either, but must stay silent.
        QCOMPARE(refused, accept && added.isEmpty()
                              ? QStringList{u"information: Время напоминания уже прошло"_s}
                              : QStringList());
    }

    void reminderWithTheKeyboardAlone_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
        // Platforms that turn the Menu key into a context-menu request of their own.
        QTest::newRow("the keyboard's context-menu request") << 0 << int(Qt::NoModifier);
    }
    void reminderWithTheKeyboardAlone() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        test::ReminderRig& rig = *m_rig;
        TfmNoteEdit dialog(m_fs);
        m_dialog = &dialog;
        pick(at(2030, 1, 10, 12, 30));
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
        // The keyboard path starts at the button: Space calculates and a single Tab then has to
        // land on the chart.
        m_page->btTime()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(m_page->btTime(), Qt::Key_Space);
        QCOMPARE(m_page->Chart()->bars()->count(), 3);
        ScheduleChart* chart = m_page->Chart();
        QTest::keyClick(m_page->btTime(), Qt::Key_Tab);
        QVERIFY(chart->hasFocus());
        // Arriving by the keyboard starts on the lowest bar, highlighted.
        QCOMPARE(chart->currentBar(), 0);
        QCOMPARE(chart->bars()->highlighted(), 0);
        // Up and Right go to the next bar, Down and Left to the previous one, without wrapping.
        // The steps are 0, 1, 2, still 2, then 1, 0, still 0; End jumps to 2 and Left goes back to
        // 1, which is Яблоко.
        QTest::keyClick(chart, Qt::Key_Up);
        QTest::keyClick(chart, Qt::Key_Right);
        QCOMPARE(chart->currentBar(), 2);
        QTest::keyClick(chart, Qt::Key_Right); // stays on the last
        QCOMPARE(chart->currentBar(), 2);
        QTest::keyClick(chart, Qt::Key_Down);
        QTest::keyClick(chart, Qt::Key_Left);
        QTest::keyClick(chart, Qt::Key_Left); // stays on the first
        QCOMPARE(chart->currentBar(), 0);
        QTest::keyClick(chart, Qt::Key_End);
        QTest::keyClick(chart, Qt::Key_Left);
        QCOMPARE(chart->currentBar(), 1);
        QCOMPARE(chart->bars()->highlighted(), 1);
        if (key != 0) {
            QTest::keyClick(chart, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        } else {
            // A request from the keyboard carries a position, here the chart's centre, but it must
            // be answered for the current bar. The dialog below proves it by naming Яблоко.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, chart->rect().center(),
                                      chart->mapToGlobal(chart->rect().center()));
            QApplication::sendEvent(chart, &request);
        }
        QMenu* menu = openMenu();
        QVERIFY(menu);
        // The first entry is already active, so Return alone chooses the reminder without an arrow
        // key.
        QCOMPARE(menu->activeAction(), menu->actions().front());
        QVERIFY(test::withModal<TfmNoteEdit>(
            dialog, [&] { QTest::keyClick(menu, Qt::Key_Return); },
            [&](TfmNoteEdit& d) {
                QCOMPARE(d.text(), u"Созрела: Яблоко"_s);
                // Both are editable: a word added to the text stays.
                d.edNote()->setFocus();
                QTest::keyClick(d.edNote(), Qt::Key_End);
                QTest::keyClicks(d.edNote(), u"!"_s);
                QTest::keyClick(d.edNote(), Qt::Key_Return);
            }));
        // 52 hours after 10.01.2030 12:30 is 12.01 16:30, and the typed exclamation mark has come
        // through into the stored text.
        QCOMPARE(reminders(rig), QStringList{u"12.01.2030 16:30:00 Созрела: Яблоко!"_s});
        QVERIFY(!QApplication::activePopupWidget());
        // Leaving the chart takes the highlight away.
        QTest::keyClick(chart, Qt::Key_Backtab);
        QVERIFY(!chart->hasFocus());
        QCOMPARE(chart->bars()->highlighted(), -1);
    }

    void savesThePicture() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList suggested;
        QString answer = dir.filePath(u"chart"_s);
        // Stands in for the file dialog. It holds answer by reference, so changing that variable
        // later in the test changes what the next save is told.
        m_page->setSaveFileAsker([&](QWidget*, const QString& s) {
            suggested << s;
            return answer;
        });
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        ScheduleChart* chart = m_page->Chart();
        // Through the chart's menu, away from every bar.
        const QPoint empty = chart->axisRect()->rect().topRight() + QPoint(-3, 3);
        // Makes sure the corner is really free; on a bar the menu would have the reminder entry
        // and the separator as well.
        QCOMPARE(chart->bars()->barAt(empty), -1);
        QContextMenuEvent click(QContextMenuEvent::Mouse, empty, chart->mapToGlobal(empty));
        QApplication::sendEvent(chart, &click);
        QMenu* menu = openMenu();
        QVERIFY(menu);
        QCOMPARE(actionTexts(menu), QStringList{u"Сохранить как картинку…"_s});
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(suggested.size(), 1);
        QCOMPARE(QFileInfo(suggested.front()).fileName(), u"Время роста 2010-01-24.png"_s);
        // The answer was "chart" without an extension, and the file is found as chart.png: the
        // page has added the ending. Its size equals the chart's on screen.
        const QImage saved(dir.filePath(u"chart.png"_s), "PNG");
        QVERIFY(!saved.isNull());
        QCOMPARE(saved.size(), chart->size());
        QCOMPARE(saved.size(), QSize(704, 417));

        // Cancelled: nothing written.
        answer.clear();
        // An empty answer stands for a cancelled dialog. The folder still holds only the first
        // picture, and a message box would be noticed in the takeShown() that follows the next
        // save.
        m_page->saveImage();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"chart.png"_s});
        // A folder that is not there: the error box says so, nothing is left behind.
        answer = dir.filePath(u"missing/chart.png"_s);
        m_page->saveImage();
        const QStringList shown = MessageBox::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.front().contains(u"Не удалось сохранить картинку «%1»"_s.arg(answer)),
                 qPrintable(shown.front()));
        QVERIFY(!QFileInfo::exists(answer));
    }

    void hoverShowsTheBarsDetails() {
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        const QString expected =
            u"Мирабель\nВремя роста: 60 ч 00 мин\nСозреет: 26.01.2010 21:30:00"_s;
        QCOMPARE(m_page->barToolTip(0), expected);
        ScheduleChart* chart = m_page->Chart();
        chart->replot();
        const QPoint onMark = chart->bars()->markBox(0).center();
        // Tool tips come with a help event, which is sent directly here so that the test need not
        // wait for a resting mouse. The position is on the mark, which counts as part of its bar.
        QHelpEvent over(QEvent::ToolTip, onMark, chart->mapToGlobal(onMark));
        QApplication::sendEvent(chart, &over);
        QTRY_COMPARE(QToolTip::text(), expected);
        QToolTip::hideText();
        // The first tip has to be gone before the empty spot is tried, otherwise its remains would
        // be taken for a new one.
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint away = chart->axisRect()->rect().topRight() + QPoint(-3, 3);
        QHelpEvent elsewhere(QEvent::ToolTip, away, chart->mapToGlobal(away));
        QApplication::sendEvent(chart, &elsewhere);
        QVERIFY(!QToolTip::isVisible());
        // Fractions of hours show as minutes.
        m_settings.Poliv = 0;
        m_settings.ResID1 = 24;
        m_settings.ResProc1 = 7;
        makeTable({crop(24, u"Мирабель"_s, u"061:00"_s)});
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        // 52.17888375 hours are 52 h and 10.73 min, shown rounded as 11. The ready moment keeps
        // the seconds: 187844 s are two days and 4:10:44, which added to 24.01 9:30 gives 26.01
        // 13:40:44.
        QCOMPARE(m_page->barToolTip(0),
                 u"Мирабель\nВремя роста: 52 ч 11 мин\nСозреет: 26.01.2010 13:40:44"_s);
    }

    void screenReaderHearsTheBars() {
        ScheduleChart* chart = m_page->Chart();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(chart);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Chart);
        // Counted before the first calculation. The bars' items come after these three, so bar i
        // is child widgets + i.
        const int widgets = iface->childCount(); // the pickers and the button
        QCOMPARE(widgets, 3);
        auto barNames = [&] {
            QStringList out;
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface* child = iface->child(i);
                if (child->role() == QAccessible::ListItem) {
                    out << child->text(QAccessible::Name);
                    // Both directions of the lookup must agree. A wrong index shows up as an extra
                    // entry in the list, which then differs from the expected names.
                    if (iface->indexOfChild(child) != i)
                        out << u"(misplaced)"_s;
                }
            }
            return out;
        };
        pick(at(2010, 1, 24, 9, 30));
        m_page->btTimeClick();
        QCOMPARE(barNames(), (QStringList{u"26.01 21:30 Мирабель"_s, u"26.01 13:30 Яблоко"_s,
                                          u"05.02 21:30 Кофе"_s}));
        // Child 3 + 1, the second bar. Its rectangle and the hit test through screen coordinates
        // must both lead to this same item, also when the point lies on the mark.
        QAccessibleInterface* yablokoItem = iface->child(widgets + 1);
        QCOMPARE(yablokoItem->parent(), iface);
        QCOMPARE(yablokoItem->rect(), chart->barScreenRect(1));
        const QPoint onMark = chart->mapToGlobal(chart->bars()->markBox(1).center());
        QCOMPARE(iface->childAt(onMark.x(), onMark.y()), yablokoItem);
        // The keyboard's bar is the focused item.
        chart->setFocus(Qt::TabFocusReason);
        chart->setCurrentBar(1);
        QCOMPARE(iface->focusChild(), yablokoItem);
        QVERIFY(yablokoItem->state().focused);
        // A new calculation makes new items, in the new order.
        m_table->sort(CropField::fName, false);
        // The earlier item belongs to the former calculation, so from here on the items are
        // fetched again through barNames() and the old pointer is not used.
        m_page->btTimeClick();
        QCOMPARE(barNames(), (QStringList{u"05.02 21:30 Кофе"_s, u"26.01 21:30 Мирабель"_s,
                                          u"26.01 13:30 Яблоко"_s}));
        makeTable({crop(1, u"Морковь"_s, u"002:00"_s)});
        m_page->btTimeClick();
        // makeTable has destroyed the chart together with its page, so the interface is asked for
        // anew from the current chart. A 2-hour crop gives no bar, which leaves just the three
        // controls.
        QCOMPARE(QAccessible::queryAccessibleInterface(m_page->Chart())->childCount(), widgets);
    }
};

// Creates the application object and runs the private slots in the order of their declaration,
// with init() and cleanup() around each data row. The moc output is included below because the
// class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestSchedulePage)
#include "tst_schedulepage.moc"
