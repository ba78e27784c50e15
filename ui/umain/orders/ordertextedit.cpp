#include "umain/orders/ordertextedit.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextDocument>
#include <algorithm>

namespace tillmark {

namespace {

// How long the field rests before the documents it let go of are freed.
constexpr int kLetGoRestMs = 500;
// Each step aims at this many milliseconds of work, well inside a frame, so that input and
// painting go on between.
constexpr qint64 kStepNanoseconds = 5'000'000;
constexpr qsizetype kFirstStepLines = 500;
constexpr qsizetype kMinStepLines = 100;
constexpr qsizetype kMaxStepLines = 20000;

/** Whether the text has more than `limit` line feeds; stops counting there. */
bool moreLinesThan(const QString& text, qsizetype limit) {
    qsizetype from = 0;
    for (qsizetype n = 0; n <= limit; ++n) {
        from = text.indexOf(QLatin1Char('\n'), from);
        if (from < 0)
            return false;
        ++from;
    }
    return true;
}

/** The text as a document holds it once inserted: every CR LF, lone CR, LF, paragraph
 *  separator and frame mark ends a block (QTextCursor::insertText's rule), and blocks are
 *  separated by U+2029 in the raw text. */
QString asRawBlocks(QString text) {
    const QString separator(QChar::ParagraphSeparator);
    // A CR LF pair first, so that its CR is not taken for a lone one.
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), separator);
        text.replace(QLatin1Char('\r'), QChar::ParagraphSeparator);
    }
    text.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
    text.replace(QChar(0xFDD0), QChar::ParagraphSeparator);
    text.replace(QChar(0xFDD1), QChar::ParagraphSeparator);
    return text;
}

} // namespace

QString OrderTextEdit::finalRawText(const PasteSource& source) {
    QString inserted = asRawBlocks(source.text.joined());
    const QString before = rawTextOf(source.before);
    if (before.isEmpty())
        return inserted;
    return before.left(source.at) + inserted + before.mid(source.at);
}

OrderTextEdit::OrderTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &OrderTextEdit::insertStep);
    m_disposal.setMaxThreadCount(1);
    m_letGoSoon.setSingleShot(true);
    m_letGoSoon.setInterval(kLetGoRestMs);
    connect(&m_letGoSoon, &QTimer::timeout, this, [this] {
        if (m_loading)
            m_letGoSoon.start();
        else
            letGoOfPending();
    });
    // A document of the field's own from the start: the one QPlainTextEdit makes belongs to
    // its control, which deletes it on the spot when another takes its place.
    auto* doc = new QTextDocument(this);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    TextMirror::of(doc);
    setDocument(doc);
}

OrderTextEdit::~OrderTextEdit() {
    m_stepTimer.stop();
    m_insertAt = QTextCursor();
    letGoOfPending();
}

TextPieces OrderTextEdit::textPieces() const {
    return TextMirror::of(document())->pieces();
}

bool OrderTextEdit::isLongDocument() const {
    const QTextDocument* doc = document();
    return doc->blockCount() > kLongDocumentBlocks ||
           doc->characterCount() > kLongDocumentCharacters;
}

bool OrderTextEdit::wholeTextSelected(const QTextCursor& c) const {
    return c.hasSelection() && c.selectionStart() == 0 &&
           c.selectionEnd() == document()->characterCount() - 1;
}

QTextDocument* OrderTextEdit::freshDocument() const {
    const QTextDocument* old = document();
    auto* doc = new QTextDocument(const_cast<OrderTextEdit*>(this));
    auto* layout = new QPlainTextDocumentLayout(doc);
    if (const auto* oldLayout =
            qobject_cast<const QPlainTextDocumentLayout*>(old->documentLayout()))
        layout->setCursorWidth(oldLayout->cursorWidth());
    doc->setDocumentLayout(layout);
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setDocumentMargin(old->documentMargin());
    doc->setUseDesignMetrics(old->useDesignMetrics());
    doc->setMaximumBlockCount(old->maximumBlockCount());
    doc->setIndentWidth(old->indentWidth());
    doc->setDefaultCursorMoveStyle(old->defaultCursorMoveStyle());
    doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    TextMirror::of(doc);
    return doc;
}

QTextDocument* OrderTextEdit::swapDocument(QTextDocument* doc) {
    QTextDocument* old = document();
    const int removed = old->characterCount();
    // The field's control owns no document of ours, so it leaves the old one alone.
    setDocument(doc);
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        // A screen reader hears of it as of the document's own change: the old characters went
        // and the new ones came.
        QAccessibleTextUpdateEvent update(this, 0, QString(removed, u' '), rawTextOf(textPieces()));
        QAccessible::updateAccessibility(&update);
    }
