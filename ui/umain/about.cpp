// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/about.h"

#include "base/systemerror.h"
#include "common/messagebox.h"
#include "common/pngpictures.h"
#include "umain/linksettings.h"
#include "umain/schedule/chartlib.h"

#include <QDir>
#include <QStringList>
#include <QtGlobal>

namespace tillmark::about {

QString versionLine() {
    // TILLMARK_VERSION has to be a quoted string literal, since it is joined to the text at
    // compile time: "0.5" gives "Tillmark 0.5".
    return QStringLiteral("Tillmark " TILLMARK_VERSION);
}

QString licenceLine() {
    return QStringLiteral(
        "Лицензия: GNU General Public License версии 3 или любой более поздней "
        "(GPL-3.0-or-later). Программа распространяется без каких-либо гарантий.");
}

QString aboutText(const QString& programDir) {
    // Each entry becomes one line of the text; the two empty ones turn into blank lines that set
    // the licence apart.
    return QStringList{
        versionLine(),
        QStringLiteral("Помощник для игроков Грядии."),
        QString(),
        licenceLine(),
        QString(),
        QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()),
        QStringLiteral("QCustomPlot: " QCUSTOMPLOT_VERSION_STR),
        // As text: the box shows no links; the link strip opens the site.
        QStringLiteral("Сайт о Грядии: ") + QString::fromLatin1(link::kAddress),
        QStringLiteral("Папка программы: ") + shownPath(programDir),
    }
        .join(QLatin1Char('\n'));
}

void showAboutBox(const QString& programDir, QWidget* parent) {
    // kIcon ends with a zero, so fromUtf16 needs no length. An icon that cannot be read arrives as
    // a null pixmap, with the text unchanged.
    MessageBox::information(aboutText(programDir), pngPixmap(QString::fromUtf16(kIcon)), parent);
}

} // namespace tillmark::about
