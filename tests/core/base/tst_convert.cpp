// SPDX-License-Identifier: GPL-3.0-or-later
// Number conversions and the general number format.
#include "base/convert.h"
#include "base/error.h"
#include "testsupport.h"

#include <QTest>
#include <charconv>
#include <cstring>
#include <functional>
#include <string>

using namespace tillmark;

namespace {

/** The correctly rounded extended value of a plain ASCII number ("-12.5", "1e3"). */
long double correctlyRounded(const QString& ascii) {
    // The sign is taken off by hand because std::from_chars refuses a leading plus. Putting it
    // back by negation is exact, so the rounding is untouched and "-0" becomes a true negative
    // zero.
    const std::string s = ascii.toStdString();
    const char* first = s.data();
    const bool negative = *first == '-';
    if (negative || *first == '+')
        ++first;
    long double v = 0;
    // Reads straight into long double, since a stop at double would round twice. The assert
    // demands that the whole text was used, so a mistyped table entry such as "1.5x" is not
    // quietly read as 1.5.
    const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), v);
    Q_ASSERT(ec == std::errc() && ptr == s.data() + s.size());
    return negative ? -v : v;
}

// Takes the ten bytes of the x87 extended format. Where long double is laid out differently, the
// count must change too. Plain == would not do, as it holds -0 and +0 equal.
bool sameBits(long double a, long double b) {
    // The 80-bit value without the padding bytes: -0 and +0 differ, as they should here.
    return std::memcmp(&a, &b, 10) == 0;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name plus _data first to
// fill its table. QFETCH looks columns up by name and type, so both must match between the two
// slots.
class TestConvert : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parseInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("plain digits") << u"42"_qs << true << 42;
        QTest::newRow("leading blanks and a sign") << u"  -7"_qs << true << -7;
        QTest::newRow("plus sign") << u"+5"_qs << true << 5;
        QTest::newRow("leading zeros") << u"007"_qs << true << 7;
        QTest::newRow("largest 32-bit") << u"2147483647"_qs << true << 2147483647;
        // 2147483648 does not fit an int, so the literal is written as long long and cast back.
        // The cast also keeps the streamed type equal to the int column.
        QTest::newRow("smallest 32-bit") << u"-2147483648"_qs << true << int(-2147483648LL);
        // The 0 in the refused rows is a filler, as the test reads the value just for rows marked
        // ok.
        QTest::newRow("one past the largest") << u"2147483648"_qs << false << 0;
        // Blanks are accepted before a whole number but not after it, unlike parseFloat, which
        // takes them on both sides.
        QTest::newRow("a trailing blank") << u"5 "_qs << false << 0;
        QTest::newRow("a letter after the digits") << u"5a"_qs << false << 0;
        QTest::newRow("empty text") << QString() << false << 0;
        QTest::newRow("a sign alone") << u"-"_qs << false << 0;
        QTest::newRow("a decimal") << u"1,5"_qs << false << 0;
        QTest::newRow("a tab is no blank") << u"\t5"_qs << false << 0;
        QTest::newRow("nor is a no-break space") << u"\u00A05"_qs << false << 0;
        // The number exceeds the 64-bit range as well, so a reader that adds up digits in a wide
        // integer and checks the 32-bit range at the end could wrap and accept it.
        QTest::newRow("a huge number does not overflow")
            << u"99999999999999999999999"_qs << false << 0;
    }
    void parseInt() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        // The namespace is needed: inside the class the bare name finds this test slot, which
        // hides the free function.
        const auto v = tillmark::parseInt(text);
        // A failed QCOMPARE returns from the slot, so the dereference below is reached only with a
        // value present.
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    void parseFloat_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("comma on a comma system") << u"10,5"_qs << u","_qs << true << 10.5;
        // The separator must be the given one. A point is not taken as a second choice, so "10.5"
        // is refused rather than read as 10 or 105.
        QTest::newRow("point on a comma system") << u"10.5"_qs << u","_qs << false << 0.0;
        QTest::newRow("point on a point system") << u"10.5"_qs << u"."_qs << true << 10.5;
        QTest::newRow("blanks around") << u"  3,25 "_qs << u","_qs << true << 3.25;
        QTest::newRow("exponent") << u"1,5E3"_qs << u","_qs << true << 1500.0;
        QTest::newRow("negative exponent") << u"-2e-2"_qs << u","_qs << true << -0.02;
        QTest::newRow("no digits before the separator") << u",5"_qs << u","_qs << true << 0.5;
        QTest::newRow("separator alone") << u","_qs << u","_qs << false << 0.0;
        QTest::newRow("empty") << QString() << u","_qs << false << 0.0;
        QTest::newRow("digit grouping") << u"1 250"_qs << u","_qs << false << 0.0;
        QTest::newRow("a tab before is no blank") << u"\t12"_qs << u","_qs << false << 0.0;
        QTest::newRow("a tab after is no blank") << u"12\t"_qs << u","_qs << false << 0.0;
        QTest::newRow("exponent without digits") << u"1e"_qs << u","_qs << false << 0.0;
        QTest::newRow("letters") << u"abc"_qs << u","_qs << false << 0.0;
    }
    void parseFloat() {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(bool, ok);
        QFETCH(double, value);
        // front() needs a non-empty text, so each row must name a separator, even one whose number
        // has none.
        const auto v = tillmark::parseFloat(text, separator.front());
        QCOMPARE(v.has_value(), ok);
        // The parsed value is wider than double: -0.02 in extended format is not the double -0.02.
        // It is narrowed before the compare; the exact bits are checked by the next test.
        if (ok)
            QCOMPARE(static_cast<double>(*v), value);
    }

    // Every number shape, the common ones read in one pass and the others by the general
    // reader: the value is the correctly rounded one, to the last bit of the extended format.
    void parseFloatIsCorrectlyRounded_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("ascii"); // empty: no number
        QTest::newRow("whole") << u"12"_qs << u","_qs << u"12"_qs;
        QTest::newRow("fraction") << u"12,34"_qs << u","_qs << u"12.34"_qs;
        QTest::newRow("point system") << u"12.34"_qs << u"."_qs << u"12.34"_qs;
        // A reader that went through double would give 0.1 with its low bits lost, which the bit
        // compare detects.
        QTest::newRow("a tenth, inexact in binary") << u"0,1"_qs << u","_qs << u"0.1"_qs;
        QTest::newRow("negative zero") << u"-0"_qs << u","_qs << u"-0"_qs;
        QTest::newRow("plus sign and blanks") << u"  +7,25  "_qs << u","_qs << u"7.25"_qs;
        QTest::newRow("trailing separator") << u"5,"_qs << u","_qs << u"5"_qs;
        QTest::newRow("leading separator") << u"-,5"_qs << u","_qs << u"-0.5"_qs;
        QTest::newRow("leading zeros") << u"000123,4500"_qs << u","_qs << u"123.45"_qs;
        // The largest 19-digit number is below 2^64 = 18446744073709551616, so any 19 digits fit
        // an unsigned 64-bit integer and the 64-bit significand of the extended format exactly.
        QTest::newRow("19 digits, all whole")
            << u"9999999999999999999"_qs << u","_qs << u"9999999999999999999"_qs;
        // The digits and 10^19 are both exact in 64 bits, so the quotient of the two needs just
        // one rounding.
        QTest::newRow("19 digits, all fraction")
            << u",1234567890123456789"_qs << u","_qs << u"0.1234567890123456789"_qs;
        // This value would still fit 64 bits, but 20 digits in general do not:
        // 99999999999999999999 is above 2^64.
        QTest::newRow("20 digits go to the general reader")
            << u"12345678901234567891"_qs << u","_qs << u"12345678901234567891"_qs;
        QTest::newRow("25 digits with a fraction")
            << u"1234567890,123456789012345"_qs << u","_qs << u"1234567890.123456789012345"_qs;
        QTest::newRow("exponent") << u"1,5E3"_qs << u","_qs << u"1.5e3"_qs;
        QTest::newRow("exponent with blanks") << u" 2e-2 "_qs << u","_qs << u"2e-2"_qs;
        QTest::newRow("two separators") << u"1,2,3"_qs << u","_qs << QString();
        QTest::newRow("the other separator") << u"1.5"_qs << u","_qs << QString();
        QTest::newRow("a blank inside") << u"1 5"_qs << u","_qs << QString();
        QTest::newRow("a sign alone") << u"-"_qs << u","_qs << QString();
        QTest::newRow("a separator and a sign") << u"+,"_qs << u","_qs << QString();
        QTest::newRow("blanks only") << u"   "_qs << u","_qs << QString();
        // U+0663 counts as a digit in Unicode, and so for QChar::isDigit. Number texts accept
        // ASCII digits, so it must be refused.
        QTest::newRow("an Arabic-Indic digit") << u"\u0663"_qs << u","_qs << QString();
        // The letter stands where a 20th digit would, so reaching the digit limit must not end the
        // check of the remaining text.
        QTest::newRow("a letter after 19 digits")
            << u"1234567890123456789x"_qs << u","_qs << QString();
        QTest::newRow("two signs") << u"--1"_qs << u","_qs << QString();
    }
    void parseFloatIsCorrectlyRounded() {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, ascii);
        const auto v = tillmark::parseFloat(text, separator.front());
        QCOMPARE(v.has_value(), !ascii.isEmpty());
        if (v)
            QVERIFY2(sameBits(*v, correctlyRounded(ascii)), qPrintable(text));
    }

    // A file's number read in place is the number, or the message, that the copy with its
    // commas turned into the system's separator gives.
    void fileNumbersReadAsTheirSystemCopy_data() {
        // There is no column for the expected result: the two ways of reading are compared with
        // each other, so a row may be a number or an error.
        QTest::addColumn<QString>("text");
        QTest::newRow("comma") << u"12,5"_qs;
        // Only commas are converted. This text is therefore refused under russian() and read as
        // 12.5 under withPoint().
        QTest::newRow("point") << u"12.5"_qs;
        QTest::newRow("whole") << u"12"_qs;
        QTest::newRow("comma and point") << u"1,2.5"_qs;
        QTest::newRow("two commas") << u"1,2,5"_qs;
        QTest::newRow("comma and exponent") << u"1,5e2"_qs;
        QTest::newRow("comma and letters") << u"1,5x"_qs;
        QTest::newRow("comma alone") << u","_qs;
        // 1.5e400 fits the extended format but not a double, whose limit is near 1.8e308, so this
        // row tests the narrowing step in both ways of reading.
        QTest::newRow("beyond the double range") << u"1,5e400"_qs;
        QTest::newRow("blanks") << u" 3,25 "_qs;
    }
    void fileNumbersReadAsTheirSystemCopy() {
        QFETCH(QString, text);
        const QLatin1String field("fShPrice");
        // With the comma system the copy equals the original. With the point system they differ:
        // "1,5x" becomes "1.5x", and the message must quote the converted form although no copy
        // was read.
        for (const FormatSettings& fs : {FormatSettings::russian(), FormatSettings::withPoint()}) {
            double viaCopy = 0, inPlace = 0;
            const QString copyError = test::errorOf(
                [&] { viaCopy = strToFloatField(fileNumberToSystem(text, fs), field, fs); });
            const QString inPlaceError =
                test::errorOf([&] { inPlace = fileStrToFloatField(text, field, fs); });
            // Errors are compared first. After an error the two doubles still hold their initial
            // zeros, which would prove nothing.
            QCOMPARE(inPlaceError, copyError);
            if (copyError.isEmpty())
                QCOMPARE(inPlace, viaCopy);
        }
    }

    void messages() {
        const FormatSettings fs = FormatSettings::russian();
        // Returns an empty text when nothing is thrown, so a conversion that wrongly succeeds
        // fails the compare with the expected message.
        auto message = [](auto&& f) {
            try {
                f();
            } catch (const Error& e) {
                return e.message();
            }
            return QString();
        };
        QCOMPARE(message([] { strToInt(u"1x"_qs); }), u"'1x' is not a valid integer value"_qs);
        QCOMPARE(message([] { strToIntField(u"a"_qs, QLatin1String("fLvl")); }),
                 u"'a' is not a valid integer value for field 'fLvl'"_qs);
        QCOMPARE(message([&] { strToFloat(u"1.5"_qs, fs); }),
                 u"'1.5' is not a valid floating point value"_qs);
        QCOMPARE(message([&] { strToFloatField(u"x"_qs, QLatin1String("fPrice"), fs); }),
                 u"'x' is not a valid floating point value for field 'fPrice'"_qs);
    }

    void formatGeneral_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("comma");
        QTest::addColumn<QString>("point");
        QTest::newRow("whole value has no separator") << 60.0 << u"60"_qs << u"60"_qs;
        QTest::newRow("fraction") << 62.5 << u"62,5"_qs << u"62.5"_qs;
        QTest::newRow("zero") << 0.0 << u"0"_qs << u"0"_qs;
        QTest::newRow("negative") << -25.18 << u"-25,18"_qs << u"-25.18"_qs;
        QTest::newRow("no trailing zeros") << 12.50 << u"12,5"_qs << u"12.5"_qs;
        // As a double the sum is 0.30000000000000004. Fifteen digits cut that to
        // 0.300000000000000, and the trailing zeros are dropped.
        QTest::newRow("15 significant digits") << 0.1 + 0.2 << u"0,3"_qs << u"0.3"_qs;
        QTest::newRow("large without grouping") << 1234567.0 << u"1234567"_qs << u"1234567"_qs;
        QTest::newRow("just below 1e15")
            << 999999999999999.0 << u"999999999999999"_qs << u"999999999999999"_qs;
        // 1e15 has 16 digits before the separator, one more than the 15 kept, so the exponent form
        // starts here.
        QTest::newRow("1e15 in exponent form") << 1e15 << u"1E15"_qs << u"1E15"_qs;
        QTest::newRow("exponent with a fraction") << 1.5e16 << u"1,5E16"_qs << u"1.5E16"_qs;
        QTest::newRow("0.0001 stays fixed") << 0.0001 << u"0,0001"_qs << u"0.0001"_qs;
        // The exponent has no padding zeros and, when positive, no plus sign: 5E-5, 1E15.
        QTest::newRow("below 0.0001 in exponent form") << 0.00005 << u"5E-5"_qs << u"5E-5"_qs;
        QTest::newRow("rounding to 15 digits")
            << 2.0 / 3.0 << u"0,666666666666667"_qs << u"0.666666666666667"_qs;
    }
    void formatGeneral() {
        QFETCH(double, value);
        QFETCH(QString, comma);
        QFETCH(QString, point);
        QCOMPARE(tillmark::formatGeneral(value, FormatSettings::russian()), comma);
        QCOMPARE(tillmark::formatGeneral(value, FormatSettings::withPoint()), point);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
