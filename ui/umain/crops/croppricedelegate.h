// SPDX-License-Identifier: GPL-3.0-or-later
// In-place editor of the crop grid's price cells: number characters only, and a text that does not
// convert is refused with the table's message while the cell stays in edit.
#pragma once

#include "base/formatsettings.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QValidator>
#include <optional>

class QLineEdit;

namespace tillmark {

/** Lets through only digits, "+", "-", "E", "e" and the decimal separator. Whether the text
 *  converts is decided when it is posted, with the table's own message. */
class NumberCharValidator : public QValidator {
    Q_OBJECT
public:
    NumberCharValidator(QChar decimalSeparator, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    QChar m_separator;
};

class CropPriceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CropPriceDelegate(FormatSettings fs, QWidget* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    /** The editor that is open, if any. */
    QLineEdit* openEditor() const;
    /** Whether the open editor's text does not convert (an empty text converts: it empties the
     *  field). */
    bool refused() const { return !m_refusal.isEmpty(); }
    /** Shows the refusal of the open editor's text (through the error guard) and gives the
     *  editor the focus back; nothing when the text converts. */
    void refuse() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    /** Converts the open editor's text, as it changes, into m_value or m_refusal. */
    void convert(const QString& text) const;

    FormatSettings m_fs;
    QWidget* m_view;
    mutable QPointer<QLineEdit> m_editor;
    mutable QPersistentModelIndex m_index;
    /** The open editor's text as the field's value (nothing for an empty text), or the table's
     *  message that refuses it. */
    mutable std::optional<double> m_value;
    mutable QString m_refusal;
    mutable bool m_refusing = false;
};

} // namespace tillmark
