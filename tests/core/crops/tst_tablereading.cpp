// The catalogue and the price file loaded ahead on a worker: what the start-up's steps take over
// is what loading them in turn gives, failures included.
#include "base/error.h"
#include "crops/catalogue.h"
#include "crops/pricefile.h"
#include "crops/tablereading.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tillmark;

namespace {

// Every row, the filter, the cursor and the settings.
QStringList stateOf(CropTable& t, const Settings& s) {
    QStringList out = test::tableState(t);
    QStringList visible;
    for (int v : t.visibleRows())
        visible << QString::number(v);
    out << u"visible "_qs + visible.join(u',');
    out << QStringLiteral("current %1 at %2, eof %3, limit %4")
               .arg(t.currentIndex())
               .arg(t.currentVisiblePosition())
               .arg(t.eof())
               .arg(t.levelLimit());
    out << QStringLiteral("settings %1 %2 %3 %4 %5 %6 %7 %8")
               .arg(s.LvlLimit)
               .arg(s.Poliv)
               .arg(s.ResID1)
               .arg(s.ResID2)
               .arg(s.ResID3)
               .arg(s.ResProc1)
               .arg(s.ResProc2)
               .arg(s.ResProc3);
    // A sort after the load orders the rows the same way too.
    t.sort(CropField::fName, false);
    QStringList sorted;
    for (int i = 0; i < t.rowCount(); ++i)
        sorted << t.row(i).fName;
    out << u"by name "_qs + sorted.join(u',');
    return out;
}

struct Outcome {
    QString catalogue; // "done", "missing" or the error's message
    QString prices;    // the same, or empty when the step did not run
    QStringList state;
};

template <typename Catalogue, typename Prices>
Outcome runSteps(CropTable& table, Settings& settings, Catalogue catalogue, Prices prices) {
    Outcome o;
    const auto step = [](auto run, QString& result) {
        try {
            result = run() == LoadOutcome::Done ? u"done"_qs : u"missing"_qs;
        } catch (const Error& e) {
            result = e.message();
        }
        return result == u"done"_qs;
    };
    if (step(catalogue, o.catalogue))
        step(prices, o.prices);
    o.state = stateOf(table, settings);
    return o;
}

} // namespace

class TestTableReading : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theStepsTakeOverWhatLoadingInTurnGives_data() {
        QTest::addColumn<QByteArray>("catalogue"); // "<none>": no file
        QTest::addColumn<QByteArray>("prices");
        QByteArray rows;
        for (int i = 1; i <= 300; ++i)
            rows += QStringLiteral("%1|Crop %2|%3,5|1,25|%4:30|%5|%6|%7|Level %7|\r\n")
                        .arg(i)
                        .arg(301 - i)
                        .arg(i % 50)
                        .arg(i % 90, 3, 10, QLatin1Char('0'))
                        .arg(1 + i % 4)
                        .arg(2 + i % 9)
                        .arg(1 + i % 22)
                        .toLatin1();
        QByteArray priceLines = "12|10|8|25|0|30|20|0|\r\n";
        for (int i = 1; i <= 300; ++i)
            priceLines += QByteArray::number(i % 70) + ",25\r\n";
        QTest::newRow("both files") << rows << priceLines;
        QTest::newRow("no catalogue") << QByteArray("<none>") << priceLines;
        QTest::newRow("no price file") << rows << QByteArray("<none>");
        QByteArray badRow = rows;
        badRow.insert(badRow.indexOf("151|"), "151|Bad|1|1|010:00|x|1|1|T|\r\n");
        QTest::newRow("a letter in a field halfway") << badRow << priceLines;
        QByteArray badPrice = priceLines;
        badPrice.insert(badPrice.indexOf("\r\n40,25") + 2, "abc\r\n");
        QTest::newRow("a price that is no number") << rows << badPrice;
        QTest::newRow("a settings line that is no number")
            << rows << QByteArray("12|x|8|25|0|30|20|0|\r\n1\r\n");
        // The price file is read beside the catalogue: what its reading raised belongs to the
        // price step, and a failed catalogue step leaves it unsaid.
        const QByteArray endlessLine = priceLines + QByteArray(70 * 1024, '7') + "\r\n";
        QTest::newRow("a price line too long") << rows << endlessLine;
        QTest::newRow("a bad row and a price line too long") << badRow << endlessLine;
        QTest::newRow("no catalogue and a price that is no number")
            << QByteArray("<none>") << badPrice;
    }
    void theStepsTakeOverWhatLoadingInTurnGives() {
        QFETCH(QByteArray, catalogue);
        QFETCH(QByteArray, prices);
        QTemporaryDir dir;
        if (catalogue != "<none>")
            test::writeFile(dir.filePath(u"Data.kvt"_qs), catalogue);
        if (prices != "<none>")
            test::writeFile(dir.filePath(u"Prices.old"_qs), prices);
        const FormatSettings fs = FormatSettings::russian();

        CropTable inTurn(fs);
        Settings inTurnSettings;
        const Outcome expected = runSteps(
            inTurn, inTurnSettings, [&] { return LoadCatalogue(inTurn, dir.path()); },
            [&] { return LoadPrices(inTurn, inTurnSettings, dir.path()); });

        CropTable window(fs);
        QSignalSpy resets(&window, &CropTable::reset);
        Settings windowSettings;
        CropTableReading ahead(dir.path(), fs);
        const Outcome got = runSteps(
            window, windowSettings, [&] { return ahead.takeCatalogue(window); },
            [&] { return ahead.takePrices(windowSettings); });

        QCOMPARE(got.catalogue, expected.catalogue);
        QCOMPARE(got.prices, expected.prices);
        QCOMPARE(got.state, expected.state);
        QVERIFY(!resets.isEmpty()); // the views hear of the rows
        // The fixture shows what it means to: rows were loaded where a file was there.
        QCOMPARE(expected.state.size() > 5, catalogue != "<none>");
    }
};

QTEST_GUILESS_MAIN(TestTableReading)
#include "tst_tablereading.moc"
