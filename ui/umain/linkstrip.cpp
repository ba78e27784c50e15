// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/linkstrip.h"

#include "common/palettecolours.h"
#include "common/uifonts.h"
#include "umain/linklabel.h"
#include "umain/linksettings.h"

#include <QDesktopServices>
#include <QEvent>
#include <QUrl>
#include <algorithm>

namespace tillmark {

namespace {

const QColor kLinkColour(240, 200, 36);
const QColor kLinkHoverColour(0, 0, 255); // clBlue
const QColor kGreen(0, 128, 0);           // clGreen
const QColor kYellow(255, 255, 0);        // clYellow

constexpr int kLinkX = 149;
constexpr int kLinkY = 4;
constexpr int kVersionX = 673;
// The main window's client width as designed, which the strip spans.
constexpr int kDesignWidth = 712;
constexpr int kVersionY = 8;

void setTextColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

/** Width of `text` in the font the label really draws with. */
int textWidth(QWidget* label, const QString& text) {
    label->ensurePolished();
    return QFontMetrics(label->font()).horizontalAdvance(text);
}

} // namespace

LinkStrip::LinkStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnLink"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kGreen);
    setPalette(pal);

    const QFont linkFont = arial(19);
    m_label2 = new LinkLabel(QString::fromUtf16(link::kHostName), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(linkFont);
    m_label2->move(kLinkX, kLinkY);
    m_label2->adjustSize();
    m_label2->setAccessibleDescription(QStringLiteral("Открывает сайт в браузере"));
    connect(m_label2, &LinkLabel::mouseEntered, this, &LinkStrip::Label2MouseEnter);
    connect(m_label2, &LinkLabel::mouseLeft, this, &LinkStrip::Label2MouseLeave);
    connect(m_label2, &LinkLabel::clicked, this, &LinkStrip::Label2Click);

    // The two read as one line, "host - what it is": the second starts one blank after the
    // host name in the font the link really has, whatever family stands in for Arial.
    m_label3 = new QLabel(QStringLiteral("- сайт о Грядии"), this);
    m_label3->setObjectName(QStringLiteral("Label3"));
    m_label3->setTextFormat(Qt::PlainText);
    m_label3->setFont(linkFont);
    m_label3->move(kLinkX + textWidth(m_label2, m_label2->text() + QLatin1Char(' ')), kLinkY);
    m_label3->adjustSize();

    // The version label opens the about box.
    m_label1 = new LinkLabel(QStringLiteral("v " TILLMARK_VERSION), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setFont(arial(13));
    m_label1->move(kVersionX, kVersionY);
    m_label1->adjustSize();
    m_label1->setCursor(Qt::PointingHandCursor);
    m_label1->setToolTip(QStringLiteral("О программе (F1)"));
    m_label1->setAccessibleName(QStringLiteral("О программе: версия " TILLMARK_VERSION));
    m_label1->setAccessibleDescription(QStringLiteral("Версия программы"));
    connect(m_label1, &LinkLabel::clicked, this, &LinkStrip::aboutRequested);

    // A screen reader hears the link as a sighted user reads the strip: the host, then what it is.
    m_label2->setAccessibleName(m_label2->text() + QLatin1Char(' ') + m_label3->text());
    applyColours();
}

void LinkStrip::Label2MouseEnter() {
    showHovered(true);
}

void LinkStrip::Label2MouseLeave() {
    showHovered(false);
}

void LinkStrip::showHovered(bool hovered) {
    QFont f = m_label2->font();
    f.setUnderline(hovered);
    m_label2->setFont(f);
    m_linkHovered = hovered;
    setTextColour(m_label2, hovered ? m_linkHoverColour : m_linkColour);
    m_label2->setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LinkStrip::Label2Click() {
    // The outcome is of no interest: a failure to open the site is ignored.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(link::kAddress)));
}

void LinkStrip::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Also while the constructor gives the strip its green, before the labels exist.
    if (event->type() == QEvent::PaletteChange && m_label1)
        applyColours();
}

void LinkStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeVersion();
}

void LinkStrip::applyColours() {
    // The strip keeps its green on every palette; on a dark one its texts are made readable on
    // that green. Dark or light is the window's colour around the strip, the button face, which
    // the strip inherits (its own window colour is the green).
    QPalette around = palette();
    around.setColor(QPalette::Window, around.color(QPalette::Button));
    m_linkColour = readableColour(kLinkColour, kGreen, around);
    m_linkHoverColour = readableColour(kLinkHoverColour, kGreen, around);
    setTextColour(m_label2, m_linkHovered ? m_linkHoverColour : m_linkColour);
    setTextColour(m_label3, m_linkColour);
    setTextColour(m_label1, readableColour(kYellow, kGreen, around));
}

void LinkStrip::placeVersion() {
    // At its designed place while the strip is wide enough; on a narrower one (a small screen at
    // a large scale) moved left so that it stays whole, as far from the right edge as at the
    // designed width, but never onto the text before it.
    const int margin = std::max(0, kDesignWidth - kVersionX - m_label1->width());
    const int afterText =
        m_label3->geometry().right() + 1 + textWidth(m_label3, QStringLiteral(" "));
    const int x = std::max(afterText, std::min(kVersionX, width() - margin - m_label1->width()));
    m_label1->move(x, kVersionY);
}

} // namespace tillmark
