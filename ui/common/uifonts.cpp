// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/uifonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <initializer_list>

namespace tillmark {

namespace {

/** The first of `candidates` that is installed; when none is, the family the sans-serif default
 *  comes out as. Qt searches the font configuration for every family a font names that is not
 *  installed, at each font made with it; asked once here, a start searches for none of them. */
QString installedFamily(std::initializer_list<QStringView> candidates) {
    // The list of installed families is read once per run anyway; asking it is a look-up, where
    // QFontDatabase::hasFamily would resolve every name through the font configuration.
    const QStringList installed = QFontDatabase::families();
    for (const QStringView wanted : candidates) {
        for (const QString& entry : installed) {
            // A family that more than one foundry makes is listed as "Family [Foundry]".
            const qsizetype foundry = entry.indexOf(QLatin1String(" ["));
            const QStringView family =
                QStringView(entry).left(foundry < 0 ? entry.size() : foundry);
            if (family.compare(wanted, Qt::CaseInsensitive) == 0)
                return family.toString();
        }
    }
    QFont sans;
    sans.setStyleHint(QFont::SansSerif);
    return QFontInfo(sans).family();
}

QFont named(const QString& family, int pixelSize, bool bold) {
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QFont msSansSerif(int pixelSize, bool bold) {
    static const QString family = installedFamily(
        {u"MS Sans Serif", u"Microsoft Sans Serif", u"Liberation Sans", u"DejaVu Sans"});
    return named(family, pixelSize, bold);
}

QFont arial(int pixelSize, bool bold) {
    static const QString family =
        installedFamily({u"Arial", u"Liberation Sans", u"Nimbus Sans", u"DejaVu Sans"});
    return named(family, pixelSize, bold);
}

QFont verdana(int pixelSize, bool bold) {
    static const QString family = installedFamily({u"Verdana", u"DejaVu Sans", u"Liberation Sans"});
    return named(family, pixelSize, bold);
}

} // namespace tillmark
