// SPDX-License-Identifier: GPL-3.0-or-later
#include "upref/tfmpref.h"

#include "common/croppictures.h"
#include "common/placement.h"
#include "common/pngpictures.h"
#include "common/uifonts.h"
#include "crops/cropnames.h"
#include "upref/rangespinedit.h"
#include "upref/researchcombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tillmark {

namespace {

constexpr int kPictureMargin = 2;
constexpr int kTextGap = 8;

} // namespace

TfmPref::TfmPref(const CropPictures& ilMain, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmPref"));
    setWindowTitle(QStringLiteral("Настройки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(410, 280);
    setFont(msSansSerif(11));

    const QFont bold13 = msSansSerif(13, true);
    const QFont spinFont = msSansSerif(25);
    // A caption's "&" underlines the letter of its Alt key; the captions read unchanged.
    QLabel* label1 = placedLabel(this, QStringLiteral("Label1"),
                                 QStringLiteral("&Ограничить уровнем:"), 8, 6, bold13);
    m_cbName = new QComboBox(this);
    m_cbName->setObjectName(QStringLiteral("cbName"));
    m_cbName->setAccessibleName(QStringLiteral("Ограничить уровнем"));
    m_cbName->setEditable(true);
    // Typed text picks a level or none; it never becomes a new item.
    m_cbName->setInsertPolicy(QComboBox::NoInsert);
    m_cbName->addItems(levelNames());
    m_cbName->setGeometry(178, 4, 232, m_cbName->sizeHint().height());
    m_cbName->installEventFilter(this);
    m_cbName->lineEdit()->installEventFilter(this);
    label1->setBuddy(m_cbName);
    label1->adjustSize(); // sized without the "&" that the buddy turns into an underline

    QLabel* label2 = placedLabel(this, QStringLiteral("Label2"),
                                 QStringLiteral("&Уровень удобрений:"), 16, 46, bold13);
    m_edPoliv = new RangeSpinEdit(0, kPolivMax, this);
    m_edPoliv->setObjectName(QStringLiteral("edPoliv"));
    m_edPoliv->setAccessibleName(QStringLiteral("Уровень удобрений"));
    m_edPoliv->setFont(spinFont);
    m_edPoliv->setGeometry(178, 32, 60, 37);
    label2->setBuddy(m_edPoliv);
    label2->adjustSize();

    m_meRast = new QPlainTextEdit(this);
    m_meRast->setObjectName(QStringLiteral("meRast"));
    m_meRast->setGeometry(280, 32, 121, 41);
    m_meRast->setPlainText(cropNames().join(QLatin1Char('\n')));
    m_meRast->hide();

    auto* group = new QGroupBox(QStringLiteral("&Исследованные растения:"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setFont(bold13);
    group->setGeometry(0, 80, 410, 150);
    const QFont listFont = msSansSerif(19);
    const ResearchItemPainter painter = [this](QPainter* p, const QRect& r, int index,
                                               bool selected) {
        cbR1DrawItem(p, r, index, selected);
    };
    for (int i = 0; i < 3; ++i) {
        const int y = 25 + 40 * i;
        auto* cb = new ResearchCombo(group);
        cb->setObjectName(QStringLiteral("cbR%1").arg(i + 1));
        cb->setAccessibleName(QStringLiteral("Исследованное растение %1").arg(i + 1));
        cb->setFont(listFont);
        cb->setGeometry(8, y, 330, 38);
        cb->setPainter(painter);
        m_cbR[static_cast<size_t>(i)] = cb;
        auto* ed = new RangeSpinEdit(0, kResearchPercentMax, group);
        ed->setObjectName(QStringLiteral("edR%1").arg(i + 1));
        ed->setAccessibleName(QStringLiteral("Сокращение времени роста %1, %").arg(i + 1));
        ed->setFont(spinFont);
        ed->setGeometry(343, y, 60, 37);
        m_edR[static_cast<size_t>(i)] = ed;
    }

    const QFont buttonFont = msSansSerif(16, true);
    m_ok =
        new QPushButton(pngIcon(QStringLiteral(":/buttons/ok.png")), QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn2"));
    m_ok->setAccessibleName(QStringLiteral("ОК")); // the caption's word, spoken in Russian
    m_ok->setFont(buttonFont);
    m_ok->setGeometry(48, 239, 113, 35);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    m_cancel = new QPushButton(pngIcon(QStringLiteral(":/buttons/cancel.png")),
                               QStringLiteral("О&тмена"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn1"));
    m_cancel->setFont(buttonFont);
    m_cancel->setGeometry(240, 239, 113, 35);
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    QWidget* order[] = {m_cbName, m_edPoliv, m_cbR[0], m_cbR[1], m_cbR[2],
                        m_edR[0], m_edR[1],  m_edR[2], m_ok,     m_cancel};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    FormCreate(ilMain);
}

TfmPref::~TfmPref() = default;

// Gives each list one row per research id, in id order, so row = id - kFirstResearchId.
// FormActivate, settings() and itemPicture rely on that. Only the address of ilMain is kept and it
// is read during painting, so the object must live as long as the dialog can be drawn.
void TfmPref::FormCreate(const CropPictures& ilMain) {
    const QStringList names = m_meRast->toPlainText().split(QLatin1Char('\n'));
    m_ilMain = &ilMain;
    for (int id = kFirstResearchId; id <= kLastResearchId; ++id) {
        // One picture per item, shared by the three lists; copied when first drawn.
        m_pictures.append(QPixmap());
        // Names are counted from id 1, so id 5 takes names[4]; an id past the end of the names
        // gets an empty label but still keeps its row.
        const QString name = id - 1 < names.size() ? names[id - 1] : QString();
        for (ResearchCombo* cb : m_cbR)
            cb->addItem(name, static_cast<int>(m_pictures.size() - 1));
    }
}

// Returns the cached picture, filling the cache from m_ilMain on first use. An index outside the
// cache gives a null pixmap, which the drawing code skips. A picture that comes back null stays
// null in the cache and is asked for again at the next drawing.
QPixmap TfmPref::itemPicture(int pictureIndex) const {
    if (pictureIndex < 0 || pictureIndex >= m_pictures.size())
        return QPixmap();
    QPixmap& picture = m_pictures[pictureIndex];
    if (picture.isNull() && m_ilMain)
        picture = transparentCopy(m_ilMain->forCrop(pictureIndex + kFirstResearchId));
    return picture;
}

// Works on a converted copy, so the source picture is left as it is. The match is exact: (255, 0,
// 0) is cleared at any opacity, while (254, 0, 0) stays.
QPixmap TfmPref::transparentCopy(const QPixmap& picture) {
    if (picture.isNull())
        return QPixmap();
    // The picture's own transparency stays; pixels of exactly pure red become transparent too.
    QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Format_ARGB32 stores one QRgb per pixel with colours not multiplied by alpha, which
        // makes both this cast and the comparison with 255 valid.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0 && qRed(line[x]) == 255 && qGreen(line[x]) == 0 &&
                qBlue(line[x]) == 0)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return QPixmap::fromImage(image);
}

// Paints one row or closed face for any of the three lists. Data, font and palette come from the
// first list, which works because FormCreate gives all three the same rows. Index -1 leaves just
// the background.
void TfmPref::cbR1DrawItem(QPainter* painter, const QRect& rect, int index, bool selected) const {
    const QPalette& pal = m_cbR[0]->palette();
    painter->save();
    painter->fillRect(rect, pal.color(selected ? QPalette::Highlight : QPalette::Base));
    if (index >= 0 && index < m_cbR[0]->count()) {
        const int pictureIndex = m_cbR[0]->itemData(index).toInt();
        const QPixmap picture = itemPicture(pictureIndex);
        if (!picture.isNull())
            painter->drawPixmap(rect.left() + kPictureMargin, rect.top() + kPictureMargin, picture);
        // The gap counts from the picture's width without its margin: in a rectangle starting at
        // 0, a picture 30 wide covers 2 to 31 and the text starts at 38.
        const int x = rect.left() + (picture.isNull() ? 0 : picture.width()) + kTextGap;
        painter->setFont(m_cbR[0]->font());
        painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // QRect::right() is the last column inside the rectangle, hence the + 1 to let the text
        // reach it.
        painter->drawText(QRect(x, rect.top(), rect.right() - x + 1, rect.height()),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          m_cbR[0]->itemText(index));
    }
    painter->restore();
}

// Sets every control that settings() reads, so nothing remains from an earlier use of the dialog.
void TfmPref::FormActivate(const Settings& settings) {
    const int ids[3] = {settings.ResID1, settings.ResID2, settings.ResID3};
    for (size_t i = 0; i < 3; ++i) {
        const int j = ids[i] - kFirstResearchId;
        // An id of 0 or one without a row clears the list's selection.
        m_cbR[i]->setCurrentIndex(ids[i] != 0 && j >= 0 && j < m_cbR[i]->count() ? j : -1);
    }
    // The spin edits show a stored value outside their range as the nearer bound.
    m_edPoliv->setValue(settings.Poliv);
    m_edR[0]->setValue(settings.ResProc1);
    m_edR[1]->setValue(settings.ResProc2);
    m_edR[2]->setValue(settings.ResProc3);
    const int level = settings.LvlLimit;
    if (level >= 1 && level <= kLevelCount) {
        // Levels count from 1 and items from 0: level 3 selects item 2, and settings() adds the 1
        // again.
        m_cbName->setCurrentIndex(level - 1);
    } else {
        // In an editable box the text is separate from the selection, and levelIndex() goes by the
        // text, so it is cleared as well.
        m_cbName->setCurrentIndex(-1);
        m_cbName->clearEditText();
    }
}

// Returns the dialog's result code, accepted or rejected; the controls keep their state, so
// settings() can be read afterwards.
int TfmPref::run(const Settings& settings) {
    FormActivate(settings);
    return exec();
}

void TfmPref::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
}

Settings TfmPref::settings() const {
    Settings s;
    // With no matching level the index is -1, which is stored as 0.
    s.LvlLimit = levelIndex() + 1;
    s.Poliv = poliv();
    int* ids[3] = {&s.ResID1, &s.ResID2, &s.ResID3};
    int* percents[3] = {&s.ResProc1, &s.ResProc2, &s.ResProc3};
    for (int slot = 0; slot < 3; ++slot) {
        // Without a chosen research the percentage is stored as 0 too, whatever its field shows.
        const int index = researchIndex(slot);
        *ids[slot] = index < 0 ? 0 : index + kFirstResearchId;
        *percents[slot] = index < 0 ? 0 : researchPercent(slot);
    }
    return s;
}

bool TfmPref::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the level box confirms the dialog, as Ok is the default button. Left to itself
    // the box swallows an Enter that comes while its text is selected (after Tab, Shift+Tab or
    // Alt+О, or a completion filled in): its field takes it for accepting an inline completion.
    // The keyboard's keys reach the box, which hands them to its field past the field's own
    // filters; keys sent to the field itself are seen there.
    if ((watched == m_cbName || watched == m_cbName->lineEdit()) &&
        event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !m_cbName->view()->isVisible()) {
            // The completion the field shows is taken in the list's spelling (the typed part
            // may differ in case).
            QLineEdit* edit = m_cbName->lineEdit();
            const QCompleter* completer = edit->completer();
            if (completer && !completer->currentCompletion().isEmpty() &&
                completer->currentCompletion().compare(edit->text(), Qt::CaseInsensitive) == 0)
                edit->setText(completer->currentCompletion());
            m_ok->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns the item's row or -1. MatchFixedString compares the whole text without regard to case,
// so a level typed by hand in lower case is still found.
int TfmPref::levelIndex() const {
    // The level is the item whose text the box shows; a typed text that names none is none.
    return m_cbName->findText(m_cbName->currentText(), Qt::MatchFixedString);
}

// Goes through deliveredValue() so that a number still being typed counts, brought into range.
int TfmPref::poliv() const {
    return m_edPoliv->deliveredValue();
}

int TfmPref::researchIndex(int slot) const {
    return m_cbR[static_cast<size_t>(slot)]->currentIndex();
}

int TfmPref::researchPercent(int slot) const {
    return m_edR[static_cast<size_t>(slot)]->deliveredValue();
}

} // namespace tillmark