#endif
    return old;
}

void OrderTextEdit::letGo(QTextDocument* doc) {
    if (!doc || doc == document())
        return;
    if (doc == m_beforeDeletion)
        m_beforeDeletion.clear();
    if (doc == m_afterDeletion)
        m_afterDeletion.clear();
    // Freeing a million laid-out blocks takes longer than a frame. Nothing here refers to the
    // document any more, and with no thread of its own it can be deleted on any.
    doc->setParent(nullptr);
    doc->moveToThread(nullptr);
    // Its blocks were allocated here, so freeing them contends with this thread's own allocations:
    // the document goes once the field has rested a while, not while a paste (which a paste
    // button begins by emptying the field) goes in and is read.
    m_toLetGo.append(doc);
    m_letGoSoon.start();
}

void OrderTextEdit::letGoOfPending() {
    for (QTextDocument* doc : std::exchange(m_toLetGo, {}))
        m_disposal.start([doc] { delete doc; });
}

void OrderTextEdit::letGoOfUndoneDocuments() {
    disconnect(m_redoEnds);
    letGo(m_beforeDeletion);
    letGo(m_afterDeletion);
}

void OrderTextEdit::clearText() {
    stopLoading();
    letGoOfUndoneDocuments();
    if (!isLongDocument()) {
        clear();
        return;
    }
    // As clear(): an empty text, no undo history, one textChanged.
    letGo(swapDocument(freshDocument()));
}

void OrderTextEdit::deleteWholeText() {
    letGoOfUndoneDocuments();
    m_beforeDeletion = swapDocument(freshDocument());
}

bool OrderTextEdit::canUndoDeletion() const {
    return m_beforeDeletion && !document()->isUndoAvailable() && !isReadOnly();
}

bool OrderTextEdit::canRedoDeletion() const {
    return m_afterDeletion && !document()->isRedoAvailable() && !isReadOnly();
}

void OrderTextEdit::undoDeletion() {
    QTextDocument* before = m_beforeDeletion;
    m_beforeDeletion.clear();
    QTextDocument* restored = before;
    if (before->blockCount() <= kSwapBackBlocks) {
        m_afterDeletion = swapDocument(before);
        moveCursor(QTextCursor::End);
    } else {
        // Put back as it stands, a document of so many blocks would be laid out anew at once;
        // its text goes back in in steps instead, as a long paste does (and, as after one, what
        // was typed before it is not undone step by step). The steps read its mirror's pieces
        // as they stand: joined here, a million lines are tens of megabytes to copy.
        const TextMirror* mirror = TextMirror::of(before);
        PieceText text(mirror->pieces(), mirror->size() - 1); // no final separator
        letGo(before);
        m_afterDeletion = swapDocument(freshDocument());
        restored = document();
        startSteps(text, true);
    }
    // An edit in the restored text ends what could be redone.
    m_redoEnds = connect(restored, &QTextDocument::undoCommandAdded, this, [this] {
        disconnect(m_redoEnds);
        letGo(m_afterDeletion);
    });
}

void OrderTextEdit::redoDeletion() {
    disconnect(m_redoEnds);
    QTextDocument* after = m_afterDeletion;
    m_afterDeletion.clear();
    m_beforeDeletion = swapDocument(after);
}

void OrderTextEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) {
        const bool deletes =
            event == QKeySequence::Delete || event == QKeySequence::DeleteStartOfWord ||
            event == QKeySequence::DeleteEndOfWord ||
            (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier));
        if (deletes && isLongDocument() && wholeTextSelected(textCursor())) {
            deleteWholeText();
            event->accept();
            return;
        }
        if (event == QKeySequence::Undo && canUndoDeletion()) {
            undoDeletion();
            event->accept();
            return;
        }
        if (event == QKeySequence::Redo && canRedoDeletion()) {
            redoDeletion();
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void OrderTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (!canUndoDeletion() && !canRedoDeletion()) {
        QPlainTextEdit::contextMenuEvent(event);
        return;
    }
    QMenu* menu = createStandardContextMenu(event->pos());
    // Undo and redo of a whole deleted text belong to the field, not to its present document.
    for (QAction* a : menu->actions()) {
        const bool undo = a->objectName() == QLatin1String("edit-undo") && canUndoDeletion();
        const bool redo = a->objectName() == QLatin1String("edit-redo") && canRedoDeletion();
        if (!undo && !redo)
            continue;
        disconnect(a, &QAction::triggered, nullptr, nullptr);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this,
                undo ? &OrderTextEdit::undoDeletion : &OrderTextEdit::redoDeletion);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void OrderTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText() && !isReadOnly()) {
        const QString text = source->text();
        if (moreLinesThan(text, kLongTextLines)) {
            startSteps(PieceText(text));
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void OrderTextEdit::insertLongPlainText(const QString& text) {
    if (moreLinesThan(text, kLongTextLines)) {
        startSteps(PieceText(text));
        return;
    }
    stopLoading();
    insertPlainText(text);
}

void OrderTextEdit::startSteps(const PieceText& text, bool keepUndone) {
    stopLoading();
    m_loading = true;
    m_wasReadOnly = isReadOnly();
    m_pending = text;
    m_pendingPos = 0;
    m_stepLines = kFirstStepLines;
    {
        const QSignalBlocker hold(this);
        // The undo stack would keep a command per step: a long paste is not undone, and what
        // came before it is not undone past it either.
        if (!keepUndone)
            letGoOfUndoneDocuments();
        if (isLongDocument() && wholeTextSelected(textCursor()))
            letGo(swapDocument(freshDocument()));
        document()->setUndoRedoEnabled(false);
        m_insertAt = textCursor();
        m_insertAt.removeSelectedText();
        // Only what is at hand: the whole text is worked out where it is read.
        m_source = PasteSource{textPieces(), m_insertAt.position(), text};
        m_completed = false;
    }
    setReadOnly(true);
    m_heapTaken.emplace();
    m_takenAtBlocks = document()->blockCount();
    m_takenAtCharacters = document()->characterCount();
    Q_EMIT loadingChanged(true);
    insertStep();
}

void OrderTextEdit::insertStep() {
    if (!m_loading)
        return;
    QElapsedTimer spent;
    spent.start();
    // A step ends after a line feed, so that a CR LF pair is never split into two line breaks.
    qsizetype end = m_pendingPos;
    for (qsizetype n = 0; n < m_stepLines && end < m_pending.size(); ++n) {
        const qsizetype lf = m_pending.lineEnd(end);
        end = lf < 0 ? m_pending.size() : lf + 1;
    }
    {
        const QSignalBlocker hold(this);
        m_insertAt.insertText(m_pending.sliced(m_pendingPos, end - m_pendingPos));
    }
    m_pendingPos = end;
    // Held longer, the stretches would keep the rest of the paste's allocations (the pieces it
    // reads, the result's rows) out of the memory the heap has free.
    if (m_heapTaken && documentArraysMapped())
        m_heapTaken.reset();
    if (m_pendingPos >= m_pending.size()) {
        finishLoading();
        return;
    }
    // The next step's size follows the pace of this one; it grows slowly, so that a slower
    // stretch of the document cannot turn one step into a stall, and shrinks at once.
    const qint64 ns = std::max<qint64>(1, spent.nsecsElapsed());
    const qsizetype paced = static_cast<qsizetype>(std::clamp<qint64>(
        m_stepLines * kStepNanoseconds / ns, m_stepLines / 4, m_stepLines + m_stepLines / 2));
    m_stepLines = std::clamp(paced, kMinStepLines, kMaxStepLines);
    m_stepTimer.start();
}

bool OrderTextEdit::documentArraysMapped() const {
    // The document keeps its blocks, its text fragments and its characters in three arrays, each
    // doubled as it fills. Once the document holds twice what it did, each has grown since the
    // stretches were taken; at 16 bytes or more a block or fragment and 2 a character, these
    // counts put each past 1 MiB. A block that large grows by more than any free stretch left
    // beside it, so it has moved to a mapping of its own.
    const QTextDocument* doc = document();
    return doc->blockCount() >=
               std::max<qint64>(kMappedArraysBlocks, 2 * qint64{m_takenAtBlocks}) &&
           doc->characterCount() >=
               std::max<qint64>(kMappedArraysCharacters, 2 * qint64{m_takenAtCharacters});
}

void OrderTextEdit::finishLoading() {
    m_completed = true;
    stopLoading();
    setTextCursor(m_insertAt);
    ensureCursorVisible();
    Q_EMIT textChanged();
}

void OrderTextEdit::stopLoading() {
    if (!m_loading)
        return;
    m_loading = false;
    m_stepTimer.stop();
    m_pending = PieceText();
    m_source = PasteSource{};
    m_pendingPos = 0;
    m_heapTaken.reset();
    setReadOnly(m_wasReadOnly);
    document()->setUndoRedoEnabled(true);
    if (!m_toLetGo.isEmpty())
        m_letGoSoon.start();
    Q_EMIT loadingChanged(false);
}

} // namespace tillmark
