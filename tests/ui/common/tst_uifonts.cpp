// SPDX-License-Identifier: GPL-3.0-or-later
// The window fonts: each names one family, installed, that Qt then draws with as it is, so that no
// font built makes Qt search the font configuration for a Windows family the desktop lacks.
#include "common/uifonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

using namespace tillmark;

namespace {

bool installed(const QString& family) {
    for (const QString& entry : QFontDatabase::families())
        if (entry.compare(family, Qt::CaseInsensitive) == 0 ||
            entry.startsWith(family + QStringLiteral(" ["), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

class TestUiFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachFontNamesOneInstalledFamily_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("MS Sans Serif, the window's font") << msSansSerif(11) << 11 << false;
        QTest::newRow("MS Sans Serif bold, the toolbar's") << msSansSerif(16, true) << 16 << true;
        QTest::newRow("Arial, the link strip's") << arial(19) << 19 << false;
        QTest::newRow("Verdana bold, the order page's") << verdana(16, true) << 16 << true;
    }
    void eachFontNamesOneInstalledFamily() {
        QFETCH(QFont, font);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QCOMPARE(font.families().size(), 1);
        QVERIFY2(installed(font.family()), qPrintable(font.family()));
        // Drawn in the family it names: nothing for Qt to search for or substitute.
        QCOMPARE(QFontInfo(font).family(), font.family());
        QCOMPARE(font.pixelSize(), pixelSize);
        QCOMPARE(font.bold(), bold);
    }

    void theWindowsFamilyWhenInstalledElseItsMetricTwin() {
        const QString arialFamily = arial(13).family();
        if (installed(QStringLiteral("Arial")))
            QCOMPARE(arialFamily, QStringLiteral("Arial"));
        else if (installed(QStringLiteral("Liberation Sans")))
            QCOMPARE(arialFamily, QStringLiteral("Liberation Sans"));
        else
            QSKIP("neither Arial nor Liberation Sans is installed here");
        if (!installed(QStringLiteral("MS Sans Serif")) &&
            !installed(QStringLiteral("Microsoft Sans Serif")) &&
            installed(QStringLiteral("Liberation Sans")))
            QCOMPARE(msSansSerif(11).family(), QStringLiteral("Liberation Sans"));
    }
};

QTEST_MAIN(TestUiFonts)
#include "tst_uifonts.moc"
