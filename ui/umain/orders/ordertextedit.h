// The order text field: a plain text field that takes a very long paste in steps and lets go of
// a very long text at once, so that the window keeps answering with a text of a million lines.
#pragma once

#include "common/allocator.h"
#include "umain/orders/textmirror.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QThreadPool>
#include <QTimer>
#include <optional>

namespace tillmark {

/** A QPlainTextEdit whose pastes (the clipboard, dropped text, insertLongPlainText) of more than
 *  kLongTextLines lines go in over several turns of the event loop, each short enough to keep
 *  the window answering from frame to frame. While they do, the field is read-only, textChanged
 *  is held back and comes once when the whole text is in; the long paste cannot be undone.
 *  Shorter texts go in at once, as in any text field.
 *
 *  Emptying a long text (the whole of it replaced by a paste, deleted with Delete or Backspace,
 *  or clearText) puts a fresh document in the field and lets the old one go on another thread:
 *  taking a million lines out of a document one by one, or even clear(), holds the window for
 *  long. Deleting the whole text stays undoable: the old document is kept, and undo (Ctrl+Z or
 *  the context menu) once the fresh document has nothing left to undo brings it back, with the
 *  cursor at its end as Qt's own undo leaves it; redo empties it again. A document of more than
 *  kSwapBackBlocks blocks comes back as a long paste of its text (laid out anew at once it would
 *  hold the window), after which what was typed before the deletion is no longer undone. */
class OrderTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    /** Line breaks from which a text goes in in steps. */
    static constexpr qsizetype kLongTextLines = 2000;
    /** Text blocks or characters from which an emptied text's document is replaced. */
    static constexpr int kLongDocumentBlocks = 2000;
    static constexpr int kLongDocumentCharacters = 200000;
    /** Blocks up to which a deleted document is put back whole by undo; a longer one's text goes
     *  back in in steps. */
    static constexpr int kSwapBackBlocks = 20000;
    /** Blocks and characters past which a long paste's document arrays have surely left the C
     *  library's heap (with the document at least doubled since the paste began); the paste
     *  holds the heap's free stretches until then (see HeapStretchesTaken). */
    static constexpr int kMappedArraysBlocks = 65536;
    static constexpr int kMappedArraysCharacters = 524288;

    explicit OrderTextEdit(QWidget* parent = nullptr);
    ~OrderTextEdit() override;

    /** Inserts the text at the cursor in place of the selection, in steps when it is long; the
     *  cursor ends after it. */
    void insertLongPlainText(const QString& text);
    /** Empties the field as clear() does (the undo history goes with the text). */
    void clearText();
    /** The field's characters now, to be read on any thread with rawTextOf(). */
    TextPieces textPieces() const;

    /** Whether a long paste is still going in. */
    bool isLoading() const { return m_loading; }
    /** What a long paste brings: the field's characters before it (the selection it replaces
     *  removed; rawTextOf() gives their raw text), where it goes in, and the pasted text. */
    struct PasteSource {
        TextPieces before;
        qsizetype at = 0;
        PieceText text;
    };
    /** While a long paste goes in: what it brings, so that the text can be read before the field
     *  has taken it all. */
    const PasteSource& pasteSource() const { return m_source; }
    /** The whole text as QTextDocument::toRawText() gives it once the paste is complete. Needs
     *  no widget: safe on any thread. */
    static QString finalRawText(const PasteSource& source);
    /** Whether the last long paste went in whole (and was not stopped). */
    bool lastPasteCompleted() const { return m_completed; }
    /** Stops a long paste: what is in stays, the rest is dropped, textChanged is not sent. */
    void stopLoading();

Q_SIGNALS:
    /** A long paste started (true) or ended or was stopped (false). */
    void loadingChanged(bool loading);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool isLongDocument() const;
    bool wholeTextSelected(const QTextCursor& c) const;
    /** A fresh empty document like the present one, owned by the field. */
    QTextDocument* freshDocument() const;
    /** Puts `doc` in the field; the present document is handed back, still owned by the field. */
    QTextDocument* swapDocument(QTextDocument* doc);
    /** Deletes a document that the field no longer shows, on another thread. */
    void letGo(QTextDocument* doc);
    void letGoOfUndoneDocuments();
    /** Deletes the documents let go of while a paste went in. */
    void letGoOfPending();
    /** Deletes the whole long text, undoably. */
    void deleteWholeText();
    bool canUndoDeletion() const;
    bool canRedoDeletion() const;
    void undoDeletion();
    void redoDeletion();

    /** Begins a long paste of `text`; the line breaks have been counted by the caller. */
    void startSteps(const PieceText& text, bool keepUndone = false);
    void insertStep();
    /** Whether the document's arrays have surely left the heap since m_heapTaken was taken. */
    bool documentArraysMapped() const;
    void finishLoading();

    bool m_loading = false;
    bool m_wasReadOnly = false;
    PieceText m_pending;
    PasteSource m_source;
    bool m_completed = false;
    qsizetype m_pendingPos = 0;
    QTextCursor m_insertAt;
    qsizetype m_stepLines = 0;
    QTimer m_stepTimer;
    /** Held from the start of a long paste until the document's arrays have left the heap, so
     *  that they grow without being copied. */
    std::optional<HeapStretchesTaken> m_heapTaken;
    int m_takenAtBlocks = 0;
    int m_takenAtCharacters = 0;
    /** The document as it stood before its whole text was deleted, while that can be undone. */
    QPointer<QTextDocument> m_beforeDeletion;
    /** The emptied document after the deletion was undone, while that can be redone. */
    QPointer<QTextDocument> m_afterDeletion;
    QMetaObject::Connection m_redoEnds;
    QList<QTextDocument*> m_toLetGo;
    QTimer m_letGoSoon;
    /** Deletes documents let go of; waits for them when the field goes. */
    QThreadPool m_disposal;
};

} // namespace tillmark
