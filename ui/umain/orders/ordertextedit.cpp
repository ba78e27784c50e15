#include "umain/orders/ordertextedit.h"

#include <QMimeData>
#include <QSignalBlocker>
#include <QTextDocument>
#include <algorithm>

namespace tillmark {

namespace {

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
    QString inserted = asRawBlocks(source.text);
    if (source.before.isEmpty())
        return inserted;
    return source.before.left(source.at) + inserted + source.before.mid(source.at);
}

OrderTextEdit::OrderTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &OrderTextEdit::insertStep);
}

OrderTextEdit::~OrderTextEdit() = default;

void OrderTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText() && !isReadOnly()) {
        const QString text = source->text();
        if (moreLinesThan(text, kLongTextLines)) {
            startSteps(text);
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void OrderTextEdit::insertLongPlainText(const QString& text) {
    if (moreLinesThan(text, kLongTextLines)) {
        startSteps(text);
        return;
    }
    stopLoading();
    insertPlainText(text);
}

void OrderTextEdit::startSteps(const QString& text) {
    stopLoading();
    m_loading = true;
    m_wasReadOnly = isReadOnly();
    m_pending = text;
    m_pendingPos = 0;
    m_stepLines = kFirstStepLines;
    {
        const QSignalBlocker hold(this);
        // The undo stack would keep a command per step: a long paste is not undone.
        document()->setUndoRedoEnabled(false);
        m_insertAt = textCursor();
        m_insertAt.removeSelectedText();
        // Only what is at hand: the whole text is worked out where it is read.
        m_source = PasteSource{document()->toRawText(), m_insertAt.position(), text};
        m_completed = false;
    }
    setReadOnly(true);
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
        const qsizetype lf = m_pending.indexOf(QLatin1Char('\n'), end);
        end = lf < 0 ? m_pending.size() : lf + 1;
    }
    {
        const QSignalBlocker hold(this);
        m_insertAt.insertText(m_pending.sliced(m_pendingPos, end - m_pendingPos));
    }
    m_pendingPos = end;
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
    m_pending.clear();
    m_source = PasteSource{};
    m_pendingPos = 0;
    setReadOnly(m_wasReadOnly);
    document()->setUndoRedoEnabled(true);
    Q_EMIT loadingChanged(false);
}

} // namespace tillmark
