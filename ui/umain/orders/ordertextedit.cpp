#include "umain/orders/ordertextedit.h"

#include <QMimeData>
#include <QSignalBlocker>
#include <QTextDocument>
#include <algorithm>

namespace tillmark {

namespace {

// Each step aims at this many milliseconds of work, well inside a frame, so that input and
// painting go on between.
constexpr qint64 kStepMilliseconds = 6;
constexpr qsizetype kFirstStepLines = 500;
constexpr qsizetype kMinStepLines = 100;
constexpr qsizetype kMaxStepLines = 100000;

qsizetype lineBreaks(const QString& text) {
    return text.count(QLatin1Char('\n'));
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

OrderTextEdit::OrderTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &OrderTextEdit::insertStep);
}

OrderTextEdit::~OrderTextEdit() = default;

void OrderTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source && source->hasText() && !isReadOnly()) {
        const QString text = source->text();
        if (lineBreaks(text) > kLongTextLines) {
            startSteps(text);
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void OrderTextEdit::insertLongPlainText(const QString& text) {
    if (lineBreaks(text) > kLongTextLines) {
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
        const QString before = document()->toRawText();
        const qsizetype at = m_insertAt.position();
        m_finalRawText = asRawBlocks(text);
        if (!before.isEmpty())
            m_finalRawText = before.left(at) + m_finalRawText + before.mid(at);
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
    // The next step's size follows the pace of this one, changing by at most four times.
    const qint64 ms = std::max<qint64>(1, spent.elapsed());
    const qsizetype paced =
        std::clamp(m_stepLines * kStepMilliseconds / ms, m_stepLines / 4, m_stepLines * 4);
    m_stepLines = std::clamp(paced, kMinStepLines, kMaxStepLines);
    m_stepTimer.start();
}

void OrderTextEdit::finishLoading() {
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
    m_finalRawText.clear();
    m_pendingPos = 0;
    setReadOnly(m_wasReadOnly);
    document()->setUndoRedoEnabled(true);
    Q_EMIT loadingChanged(false);
}

} // namespace tillmark
