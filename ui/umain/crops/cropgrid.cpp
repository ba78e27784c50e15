// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/crops/cropgrid.h"

#include "common/errorguard.h"
#include "common/menukey.h"
#include "common/palettecolours.h"
#include "umain/crops/cropheader.h"
#include "umain/crops/cropmodel.h"
#include "umain/crops/croppricedelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace tillmark {

namespace {

// Display widths in characters of the columns that take the grid default width.
constexpr int kNameChars = 20;
constexpr int kFloatChars = 10;
constexpr int kCellMargin = 4;

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace

CropGrid::CropGrid(CropTable& table, const Settings& settings, QWidget* parent)
    : QTableView(parent), m_table(table), m_model(new CropModel(table, settings, this)),
      m_header(new CropHeader(this)),
      m_delegate(new CropPriceDelegate(table.formatSettings(), this)) {
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegateForColumn(CropModel::kPriceColumn, m_delegate);
    setItemDelegateForColumn(CropModel::kShopPriceColumn, m_delegate);
    verticalHeader()->hide();
    setShowGrid(true);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    const int rowHeight = fontMetrics().height() + kCellMargin;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setFixedHeight(rowHeight + 2);
    const int widths[CropModel::kColumnCount] = {-1, 55, 55, -1, 80, 62, 62, 151};
    for (int c = 0; c < CropModel::kColumnCount; ++c)
        setColumnWidth(c, widths[c] > 0 ? widths[c] : defaultColumnWidth(c));

    // A title pressed while the edit's text is refused says so, as Enter does.
    m_header->setPressAllowed([this] { return editAcceptableOrRefused(); });
    connect(m_header, &QHeaderView::sectionClicked, this, &CropGrid::titleClicked);
    // No title shows the indicator until the first sort; a click alone would flip it.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
    m_header->setSortIndicatorShown(true);
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, [this] {
        if (m_header->sortIndicatorSection() != m_sortLogical ||
            m_header->sortIndicatorOrder() != m_sortOrder)
            m_header->setSortIndicator(m_sortLogical, m_sortOrder);
    });
    connect(&m_table, &CropTable::aboutToMove, this, &CropGrid::onTableAboutToMove);
    connect(&m_table, &CropTable::currentChanged, this, &CropGrid::followTable);
    connect(m_model, &QAbstractItemModel::modelReset, this, &CropGrid::followTable);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &CropGrid::onViewCurrentChanged);
    applyPriceColour();
}

void CropGrid::applyPriceColour() {
    const QPalette& pal = palette();
    m_model->setPriceColour(
        readableColour(CropModel::designPriceColour(), pal.color(QPalette::Base), pal));
}

void CropGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPriceColour();
}

int CropGrid::defaultColumnWidth(int column) const {
    const QFontMetrics fm(font());
    const int chars =
        CropModel::fieldOfColumn(column) == CropField::fName ? kNameChars : kFloatChars;
    const int dataWidth = chars * fm.horizontalAdvance(QLatin1Char('0'));
    const int titleWidth = fm.horizontalAdvance(CropModel::title(column));
    return std::max(dataWidth, titleWidth) + kCellMargin;
}

void CropGrid::showSortOrder(int logicalIndex, Qt::SortOrder order) {
    m_sortLogical = logicalIndex;
    m_sortOrder = order;
    m_header->setSortIndicator(logicalIndex, order);
}

int CropGrid::menuColumn(std::optional<QPoint> viewportPos) const {
    if (currentIndex().isValid())
        return currentIndex().column();
    if (viewportPos) {
        const int under = columnAt(viewportPos->x());
        if (under >= 0)
            return under;
    }
    return m_header->logicalIndex(0);
}

void CropGrid::showTitleMenu(int column, const QPoint& globalPos) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* sort =
        menu->addAction(QStringLiteral("Сортировать по «%1»").arg(CropModel::title(column)));
    // The menu has closed when its action triggers: the sort runs as a title click's does.
    connect(sort, &QAction::triggered, this, [this, column] { Q_EMIT titleClicked(column); });
    menu->popup(globalPos, sort);
    menu->setActiveAction(sort);
}

QPoint CropGrid::keyboardMenuPoint() const {
    const QRect cell = visualRect(currentIndex());
    const QPoint at = cell.isValid() && viewport()->rect().intersects(cell)
                          ? cell.bottomLeft()
                          : viewport()->rect().topLeft();
    return viewport()->mapToGlobal(at);
}

void CropGrid::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // Where the platform also turns the Menu key into this event, the key press has already
        // opened the menu.
        if (!QApplication::activePopupWidget())
            showTitleMenu(menuColumn(), keyboardMenuPoint());
        return;
    }
    showTitleMenu(menuColumn(viewport()->mapFromGlobal(event->globalPos())), event->globalPos());
}

bool CropGrid::isEditing() const {
    return m_delegate->openEditor() != nullptr;
}

bool CropGrid::editAcceptable() const {
    return !isEditing() || !m_delegate->refused();
}

bool CropGrid::editAcceptableOrRefused() {
    if (editAcceptable())
        return true;
    m_delegate->refuse();
    return false;
}

void CropGrid::closeOpenEditor(bool post) {
    QLineEdit* editor = m_delegate->openEditor();
    if (!editor)
        return;
    m_posting = true;
    if (post)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_posting = false;
}

bool CropGrid::finishEdit() {
    if (!editAcceptableOrRefused())
        return false;
    closeOpenEditor(true);
    return true;
}

void CropGrid::onTableAboutToMove() {
    // Posting the edit itself may move the cursor to the edited row.
    if (m_posting || !isEditing())
        return;
    // The edit belongs to the row that is about to be left: post it there, or drop a text
    // that cannot be posted, so that it never lands on another row.
    closeOpenEditor(editAcceptable());
}

void CropGrid::followTable() {
    const int pos = m_table.currentVisiblePosition();
    const QModelIndex cur = currentIndex();
    if (pos < 0) {
        if (cur.isValid()) {
            m_following = true;
            selectionModel()->clearCurrentIndex();
            m_following = false;
        }
        return;
    }
    if (cur.isValid() && cur.row() == pos)
        return;
    // The edit was posted on aboutToMove; an edit still open belongs to the row being left.
    closeOpenEditor(false);
    m_following = true;
    const QModelIndex target = m_model->index(pos, cur.isValid() ? cur.column() : 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    m_following = false;
}

void CropGrid::onViewCurrentChanged(const QModelIndex& current, const QModelIndex&) {
    if (m_following || !current.isValid())
        return;
    if (current.row() == m_table.currentVisiblePosition())
        return;
    guarded(this, [&] { m_table.moveToVisible(current.row()); });
}

void CropGrid::mousePressEvent(QMouseEvent* event) {
    // A click on another cell does what Enter does: the text is refused and stays in edit.
    if (!editAcceptableOrRefused()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void CropGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!editAcceptable()) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void CropGrid::keyPressEvent(QKeyEvent* event) {
    // Keys the editor leaves alone (arrows, page keys) would move off the row. A modifier pressed
    // on its own moves nothing: Shift on the way to a "+" or the Ctrl of a page key must not
    // refuse the text.
    if (!editAcceptable() && !isModifierKey(event->key())) {
        // Escape cancels the edit at once, whatever it holds.
        if (event->key() == Qt::Key_Escape) {
            closeOpenEditor(false);
            event->accept();
            return;
        }
        m_delegate->refuse();
        event->accept();
        return;
    }
    if (opensContextMenu(event)) {
        showTitleMenu(menuColumn(), keyboardMenuPoint());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace tillmark
