// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/notepad/notepadpage.h"

#include "common/desktopnotifier.h"
#include "common/errorguard.h"
#include "common/messagebox.h"
#include "common/pngpictures.h"
#include "reminders/reminders.h"
#include "umain/notepad/remindermodel.h"
#include "unoteedit/tfmnoteedit.h"

#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace tillmark {

namespace {

constexpr int kButtonWidth = 23;
constexpr int kButtonHeight = 22;
constexpr int kButtonTop = 2;
constexpr int kSeparatorWidth = 8;
constexpr int kIconSize = 16;
constexpr int kSplitterWidth = 3;
constexpr int kMemoPixelSize = 11;

QFont courier() {
    QFont font(QStringLiteral("Courier"));
    font.setFamilies({QStringLiteral("Courier"), QStringLiteral("Courier New"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("Nimbus Mono PS"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(kMemoPixelSize);
    return font;
}

QIcon buttonIcon(const QString& name) {
    QIcon icon;
    icon.addPixmap(pngPixmap(QStringLiteral(":/notepad/%1.png").arg(name)), QIcon::Normal);
    icon.addPixmap(pngPixmap(QStringLiteral(":/notepad/%1-disabled.png").arg(name)),
                   QIcon::Disabled);
    return icon;
}

/** The reminder grid: shows rows, never edits them. Whole rows are selected, the current row
 *  always stays selected, and typing does not move it. */
class ReminderGrid final : public QTableView {
public:
    explicit ReminderGrid(QWidget* parent) : QTableView(parent) {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setTabKeyNavigation(false);
        setShowGrid(true);
        setWordWrap(false);
        setTextElideMode(Qt::ElideNone);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        horizontalHeader()->hide();
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    }

    /** Each column as wide as its field's display width in widths of the digit zero, plus 4
     *  pixels; rows as high as the text plus a small margin. Follows the font. */
    void applyMetrics() {
        const QFontMetrics fm(font());
        const int zero = fm.horizontalAdvance(QLatin1Char('0'));
        setColumnWidth(ReminderModel::DateColumn, NotepadPage::kDateDisplayWidth * zero + 4);
        setColumnWidth(ReminderModel::NoteColumn, NotepadPage::kNoteDisplayWidth * zero + 4);
        verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    }

    void keyboardSearch(const QString&) override {}

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        Q_UNUSED(event);
        // A click beside the rows or a Ctrl+click must not leave the current row unselected.
        if (!index.isValid())
            return QItemSelectionModel::NoUpdate;
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }

    void changeEvent(QEvent* event) override {
        QTableView::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            applyMetrics();
    }
};

} // namespace

NotepadPage::NotepadPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_reminders(&context.reminders), m_noteEdit(context.noteEdit),
      m_notifier(context.notifier) {
    Reminders& reminders = context.reminders;
    setObjectName(QStringLiteral("TabSheet2"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar2"));
    m_toolBar->setFixedHeight(kToolBarHeight);
    buildToolBar();
    column->addWidget(m_toolBar);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setHandleWidth(kSplitterWidth);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setAccessibleName(QStringLiteral("Напоминания и блокнот"));

    m_model = new ReminderModel(reminders.mdDzin(), context.fs, this);
    m_model->setObjectName(QStringLiteral("dsDzin"));
    auto* grid = new ReminderGrid(m_splitter);
    grid->setObjectName(QStringLiteral("dbgDzin"));
    grid->setAccessibleName(QStringLiteral("Напоминания"));
    grid->setModel(m_model);
    grid->applyMetrics();
    m_dbgDzin = grid;

    m_memo = new QPlainTextEdit(m_splitter);
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setAccessibleName(QStringLiteral("Блокнот"));
    m_memo->setFont(courier());
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As in a classic memo, Tab moves on to the next control.
    m_memo->setTabChangesFocus(true);

    m_splitter->addWidget(m_dbgDzin);
    m_splitter->addWidget(m_memo);
    // The grid keeps its width when the page grows; the memo takes the rest.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kGridWidth, kDesignWidth - kGridWidth - kSplitterWidth});
    for (int i = 0; i < m_splitter->count(); ++i)
        m_splitter->handle(i)->setAccessibleName(QStringLiteral("Граница напоминаний и блокнота"));
    column->addWidget(m_splitter, 1);

    // The memo first and the grid second; the commands follow the grid they act on.
    setTabOrder(m_memo, m_dbgDzin);
    setTabOrder(m_dbgDzin, m_btAdd);
    setTabOrder(m_btAdd, m_btEdit);
    setTabOrder(m_btEdit, m_btDelete);

    const ReminderTable& table = reminders.mdDzin();
    connect(&table, &ReminderTable::currentChanged, this, &NotepadPage::showCurrentRow);
    connect(m_dbgDzin->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    gridCurrentRowChanged(current.row());
            });
    connect(&reminders, &Reminders::provbuttonsChanged, this, &NotepadPage::provbuttons);
    if (const std::optional<bool> shown = reminders.shownButtons())
        provbuttons(*shown);
    showCurrentRow(table.currentIndex());
    resize(kDesignWidth, kDesignHeight);
}

NotepadPage::~NotepadPage() {
    if (m_reminders && m_reminders->presenter() == this)
        m_reminders->setPresenter(nullptr);
}

void NotepadPage::buildToolBar() {
    auto* separator = new QWidget(m_toolBar);
    separator->setObjectName(QStringLiteral("ToolButton2"));
    separator->setGeometry(0, kButtonTop, kSeparatorWidth, kButtonHeight);

    // Each command also has a key of the window, one that the grid does not react to itself; the
    // hint names it.
    const auto button = [this](const QString& name, const QString& hint, const QString& picture,
                               int x, const QKeySequence& key) {
        auto* b = new QToolButton(m_toolBar);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::TabFocus);
        b->setIcon(buttonIcon(picture));
        b->setIconSize(QSize(kIconSize, kIconSize));
        b->setToolTip(hint + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                      QLatin1Char(')'));
        b->setAccessibleName(hint);
        b->setGeometry(x, kButtonTop, kButtonWidth, kButtonHeight);
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        // A disabled button's command does not run from its key either.
        connect(shortcut, &QShortcut::activated, b, &QToolButton::click);
        return b;
    };
    m_btAdd = button(QStringLiteral("btAdd"), QStringLiteral("Добавить"), QStringLiteral("add"),
                     kSeparatorWidth, kAddKey);
    m_btEdit = button(QStringLiteral("btEdit"), QStringLiteral("Изменить"), QStringLiteral("edit"),
                      kSeparatorWidth + kButtonWidth, kEditKey);
    m_btDelete = button(QStringLiteral("btDelete"), QStringLiteral("Удалить"),
                        QStringLiteral("delete"), kSeparatorWidth + 2 * kButtonWidth, kDeleteKey);
    connect(m_btAdd, &QToolButton::clicked, this, &NotepadPage::btAddClick);
    connect(m_btEdit, &QToolButton::clicked, this, &NotepadPage::btEditClick);
    connect(m_btDelete, &QToolButton::clicked, this, &NotepadPage::btDeleteClick);
}

TfmNoteEdit* NotepadPage::dialog() const {
    return m_noteEdit ? m_noteEdit() : nullptr;
}

QString NotepadPage::memoText() const {
    // The raw text keeps every character (toPlainText would turn no-break spaces into blanks);
    // blocks are separated by U+2029, and Shift+Enter puts U+2028 inside a block.
    QString text = m_memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return text;
}

void NotepadPage::setMemoText(const QString& text) {
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_memo->setPlainText(lines);
}

void NotepadPage::btAddClick() {
    guarded(window(), [this] {
        const QPointer<TfmNoteEdit> fmNoteEdit = m_reminders ? dialog() : nullptr;
        if (!fmNoteEdit)
            return;
        fmNoteEdit->preset(m_reminders->addDialog());
        const bool ok = fmNoteEdit->exec() == QDialog::Accepted;
        // The dialog's loop may have outlived the program's data.
        if (!m_reminders || !fmNoteEdit)
            return;
        m_reminders->addReminder(ok ? std::optional<ReminderInput>(fmNoteEdit->input())
                                    : std::nullopt);
    });
}

void NotepadPage::btEditClick() {
    guarded(window(), [this] {
        const QPointer<TfmNoteEdit> fmNoteEdit = m_reminders ? dialog() : nullptr;
        if (!fmNoteEdit)
            return;
        const std::optional<ReminderEdit> edit = m_reminders->beginEdit();
        if (!edit)
            return;
        fmNoteEdit->preset(edit->dialog);
        const bool ok = fmNoteEdit->exec() == QDialog::Accepted;
        if (!m_reminders || !fmNoteEdit)
            return;
        m_reminders->finishEdit(*edit, ok ? std::optional<ReminderInput>(fmNoteEdit->input())
                                          : std::nullopt);
    });
}

void NotepadPage::btDeleteClick() {
    guarded(window(), [this] {
        if (m_reminders)
            m_reminders->deleteCurrent();
    });
}

void NotepadPage::provbuttons(bool enabled) {
    m_btEdit->setEnabled(enabled);
    m_btDelete->setEnabled(enabled);
}

void NotepadPage::showReminder(const QString& text) {
    // At the moment it fires, whether or not its box can open now: the desktop shows the
    // reminder while the boxes wait for the user.
    const quint64 notification = m_notifier ? m_notifier->reminderFired(text, window()) : 0;
    m_waiting.push_back(WaitingReminder{text, notification});
    showWaitingReminders();
}

void NotepadPage::showWaitingReminders() {
    const QPointer<NotepadPage> alive(this);
    while (!m_waiting.empty() && m_openBoxes < kMaxOpenReminderBoxes) {
        // A window that has been closed is ending the run: the boxes it has not shown would
        // each return at once from a loop that is ending.
        const QWidget* win = window();
        if (win->isHidden() && win->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
            m_waiting.clear();
            return;
        }
        const WaitingReminder next = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_openBoxes;
        // Reminders that fire inside this box's loop open boxes on top of it or wait; when it
        // closes, this loop opens the next waiting one in its place.
        guarded(window(), [&] { MessageBox::information(next.text, window()); });
        if (!alive)
            return;
        --m_openBoxes;
        if (m_notifier)
            m_notifier->withdraw(next.notification);
    }
}

void NotepadPage::showCurrentRow(int index) {
    QItemSelectionModel* selection = m_dbgDzin->selectionModel();
    m_showingCurrent = true;
    if (index < 0 || index >= m_model->rowCount()) {
        selection->clear();
    } else {
        // Keep the column the user scrolled to, so that following the table does not jump
        // sideways.
        const QModelIndex at = selection->currentIndex();
        const int col = at.isValid() ? at.column() : int(ReminderModel::DateColumn);
        selection->setCurrentIndex(m_model->index(index, col),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_showingCurrent = false;
}

void NotepadPage::gridCurrentRowChanged(int row) {
    // While the table changes, the view moves its selection by itself; the table then tells the
    // grid its current row.
    if (m_showingCurrent || m_model->isChanging() || !m_reminders)
        return;
    m_reminders->mdDzin().setCurrentIndex(row);
}

} // namespace tillmark
