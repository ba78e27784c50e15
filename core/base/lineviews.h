// The lines of a text as views into it, for files read whole and walked once.
#pragma once

#include <QStringView>
#include <vector>

namespace tillmark {

/** Splits `text` into lines exactly as splitLines() does (at CR LF, lone CR or lone LF; a line
 *  end after the last line adds no empty line; an empty text has no lines), but without copying:
 *  the views point into `text`, which must outlive them. */
inline std::vector<QStringView> splitLineViews(QStringView text) {
    std::vector<QStringView> lines;
    const char16_t* const data = text.utf16();
    const qsizetype n = text.size();
    // Counted first, so that a file of a hundred thousand lines fills one allocation.
    qsizetype count = 0;
    for (qsizetype i = 0; i < n; ++i)
        count += data[i] == u'\n' || (data[i] == u'\r' && (i + 1 == n || data[i + 1] != u'\n'));
    lines.reserve(static_cast<size_t>(count) + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(text.sliced(start, i - start));
            if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.push_back(text.sliced(start));
    return lines;
}

} // namespace tillmark
