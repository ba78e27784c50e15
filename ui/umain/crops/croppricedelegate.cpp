// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/crops/croppricedelegate.h"

#include "base/convert.h"
#include "base/error.h"
#include "common/errorguard.h"
#include "common/focusmove.h"
#include "umain/crops/cropmodel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace tillmark {

NumberCharValidator::NumberCharValidator(QChar decimalSeparator, QObject* parent)
    : QValidator(parent), m_separator(decimalSeparator) {}

// Only single characters are judged, so "1e-5" and "--e" are both Acceptable, as is an empty text.
// Intermediate is never returned, so the validator does not hold back Return in an unfinished
// number; the conversion decides that.
QValidator::State NumberCharValidator::validate(QString& input, int&) const {
    for (const QChar c : input) {
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                             c == QLatin1Char('+') || c == QLatin1Char('-') ||
                             c == QLatin1Char('E') || c == QLatin1Char('e') || c == m_separator;
        if (!allowed)
            return Invalid;
    }
    return Acceptable;
}

CropPriceDelegate::CropPriceDelegate(FormatSettings fs, QWidget* view)
    : QStyledItemDelegate(view), m_fs(std::move(fs)), m_view(view) {}

QWidget* CropPriceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(option.font);
    editor->setValidator(new NumberCharValidator(m_fs.decimalSeparator, editor));
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Text, index.data(Qt::ForegroundRole).isValid()
                                     ? index.data(Qt::ForegroundRole).value<QColor>()
                                     : pal.color(QPalette::Text));
    editor->setPalette(pal);
    m_editor = editor;
    m_index = index;
    m_value.reset();
    m_refusal.clear();
    // The text is converted as it changes, so that its check and its posting read one conversion.
    connect(editor, &QLineEdit::textChanged, editor,
            [this](const QString& text) { convert(text); });
    return editor;
}

void CropPriceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(index.data(Qt::EditRole).toString());
}

void CropPriceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    // The grid edits one cell at a time: the editor posted is the open one.
    if (editor != m_editor)
        return;
    // A text that does not convert keeps the cell in edit.
    if (m_refusing || refused()) {
        refuse();
        return;
    }
    guarded(m_view, [&] {
        model->setData(index, m_value ? QVariant(*m_value) : QVariant(QString()), Qt::EditRole);
    });
}

void CropPriceDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // The record is dropped only for its own editor, so destroying another one leaves the open
    // edit intact.
    if (editor == m_editor) {
        m_editor = nullptr;
        m_index = QPersistentModelIndex();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

QLineEdit* CropPriceDelegate::openEditor() const {
    return m_editor.data();
}

void CropPriceDelegate::convert(const QString& text) const {
    m_value.reset();
    m_refusal.clear();
    if (text.isEmpty() || !m_index.isValid())
        return;
    try {
        m_value =
            strToFloatField(text, cropFieldName(CropModel::fieldOfColumn(m_index.column())), m_fs);
    } catch (const Error& e) {
        m_refusal = e.message();
    }
}

void CropPriceDelegate::refuse() const {
    if (m_refusing || !refused())
        return;
    QPointer<QLineEdit> editor = m_editor;
    const QString message = m_refusal;
    // The error box takes the focus from the editor; that focus change must not post the text.
    m_refusing = true;
    guarded(m_view, [&] { throw Error(message); });
    m_refusing = false;
    if (editor)
        editor->setFocus(Qt::OtherFocusReason);
}

bool CropPriceDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor || editor != m_editor)
        return QStyledItemDelegate::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
             key == Qt::Key_Backtab) &&
            refused()) {
            refuse();
            return true;
        }
        break;
    }
    case QEvent::FocusOut: {
        if (m_refusing)
            return true;
        if (!refused())
            break;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A click into the grid (a row, a title) refuses on its press, which comes next and
        // also comes when the window was not active and no focus change was told; refusing
        // here too would say it twice.
        const QWidget* to = QApplication::focusWidget();
        if (reason == Qt::MouseFocusReason && to && (to == m_view || m_view->isAncestorOf(to)))
            return true;
        // Another window taking the focus leaves the edit open as it is; moving elsewhere in
        // this window posts it, which the text refuses.
        if (meansFocusMove(reason))
            refuse();
        return true;
    }
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace tillmark
