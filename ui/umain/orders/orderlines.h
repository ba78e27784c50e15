// The lines of an order text as its field shows them, read from a copy of the text so that a long
// order can be read away from the field, on another thread too.
#pragma once

#include <QFont>
#include <QStringList>
#include <QTextOption>
#include <atomic>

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
 *  has not done so yet). Call on the field's thread; the result may then go to another. */
OrderTextGeometry orderTextGeometry(const QPlainTextEdit& field);

/** The shown lines of a text given as QTextDocument::toRawText() gives it (blocks separated by
 *  U+2029): a block that wraps counts as several lines, an empty last block does not count, each
 *  line is cut to kOrderLineLimit characters. Returns what it has read so far once `cancel` is
 *  set. Needs no widget: safe on any thread. */
QStringList shownOrderLines(const QString& rawText, const OrderTextGeometry& geometry,
                            const std::atomic<bool>* cancel = nullptr);

} // namespace tillmark
