// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/plan/planpage.h"

#include "common/errorguard.h"
#include "common/menukey.h"
#include "crops/croptable.h"
#include "crops/harvestplan.h"
#include "reminders/reminders.h"
#include "umain/plan/planmodel.h"
#include "unoteedit/ripereminder.h"
#include "unoteedit/tfmnoteedit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace tillmark {

namespace {

constexpr int kCellMargin = 4;
constexpr int kNameChars = 20;

int twoLineWidth(const QFontMetrics& fm, const QString& title) {
    // The narrowest break of the title into at most two lines at a blank.
    int best = fm.horizontalAdvance(title);
    for (qsizetype at = title.indexOf(QLatin1Char(' ')); at >= 0;
         at = title.indexOf(QLatin1Char(' '), at + 1))
        best = std::min(best, std::max(fm.horizontalAdvance(title.left(at)),
                                       fm.horizontalAdvance(title.mid(at + 1))));
    return best;
}

} // namespace

PlanGrid::PlanGrid(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter |
                                            Qt::Alignment(Qt::TextWordWrap));
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    horizontalHeader()->setStretchLastSection(true);
}

void PlanGrid::applyMetrics() {
    const QFontMetrics fm(font());
    const int zero = fm.horizontalAdvance(QLatin1Char('0'));
    verticalHeader()->setDefaultSectionSize(fm.height() + kCellMargin);
    // Titles wider than what their column holds take two lines, so that all six columns fit the
    // page also on a small screen.
    const QFontMetrics titleFm(horizontalHeader()->font());
    horizontalHeader()->setMinimumHeight(titleFm.lineSpacing() + titleFm.height() +
                                         2 * kCellMargin);
    // Wide enough for the title and for what the column holds at most in the usual case.
    const QString samples[PlanModel::ColumnCount] = {QString(kNameChars, QLatin1Char('0')),
                                                     QStringLiteral("000:00"),
                                                     QStringLiteral("00.00.0000 00:00:00"),
                                                     QStringLiteral("00.00.0000 00:00:00"),
                                                     QStringLiteral("00,00"),
                                                     QStringLiteral("00000,00")};
    for (int c = 0; c < PlanModel::ColumnCount; ++c) {
        const int title = twoLineWidth(titleFm, PlanModel::title(c));
        setColumnWidth(c, std::max(title, fm.horizontalAdvance(samples[c])) + 2 * zero);
    }
}

void PlanGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyMetrics();
}

void PlanGrid::keyPressEvent(QKeyEvent* event) {
    if (opensContextMenu(event)) {
        requestKeyboardMenu();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void PlanGrid::requestKeyboardMenu() {
    const QModelIndex current = currentIndex();
    QPoint at = viewport()->rect().center();
    if (current.isValid()) {
        scrollTo(current);
        const QRect cell = visualRect(current);
        at = QPoint(cell.left() + cell.height(), cell.bottom());
    }
    Q_EMIT menuRequested(current.isValid() ? current.row() : -1, viewport()->mapToGlobal(at));
}

void PlanGrid::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // Where the platform also turns the Menu key into this event, the key press has already
    // opened the menu.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (!QApplication::activePopupWidget())
            requestKeyboardMenu();
        return;
    }
    // A right click makes its row the current one, as a left click would.
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid())
        setCurrentIndex(at);
    Q_EMIT menuRequested(at.isValid() ? at.row() : -1, event->globalPos());
}

