// SPDX-License-Identifier: GPL-3.0-or-later
// The "|" separated fields of the catalogue and the settings line, taken apart from the left.
#pragma once

#include <QStringView>
#include <algorithm>
#include <array>
#include <cstddef>

namespace tillmark {

/** The text before the first "|" of `rest`; `rest` becomes the text after it, cut to
 *  `restWidth` characters. Without a "|" the field is empty and `rest` stays as it is. */
inline QStringView takeBarField(QStringView& rest, qsizetype restWidth) {
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {};
    const QStringView field = rest.left(bar);
    rest = rest.mid(bar + 1).left(restWidth);
    return field;
}

/** The first N fields exactly as N calls of takeBarField(rest, restWidth) take them from `line`,
 *  in one pass over it: for lines read by the hundred thousand. */
template <std::size_t N>
std::array<QStringView, N> takeBarFields(QStringView line, qsizetype restWidth) {
    std::array<QStringView, N> fields{};
    const char16_t* const d = line.utf16();
    qsizetype start = 0;
    qsizetype end = line.size();
    for (QStringView& field : fields) {
        qsizetype bar = start;
        while (bar < end && d[bar] != u'|')
            ++bar;
        // No "|" in what remains: this field and every later one stay empty.
        if (bar == end)
            break;
        field = line.sliced(start, bar - start);
        start = bar + 1;
        end = std::min(end, start + restWidth);
    }
    return fields;
}

} // namespace tillmark
