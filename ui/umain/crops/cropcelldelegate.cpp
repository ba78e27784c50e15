#include "umain/crops/cropcelldelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace tillmark {

CropCellDelegate::CropCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CropCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (m_laidOutOnce && paintPlainCell(painter, opt))
        return;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

bool CropCellDelegate::paintPlainCell(QPainter* painter, const QStyleOptionViewItem& opt) const {
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // Only the Fusion style itself (not one derived from it, nor a style sheet over it) is known
    // to paint an item as below.
    if (qstrcmp(style->metaObject()->className(), "QFusionStyle") != 0)
        return false;
    constexpr auto kNotPlain =
        QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing;
    if ((opt.state & kNotPlain) || !opt.showDecorationSelected ||
        (opt.features & (QStyleOptionViewItem::HasCheckIndicator |
                         QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText)) ||
        opt.direction != Qt::LeftToRight)
        return false;

    // The text's place and layout as the style makes them: the cell less a margin each side,
    // one line at the top of a layout as wide as that, the layout aligned in height.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QTextLayout layout(opt.text, opt.font);
    QPointF position;
    if (!opt.text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        layout.setTextOption(textOption);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        const bool oneLine = line.isValid();
        if (oneLine) {
            line.setLineWidth(textRect.width());
            line.setPosition(QPointF(0, 0));
        }
        const bool fits = oneLine && !layout.createLine().isValid() &&
                          line.naturalTextWidth() <= textRect.width();
        layout.endLayout();
        if (!fits)
            return false; // lines or eliding: the style's own way
        const QRect layoutRect = QStyle::alignedRect(
            Qt::LayoutDirectionAuto, opt.displayAlignment & Qt::AlignVertical_Mask,
            layout.boundingRect().size().toSize(), textRect);
        position = QPointF(textRect.x(), layoutRect.top());
    }

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(group, QPalette::Text));
        layout.draw(painter, position);
    }
    painter->restore();
    ++m_cellsLaidOutOnce;
    return true;
}

} // namespace tillmark
