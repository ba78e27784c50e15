// SPDX-License-Identifier: GPL-3.0-or-later
// Any text as an order in the order page's field: the lines read from it are those a full
// layout of every block gives (wrapped blocks as several lines, U+2029 between blocks, each line
// cut to its limit).
#include "orderlayout.h"
#include "orders/ordercalc.h"
#include "umain/orders/orderlines.h"

#include <QGuiApplication>
#include <QTextLayout>
#include <cstdint>
#include <cstdlib>

using namespace tillmark;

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
    for (const QString& line : once)
        if (line.size() > kOrderLineLimit)
            std::abort();
    if (once != test::linesOfAFullLayout(raw, g))
        std::abort();
    return 0;
}
