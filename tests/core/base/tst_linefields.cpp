// SPDX-License-Identifier: GPL-3.0-or-later
// Lines decoded one at a time and "|" fields taken in one pass: the same as the copying and
// step-by-step readers give.
#include "base/barfield.h"
#include "base/textfile.h"

#include <QTest>

using namespace tillmark;

namespace {

// Both tests compare two readers on the same input, so a data row holds an input and no expected
// result. Text rows are encoded to CP1251, pulled line by line from Cp1251Lines and held against
// splitLines; line rows go through both helpers below, which ask for nine fields at this one
// width. The results are copied into string lists before they are compared.
constexpr qsizetype kRestWidth = 255;

// Each call takes one field off the front of the same view, so the next call goes on behind it.
// Nine calls are made whatever the line holds, so a short line still yields nine entries, the
// missing ones empty.
QStringList fieldsStepByStep(const QString& line) {
    QStringList out;
    QStringView rest = line;
    for (int i = 0; i < 9; ++i)
        out << takeBarField(rest, kRestWidth).toString();
    return out;
}

QStringList fieldsInOnePass(const QString& line) {
    QStringList out;
    for (QStringView field : takeBarFields<9>(line, kRestWidth))
        out << field.toString();
    return out;
}

} // namespace

class TestLineFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesAsSplitLinesGivesThem_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << u"a\r\nb\r\n"_qs;
        QTest::newRow("no line end after the last line") << u"a\r\nb"_qs;
        QTest::newRow("lone LF") << u"a\nb\n"_qs;
        QTest::newRow("lone CR") << u"a\rb\r"_qs;
        QTest::newRow("mixed ends") << u"a\rb\nc\r\nd"_qs;
        QTest::newRow("LF CR is two line ends") << u"a\n\rb"_qs;
        QTest::newRow("empty lines") << u"\r\n\r\n\n\r"_qs;
        QTest::newRow("CR at the very end") << u"abc\r"_qs;
        QTest::newRow("empty text") << QString();
        QTest::newRow("one line end") << u"\n"_qs;
        QTest::newRow("no line end at all") << u"abc"_qs;
        QTest::newRow("many lone CRs before one LF")
            << QString(u"x\r"_qs).repeated(500) + u"y\n"_qs + u"z"_qs;
        // The two-letter line would show leftovers of the 2000 letters if the reused buffer kept
        // its old length. U+0098 stands for byte 0x98, which CP1251 leaves unassigned, and must
        // survive the round trip.
        QTest::newRow("Cyrillic, and a short line after a long one")
            << u"Клубника|Ягоды\r\n"_qs + QString(2000, u'ё') + u"\r\nab\r\n\u0098"_qs;
    }
    void linesAsSplitLinesGivesThem() {
        QFETCH(QString, text);
        // Split as bytes and decoded line by line into one reused buffer: the lines of the text.
        const QByteArray bytes = encodeCp1251(text);
        Cp1251Lines lines(bytes);
        const QStringList expected = splitLines(text);
        QCOMPARE(lines.count(), expected.size());
        QStringList decoded;
        // The view points into the reused buffer, so it is copied before the next call overwrites
        // it.
        while (const std::optional<QStringView> line = lines.next())
            decoded << line->toString();
        QCOMPARE(decoded, expected);
    }

    void fieldsAsStepByStep_data() {
        QTest::addColumn<QString>("line");
        const QString longField(300, u'x');
        QTest::newRow("nine fields") << u"1|a|2,5|0|001:00|1|2|3|T|"_qs;
        QTest::newRow("no final separator") << u"1|a|2,5|0|001:00|1|2|3|T"_qs;
        QTest::newRow("a missing separator empties the rest") << u"5|Клубника"_qs;
        QTest::newRow("no separator at all") << u"abc"_qs;
        QTest::newRow("empty line") << QString();
        QTest::newRow("empty fields") << u"||||||||||"_qs;
        QTest::newRow("text after the ninth") << u"1|2|3|4|5|6|7|8|9|10|11|"_qs;
        QTest::newRow("a field longer than what remains is cut")
            << u"1|"_qs + longField + u"|3|4|"_qs;
        QTest::newRow("a separator just inside the 255 characters")
            << u"1|"_qs + QString(254, u'y') + u"|z|"_qs;
        QTest::newRow("a separator just outside the 255 characters")
            << u"1|"_qs + QString(255, u'y') + u"|z|"_qs;
        // Behind "1|", the 200 letters and their separator use 201 of 255 characters, leaving 54
        // for 60 more. A window that started afresh at each field would give another result.
        QTest::newRow("the window narrows field by field")
            << u"1|"_qs + QString(200, u'a') + u"|"_qs + QString(60, u'b') + u"|c|d|"_qs;
    }
    void fieldsAsStepByStep() {
        QFETCH(QString, line);
        QCOMPARE(fieldsInOnePass(line), fieldsStepByStep(line));
    }
};

QTEST_GUILESS_MAIN(TestLineFields)
#include "tst_linefields.moc"
