// SPDX-License-Identifier: GPL-3.0-or-later
// Oracles for the order page's lines: every block of an order text laid out in full, with no
// shortcut and nothing remembered, to compare the page's reading with. Header-only: the support
// library links no widgets.
#pragma once

#include "orders/ordercalc.h"
#include "umain/orders/orderlines.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace tillmark::test {

/** The lines the field's own layout shows: each block laid out by the field's document layout,
 *  each of its lines cut to the order line limit; an empty last block is no line. */
inline QStringList linesAsTheFieldLaysThemOut(const QPlainTextEdit& field) {
    QTextDocument* doc = field.document();
    QStringList shown;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty() && !b.next().isValid())
            break;
        doc->documentLayout()->blockBoundingRect(b);
        const QTextLayout* tl = b.layout();
        for (int i = 0; i < tl->lineCount(); ++i)
            shown << b.text().mid(tl->lineAt(i).textStart(),
                                  std::min<qsizetype>(tl->lineAt(i).textLength(), kOrderLineLimit));
    }
    return shown;
}

/** The lines of a raw text (blocks separated by U+2029) when every block is laid out anew with
 *  the geometry's font, option and width. */
inline QStringList linesOfAFullLayout(const QString& raw, const OrderTextGeometry& g) {
    QStringList out;
    const QStringList blocks = raw.split(QChar::ParagraphSeparator);
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        const QString& text = blocks[b];
        if (b == blocks.size() - 1 && text.isEmpty())
            break;
        QTextLayout layout(text, g.font);
        layout.setTextOption(g.option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(g.lineWidth);
        layout.endLayout();
        if (layout.lineCount() == 0)
            out << text.left(kOrderLineLimit);
        for (int i = 0; i < layout.lineCount(); ++i)
            out << text.mid(layout.lineAt(i).textStart(),
                            std::min<qsizetype>(layout.lineAt(i).textLength(), kOrderLineLimit));
    }
    return out;
}

} // namespace tillmark::test
