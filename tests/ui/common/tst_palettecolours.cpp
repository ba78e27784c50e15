// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed colours on light and dark palettes: the contrast ratio, what counts as dark, and the
// readable replacement of each fixed colour on the backgrounds it is drawn on.
#include "common/palettecolours.h"

#include <QtTest>

using namespace tillmark;

// Checks the colour functions from the ground up: first the contrast ratio and the dark-palette
// decision by themselves, then readableColour, whose results are judged with that same ratio. A
// slot with a _data twin runs once per row the twin adds. The palette's window colour settles
// whether a palette is light or dark, while contrast is measured against a background passed
// separately, so a dark palette can meet a light background. The slots share nothing but the
// constant colours and do not depend on their order.
Q_DECLARE_METATYPE(QPalette)

namespace {

// Sets the Window role for all colour groups at once; the other roles keep their defaults, so a
// result cannot hinge on a text or base colour chosen here.
QPalette withWindow(const QColor& window) {
    QPalette p;
    p.setColor(QPalette::Window, window);
    return p;
}

const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kLink(240, 200, 36);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kAmber(226, 154, 0);

} // namespace

class TestPaletteColours : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contrastRatio_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The ratio is (L1 + 0.05) / (L2 + 0.05) with the lighter luminance on top: white 1 and
        // black 0 give 1.05 / 0.05 = 21.
        QTest::newRow("black on white, the most there is")
            << QColor(0, 0, 0) << QColor(255, 255, 255) << 21.0;
        QTest::newRow("a colour on itself") << kNavy << kNavy << 1.0;
        QTest::newRow("either way round") << QColor(255, 255, 255) << QColor(0, 0, 0) << 21.0;
        // Luminance is taken from linearised channels: 128 of 255 comes to about 0.216, so 1.05 /
        // 0.266 gives 3.949. Working on the raw channel value would give a much lower ratio.
        QTest::newRow("mid grey on white")
            << QColor(128, 128, 128) << QColor(255, 255, 255) << 3.949;
        QTest::newRow("yellow on the link strip's green") << kYellow << kGreen << 4.787;
    }
    void contrastRatio() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The namespace has to be spelled out, because the slot of the same name hides the
        // function inside this class. The tolerance matches expected values that are written with
        // three decimals.
        QVERIFY2(qAbs(tillmark::contrastRatio(a, b) - ratio) < 0.005,
                 qPrintable(QString::number(tillmark::contrastRatio(a, b))));
    }

    void aPaletteIsDarkBelowHalfTheLightnessOfItsWindow_data() {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("the classic button face") << QColor(240, 240, 240) << false;
        QTest::newRow("Fusion's dark window") << QColor(53, 53, 53) << true;
        // The pair of rows around the limit: 127 / 255 = 0.498 is dark, 128 / 255 = 0.502 is not.
        QTest::newRow("just below half") << QColor(127, 127, 127) << true;
        QTest::newRow("half") << QColor(128, 128, 128) << false;
        QTest::newRow("a dark blue") << QColor(20, 30, 90) << true;
        // HSL lightness is the mean of the largest and smallest channel, here (255 + 0) / 2 =
        // 127.5, exactly half. It pins that the comparison is strict: half itself counts as light.
        QTest::newRow("a saturated yellow, light by HSL") << QColor(255, 255, 0) << false;
    }
    void aPaletteIsDarkBelowHalfTheLightnessOfItsWindow() {
        QFETCH(QColor, window);
        QFETCH(bool, dark);
        QCOMPARE(isDarkPalette(withWindow(window)), dark);
    }

    void onALightPaletteTheFixedColoursStayExactly_data() {
        QTest::addColumn<QColor>("fixed");
        QTest::addColumn<QColor>("background");
        QTest::newRow("navy prices on white") << kNavy << QColor(255, 255, 255);
        // The contrast here is only about 3.2, and the dark-palette test expects this same pair to
        // change. The row shows that low contrast alone does not bring a replacement.
        QTest::newRow("the link on green, though it reads badly") << kLink << kGreen;
        QTest::newRow("blue hover on green") << kBlue << kGreen;
        QTest::newRow("yellow on the window, though it hardly reads")
            << kYellow << QColor(240, 240, 240);
    }
    void onALightPaletteTheFixedColoursStayExactly() {
        QFETCH(QColor, fixed);
        QFETCH(QColor, background);
        QCOMPARE(readableColour(fixed, background, withWindow(QColor(240, 240, 240))), fixed);
    }

    void onADarkPaletteEachFixedColourReads_data() {
        QTest::addColumn<QColor>("fixed");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("changes");
        // The window stands for the dark palette itself, the base for the slightly darker ground
        // of a grid. The palette is built from the window in every row, whichever background the
        // row names.
        const QColor window(53, 53, 53);
        const QColor base(42, 42, 42);
        QTest::newRow("navy prices on a dark grid") << kNavy << base << true;
        QTest::newRow("the blue chart title on the window") << kBlue << window << true;
        QTest::newRow("black date labels and grid lines on the window") << kBlack << window << true;
        QTest::newRow("green verdict") << kGreen << window << true;
        QTest::newRow("red verdict") << kRed << window << true;
        // The strip's green is a middling ground with a luminance of about 0.15: white reaches
        // about 5.1 on it and black about 4.1.
        QTest::newRow("the link on the strip's green") << kLink << kGreen << true;
        QTest::newRow("blue hover on the strip's green") << kBlue << kGreen << true;
        // The palette is dark but this background is light, so the direction of the change has to
        // follow the background. Lightening yellow here would only lose contrast.
        QTest::newRow("yellow on a light background of a dark palette, towards black")
            << kYellow << QColor(250, 250, 250) << true;
        QTest::newRow("amber, which reads already") << kAmber << window << false;
        QTest::newRow("yellow on the strip's green, which reads already")
            << kYellow << kGreen << false;
        QTest::newRow("navy on a light background, which reads already")
            << kNavy << QColor(250, 250, 250) << false;
    }
    void onADarkPaletteEachFixedColourReads() {
        QFETCH(QColor, fixed);
        QFETCH(QColor, background);
        QFETCH(bool, changes);
        const QColor readable = readableColour(fixed, background, withWindow(QColor(53, 53, 53)));
        QVERIFY2(tillmark::contrastRatio(readable, background) >= kMinimumContrast,
                 qPrintable(readable.name()));
        // The exact comparison also covers the rows that already read: their colour must come back
        // untouched, not merely close to the original.
        QCOMPARE(readable != fixed, changes);
        // An unchanged colour has no smallest change to check: the step back would land on the
        // same colour, which reads.
        if (!changes)
            return;
        // Just enough: a step back towards the designed colour no longer reads.
        const QColor back =
            QColor::fromRgbF(static_cast<float>((readable.redF() * 4 + fixed.redF()) / 5),
                             static_cast<float>((readable.greenF() * 4 + fixed.greenF()) / 5),
                             static_cast<float>((readable.blueF() * 4 + fixed.blueF()) / 5));
        QVERIFY(tillmark::contrastRatio(back, background) < kMinimumContrast);
    }

    void whiteOrBlackReachTheContrastOnEveryGrey() {
        // So the blend always ends in a readable colour, also on the greys between.
        for (int v = 0; v < 256; ++v) {
            // The hardest greys lie near 117, where white and black contrast about equally, at
            // roughly 4.6. A minimum contrast much above that could not be met there by any
            // colour.
            const QColor grey(v, v, v);
            const QColor readable = readableColour(kNavy, grey, withWindow(QColor(53, 53, 53)));
            QVERIFY2(tillmark::contrastRatio(readable, grey) >= kMinimumContrast,
                     qPrintable(grey.name()));
        }
    }
};

// Colours and palettes are plain values, so the test needs neither a display nor a platform
// plugin.
QTEST_GUILESS_MAIN(TestPaletteColours)
#include "tst_palettecolours.moc"
