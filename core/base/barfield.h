// The "|" separated fields of the catalogue and the settings line, taken apart from the left.
#pragma once

#include <QStringView>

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

} // namespace tillmark
