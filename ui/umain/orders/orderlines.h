// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of an order text as its field shows them: wrapped lines count as several, found
// without laying out the lines that plainly fit.
#pragma once

#include <QFont>
#include <QStringList>
#include <QTextOption>

class QPlainTextEdit;

namespace tillmark {

/** What decides where the field breaks its lines. */
struct OrderTextGeometry {
    QFont font;
    QTextOption option;
    /** Width of a laid-out line in pixels, as the field's own layout gives it. */
    qreal lineWidth = 0;
};

/** The field's geometry, read from its document layout (which lays out the first block when it
 *  has not done so yet). */
OrderTextGeometry orderTextGeometry(const QPlainTextEdit& field);

/** The shown lines of a text given as QTextDocument::toRawText() gives it (blocks separated by
 *  U+2029): a block that wraps counts as several lines, an empty last block does not count, each
 *  line is cut to kOrderLineLimit characters. */
QStringList shownOrderLines(const QString& rawText, const OrderTextGeometry& geometry);

} // namespace tillmark
