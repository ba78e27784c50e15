// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/orders/orderlines.h"

#include "orders/ordercalc.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace tillmark {

namespace {

// Pixels of room a block must leave to be taken as one line without laying it out.
constexpr qreal kWrapSafetyMargin = 4;
// Distinct block texts remembered; long orders repeat a few texts, and this bounds the memory
// when they do not.
constexpr qsizetype kRememberedTexts = 65536;

bool laysOutPlainly(QStringView text) {
    // Tabs, other control characters and the line separator lay out differently from their
    // plain advance.
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c == QChar::LineSeparator; });
}

} // namespace

OrderTextGeometry orderTextGeometry(const QPlainTextEdit& field) {
    const QTextDocument* doc = field.document();
    OrderTextGeometry g;
    g.font = doc->defaultFont();
    g.option = doc->defaultTextOption();
    const QTextBlock first = doc->begin();
    // Asking for the block's extent lays it out when the field has not done so yet.
    doc->documentLayout()->blockBoundingRect(first);
    const QTextLayout* layout = first.layout();
    g.lineWidth = layout && layout->lineCount() > 0 ? layout->lineAt(0).width() : 0;
    return g;
}

QStringList shownOrderLines(const QString& rawText, const OrderTextGeometry& geometry) {
    QStringList lines;
    const QFontMetricsF metrics(geometry.font);
    const qreal roomy = geometry.lineWidth - kWrapSafetyMargin;
    // Per text: its lines when it wraps, none when it is one line as it stands.
    QHash<QString, QStringList> known;

    auto layOut = [&](const QString& text) {
        QStringList out;
        QTextLayout layout(text, geometry.font);
        layout.setTextOption(geometry.option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(geometry.lineWidth);
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            out << text.mid(line.textStart(),
                            std::min<qsizetype>(line.textLength(), kOrderLineLimit));
        }
        if (out.isEmpty())
            out << text.left(kOrderLineLimit);
        return out;
    };

    const QChar separator = QChar::ParagraphSeparator;
    qsizetype from = 0;
    while (from <= rawText.size()) {
        qsizetype end = rawText.indexOf(separator, from);
        const bool last = end < 0;
        if (last)
            end = rawText.size();
        const QString text = rawText.sliced(from, end - from);
        from = end + 1;
        if (last && text.isEmpty())
            break; // an empty last line is no line

        auto it = known.constFind(text);
        if (it == known.constEnd()) {
            if (known.size() >= kRememberedTexts)
                known.clear();
            const bool whole = text.size() <= kOrderLineLimit && laysOutPlainly(text) &&
                               metrics.horizontalAdvance(text) < roomy;
            it = known.insert(text, whole ? QStringList() : layOut(text));
        }
        if (it->isEmpty())
            lines << text;
        else
            lines << *it;
        if (last)
            break;
    }
    return lines;
}

} // namespace tillmark
