// The lines of a text as views into it, for files read whole and walked once.
#pragma once

#include <QStringView>
#include <optional>
#include <vector>

namespace tillmark {

/** Splits `text` into lines exactly as splitLines() does (at CR LF, lone CR or lone LF; a line
 *  end after the last line adds no empty line; an empty text has no lines), but without copying:
 *  the views point into `text`, which must outlive them. */
inline std::vector<QStringView> splitLineViews(QStringView text) {
    std::vector<QStringView> lines;
    const qsizetype n = text.size();
    // The searches for one character are vectorised: the next LF, kept while lines that end in
    // a lone CR come before it, and a CR before that LF.
    qsizetype lf = -1;
    qsizetype start = 0;
    while (start < n) {
        if (lf < start) {
            lf = text.indexOf(u'\n', start);
            if (lf < 0)
                lf = n;
        }
        qsizetype end = lf;
        const qsizetype cr = text.sliced(start, lf - start).indexOf(u'\r');
        if (cr >= 0)
            end = start + cr;
        lines.push_back(text.sliced(start, end - start));
        start = end + 1;
        if (end < n && text[end] == u'\r' && start < n && text[start] == u'\n')
            ++start;
    }
    return lines;
}

/** Lines already at hand (views or strings), walked as Cp1251Lines walks the lines of bytes, so
 *  that one loader reads both. */
template <typename Container> class HeldLines {
public:
    explicit HeldLines(Container lines) : m_lines(std::move(lines)) {}
    qsizetype count() const { return static_cast<qsizetype>(m_lines.size()); }
    std::optional<QStringView> next() {
        if (m_next == count())
            return std::nullopt;
        return QStringView(m_lines[m_next++]);
    }

private:
    Container m_lines;
    qsizetype m_next = 0;
};

} // namespace tillmark
