#include "umain/orders/textmirror.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace tillmark {

namespace {

// A piece is split once it grows past twice this many characters: an edit copies one piece.
constexpr qsizetype kPieceChars = 16384;

/** The document's characters from `from`, `n` of them; the final block separator, which no
 *  cursor can select, is added when the range reaches it. */
QString charactersOf(QTextDocument* doc, qsizetype from, qsizetype n) {
    const qsizetype last = doc->characterCount() - 1;
    qsizetype end = std::min(from + n, last + 1);
    const bool withFinal = end > last;
    if (withFinal)
        end = last;
    QString text;
    if (end > from) {
        QTextCursor c(doc);
        c.setPosition(static_cast<int>(from));
        c.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
        text = c.selectedText();
    }
    if (withFinal)
        text += QChar(QChar::ParagraphSeparator);
    return text;
}

} // namespace

QString rawTextOf(const TextPieces& pieces) {
    qsizetype total = 0;
    for (const QString& p : pieces)
        total += p.size();
    QString text;
    text.reserve(total);
    for (const QString& p : pieces)
        text += p;
    text.chop(1); // the final block separator
    return text;
}

PieceText::PieceText(const QString& text) : PieceText(TextPieces{text}, text.size()) {}

PieceText::PieceText(TextPieces pieces, qsizetype size) : m_pieces(std::move(pieces)) {
    qsizetype at = 0;
    m_starts.reserve(m_pieces.size());
    for (const QString& p : std::as_const(m_pieces)) {
        m_starts.append(at);
        at += p.size();
    }
    m_size = std::clamp<qsizetype>(size, 0, at);
}

qsizetype PieceText::pieceAt(qsizetype pos) const {
    const auto after = std::upper_bound(m_starts.cbegin(), m_starts.cend(), pos);
    return static_cast<qsizetype>(after - m_starts.cbegin()) - 1;
}

qsizetype PieceText::lineEnd(qsizetype from) const {
    if (from < 0 || from >= m_size)
        return -1;
    for (qsizetype k = pieceAt(from); k < m_pieces.size() && m_starts[k] < m_size; ++k) {
        const QString& piece = m_pieces[k];
        const qsizetype start = m_starts[k];
        const qsizetype end = std::min(piece.size(), m_size - start);
        for (qsizetype i = std::max<qsizetype>(from - start, 0); i < end; ++i)
            if (piece[i] == QLatin1Char('\n') || piece[i] == QChar::ParagraphSeparator)
                return start + i;
    }
    return -1;
}

QString PieceText::sliced(qsizetype from, qsizetype n) const {
    n = std::min(n, m_size - from);
    if (n <= 0)
        return QString();
    qsizetype k = pieceAt(from);
    const qsizetype offset = from - m_starts[k];
    if (offset + n <= m_pieces[k].size())
        return m_pieces[k].sliced(offset, n);
    QString text;
    text.reserve(n);
    text += QStringView(m_pieces[k]).sliced(offset);
    while (text.size() < n) {
        const QString& piece = m_pieces[++k];
        text += QStringView(piece).first(std::min(piece.size(), n - text.size()));
    }
    return text;
}

QString PieceText::joined() const {
    return sliced(0, m_size);
}

TextMirror* TextMirror::of(QTextDocument* doc) {
    if (auto* m = doc->findChild<TextMirror*>(QString(), Qt::FindDirectChildrenOnly))
        return m;
    return new TextMirror(doc);
}

TextMirror::TextMirror(QTextDocument* doc) : QObject(doc), m_doc(doc) {
    resync();
    connect(doc, &QTextDocument::contentsChange, this, &TextMirror::follow);
}

void TextMirror::resync() {
    m_pieces.clear();
    m_size = 0;
    insert(0, charactersOf(m_doc, 0, m_doc->characterCount()));
}

void TextMirror::follow(int position, int removed, int added) {
    const qsizetype now = m_doc->characterCount();
    // The document reports a range that covers the change, at times reaching past the end it
    // had (an emptied document reports its old length removed and nothing added, though it
    // keeps its final separator): what lies outside the range is unchanged either way.
    if (position < 0 || position > m_size) {
        resync();
        return;
    }
    const qsizetype gone = std::min<qsizetype>(removed, m_size - position);
    const qsizetype come = now - (m_size - gone);
    if (come < 0 || come > std::max<qsizetype>(added, 1) || position + come > now) {
        resync();
        return;
    }
    remove(position, gone);
    insert(position, charactersOf(m_doc, position, come));
}

void TextMirror::remove(qsizetype at, qsizetype n) {
    m_size -= n;
    qsizetype i = 0;
    while (n > 0 && i < m_pieces.size()) {
        const qsizetype len = m_pieces[i].size();
        if (at >= len) {
            at -= len;
            ++i;
            continue;
        }
        const qsizetype cut = std::min(n, len - at);
        if (cut == len) {
            m_pieces.removeAt(i);
        } else {
            m_pieces[i].remove(at, cut);
            ++i;
            at = 0;
        }
        n -= cut;
    }
}

void TextMirror::insert(qsizetype at, const QString& text) {
    if (text.isEmpty())
        return;
    m_size += text.size();
    qsizetype i = 0;
    while (i < m_pieces.size() && at > m_pieces[i].size()) {
        at -= m_pieces[i].size();
        ++i;
    }
    if (i == m_pieces.size()) {
        m_pieces.append(QString());
        at = 0;
    }
    QString& piece = m_pieces[i];
    if (piece.size() + text.size() <= 2 * kPieceChars) {
        piece.insert(at, text);
        return;
    }
    // Too long for one piece: the piece's two sides and the text go in as pieces of their own.
    const QString whole = piece.left(at) + text + piece.mid(at);
    m_pieces.removeAt(i);
    TextPieces parts;
    for (qsizetype from = 0; from < whole.size(); from += kPieceChars)
        parts.append(whole.mid(from, kPieceChars));
    for (qsizetype k = 0; k < parts.size(); ++k)
        m_pieces.insert(i + k, parts[k]);
}

} // namespace tillmark
