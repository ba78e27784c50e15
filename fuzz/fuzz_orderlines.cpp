// Any text as an order in the order page's field: the lines read from it are those a full
// layout of every block gives (wrapped blocks as several lines, U+2029 between blocks, each line
// cut to its limit), whether read at once or on the way the background reading takes.
#include "orders/ordercalc.h"
#include "umain/orders/orderlines.h"

#include <QGuiApplication>
#include <QTextLayout>
#include <atomic>
#include <cstdint>
#include <cstdlib>

using namespace tillmark;

namespace {

// Every block laid out, no shortcut and nothing remembered.
QStringList laidOut(const QString& raw, const OrderTextGeometry& g) {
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    // The font database fills its caches at the first lookup: before the first input.
    QTextLayout warm(QStringLiteral("Огурец x3"), QFont(QStringLiteral("Sans Serif"), 9));
    warm.beginLayout();
    warm.createLine();
    warm.endLayout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    OrderTextGeometry g;
    g.font = QFont(QStringLiteral("Sans Serif"), 9);
    g.option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    g.lineWidth = 40 + data[0] * 2;
    // Typed and pasted lines become blocks, as in the field.
    QString raw = QString::fromUtf8(reinterpret_cast<const char*>(data + 1),
                                    static_cast<qsizetype>(size - 1));
    raw.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);

    const QStringList once = shownOrderLines(raw, g);
    const std::atomic<bool> keepGoing{false};
    if (shownOrderLines(raw, g, &keepGoing) != once)
        std::abort();
    for (const QString& line : once)
        if (line.size() > kOrderLineLimit)
            std::abort();
    if (once != laidOut(raw, g))
        std::abort();
    return 0;
}
