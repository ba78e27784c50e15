// The order text field: a plain text field that takes a very long paste in steps, so that the
// window keeps answering while a text of a million lines goes in.
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

namespace tillmark {

/** A QPlainTextEdit whose pastes (the clipboard, dropped text, insertLongPlainText) of more than
 *  kLongTextLines lines go in over several turns of the event loop, each short enough to keep
 *  the window answering from frame to frame. While they do, the field is read-only, textChanged
 *  is held back and comes once when the whole text is in; the long paste cannot be undone.
 *  Shorter texts go in at once, as in any text field. */
class OrderTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    /** Line breaks from which a text goes in in steps. */
    static constexpr qsizetype kLongTextLines = 2000;

    explicit OrderTextEdit(QWidget* parent = nullptr);
    ~OrderTextEdit() override;

    /** Inserts the text at the cursor in place of the selection, in steps when it is long; the
     *  cursor ends after it. */
    void insertLongPlainText(const QString& text);
    /** Whether a long paste is still going in. */
    bool isLoading() const { return m_loading; }
    /** What a long paste brings: the field's raw text before it (the selection it replaces
     *  removed), where it goes in, and the pasted text. */
    struct PasteSource {
        QString before;
        qsizetype at = 0;
        QString text;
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

private:
    /** Begins a long paste of `text`; the line breaks have been counted by the caller. */
    void startSteps(const QString& text);
    void insertStep();
    void finishLoading();

    bool m_loading = false;
    bool m_wasReadOnly = false;
    QString m_pending;
    PasteSource m_source;
    bool m_completed = false;
    qsizetype m_pendingPos = 0;
    QTextCursor m_insertAt;
    qsizetype m_stepLines = 0;
    QTimer m_stepTimer;
};

} // namespace tillmark