PlanPage::PlanPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_table(context.table), m_reminders(&context.reminders),
      m_noteEdit(context.noteEdit) {
    const CropTable& table = context.table;
    setObjectName(QStringLiteral("TabSheet5"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar5"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    m_label = new QLabel(QStringLiteral("&Сбор каждые"), bar);
    m_label->setObjectName(QStringLiteral("lbHours"));
    m_edHours = new QSpinBox(bar);
    m_edHours->setObjectName(QStringLiteral("edHours"));
    m_edHours->setRange(kMinVisitHours, kMaxVisitHours);
    m_edHours->setValue(kDefaultVisitHours);
    m_edHours->setSuffix(QStringLiteral(" ч"));
    m_edHours->setAccessibleName(QStringLiteral("Сбор каждые"));
    m_edHours->setAccessibleDescription(
        QStringLiteral("Через сколько часов вы возвращаетесь собрать урожай"));
    m_label->setBuddy(m_edHours);
    row->addWidget(m_label);
    row->addWidget(m_edHours);
    row->addStretch(1);
    column->addWidget(bar);

    m_model = new PlanModel(table, context.settings, context.clock, context.fs, this);
    m_model->setObjectName(QStringLiteral("dsPlan"));
    m_grid = new PlanGrid(this);
    m_grid->setObjectName(QStringLiteral("dbgPlan"));
    m_grid->setAccessibleName(QStringLiteral("Что посадить"));
    m_grid->setModel(m_model);
    m_grid->applyMetrics();
    column->addWidget(m_grid, 1);
    setTabOrder(m_edHours, m_grid);
    describeGrid();

    connect(m_edHours, &QSpinBox::valueChanged, this, [this](int hours) {
        guarded(window(), [&] {
            m_model->setVisitHours(hours);
            describeGrid();
        });
    });
    connect(&table, &CropTable::reset, this, &PlanPage::planChanged);
    connect(&table, &CropTable::rowChanged, this, &PlanPage::planChanged);
    connect(m_grid, &PlanGrid::menuRequested, this, &PlanPage::showMenu);
    // The grid's current crop keeps its row's highlight when the order changes.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = m_grid->currentIndex();
        m_currentCrop =
            current.isValid() ? m_model->plan()[static_cast<size_t>(current.row())].index : -1;
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        const int row = rowOfCrop(m_currentCrop);
        if (row >= 0)
            m_grid->setCurrentIndex(m_model->index(row, PlanModel::NameColumn));
    });

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(kClockRefreshMs);
    connect(m_clockTimer, &QTimer::timeout, this, &PlanPage::recalculate);
}

PlanPage::~PlanPage() = default;

void PlanPage::settingsChanged() {
    planChanged();
}

void PlanPage::planChanged() {
    // A hidden page has nothing to show: it catches up when shown.
    if (isVisible())
        recalculate();
}

void PlanPage::recalculate() {
    guarded(window(), [&] { m_model->recalculate(); });
}

void PlanPage::describeGrid() {
    m_grid->setAccessibleDescription(
        QStringLiteral("Доход растений за сутки с клетки при сборе урожая раз в %1 ч, лучшие "
                       "сверху")
            .arg(m_model->visitHours()));
}

void PlanPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The ready moments count from now, so they are worked out again at every look.
    recalculate();
    m_clockTimer->start();
}

void PlanPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_clockTimer->stop();
}

int PlanPage::rowOfCrop(int crop) const {
    const std::vector<HarvestPlanRow>& plan = m_model->plan();
    const auto it = std::find_if(plan.begin(), plan.end(),
                                 [crop](const HarvestPlanRow& r) { return r.index == crop; });
    return it == plan.end() ? -1 : static_cast<int>(it - plan.begin());
}

void PlanPage::showMenu(int row, const QPoint& globalPos) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Planted now: the row shows the moments its menu offers, worked out from this moment.
    const int crop = m_model->plan()[static_cast<size_t>(row)].index;
    recalculate();
    row = rowOfCrop(crop);
    if (row < 0)
        return;
    auto* menu = new QMenu(m_grid);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* ripe = menu->addAction(QStringLiteral("Напомнить, когда созреет"));
    QAction* visit = menu->addAction(QStringLiteral("Напомнить к сбору"));
    // Without a growth time there is no moment to be reminded of.
    const bool timed = m_model->plan()[static_cast<size_t>(row)].hours.has_value();
    ripe->setEnabled(timed);
    visit->setEnabled(timed);
    // The menu has closed when its action triggers, so the dialog may run from here; the row is
    // found again by its crop, as the plan may have been worked out anew meanwhile.
    connect(ripe, &QAction::triggered, this, [this, crop] { remindWhenReady(rowOfCrop(crop)); });
    connect(visit, &QAction::triggered, this, [this, crop] { remindAtHarvest(rowOfCrop(crop)); });
    menu->popup(globalPos, ripe);
    menu->setActiveAction(ripe);
}

void PlanPage::remindWhenReady(int row) {
    remindOf(row, false);
}

void PlanPage::remindAtHarvest(int row) {
    remindOf(row, true);
}

void PlanPage::remindOf(int row, bool atVisit) {
    guarded(window(), [&] {
        if (row < 0 || row >= m_model->rowCount())
            return;
        // The moment the row shows, copied: the plan may be worked out anew while the dialog
        // runs.
        const HarvestPlanRow& r = m_model->plan()[static_cast<size_t>(row)];
        if (!r.hours)
            return;
        const QDateTime due = fromDateTimeValue(atVisit ? r.harvestVisit : r.ready);
        const QString name = r.name;
        TfmNoteEdit* const dialog = m_noteEdit ? m_noteEdit() : nullptr;
        if (atVisit)
            remindToHarvest(m_reminders, dialog, due, name);
        else
            remindWhenRipe(m_reminders, dialog, due, name);
    });
}

} // namespace tillmark
