// A copy of a text document's characters kept in step with every change, in pieces that are
// shared rather than copied, so that the whole text can be handed to another thread at once.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QTextDocument;

namespace tillmark {

/** The document's characters as pieces: joined, they are its whole buffer, the final block
 *  separator included. Taking one costs as little as copying a list of a few thousand shared
 *  strings; the pieces are never changed in place once handed out. */
using TextPieces = QList<QString>;

/** QTextDocument::toRawText() of a document whose pieces these are. Needs no widget and no
 *  document: safe on any thread. */
QString rawTextOf(const TextPieces& pieces);

/** A text held as the shared pieces it came in and read by position: a pasted text is one
 *  piece, the text of a document put back by undo the pieces of its mirror, so that nothing
 *  need be joined on the window's thread. Safe to copy to any thread. */
class PieceText {
public:
    PieceText() = default;
    explicit PieceText(const QString& text);
    /** The first `size` characters of the pieces joined. */
    PieceText(TextPieces pieces, qsizetype size);

    qsizetype size() const { return m_size; }
    /** Where the next line feed or block separator is from `from` on; -1 when none. */
    qsizetype lineEnd(qsizetype from) const;
    /** The `n` characters from `from` on. */
    QString sliced(qsizetype from, qsizetype n) const;
    /** The whole text. */
    QString joined() const;

private:
    // The piece that holds the character at `pos` (< size()).
    qsizetype pieceAt(qsizetype pos) const;

    TextPieces m_pieces;
    QList<qsizetype> m_starts; // where each piece begins
    qsizetype m_size = 0;
};

/** Kept as a child of its document; follows the document's contentsChange. A change costs the
 *  characters it adds and one piece's copy, whatever the document's length. */
class TextMirror : public QObject {
    Q_OBJECT
public:
    /** The mirror of `doc`, made on first use. */
    static TextMirror* of(QTextDocument* doc);

    /** The document's characters now. */
    TextPieces pieces() const { return m_pieces; }
    /** How many characters the pieces hold (the document's characterCount()). */
    qsizetype size() const { return m_size; }

private:
    explicit TextMirror(QTextDocument* doc);
    void follow(int position, int removed, int added);
    /** Reads the whole document again: only when a change does not add up. */
    void resync();
    void insert(qsizetype at, const QString& text);
    void remove(qsizetype at, qsizetype n);

    QTextDocument* m_doc;
    TextPieces m_pieces;
    qsizetype m_size = 0;
};

} // namespace tillmark
