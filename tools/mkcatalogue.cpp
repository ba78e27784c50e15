// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the shipped catalogue "Data.kvt": the crops below, each with the profitability the program
// itself computes at its shop price with no watering bonus and no research.
//
// Usage: mkcatalogue OUTPUT
#include "base/convert.h"
#include "base/error.h"
#include "base/textfile.h"
#include "crops/catalogue.h"
#include "crops/croptable.h"
#include "crops/profit.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace tillmark;

namespace {

// Turns a fixed table of crops into the catalogue's text lines and writes them to the path given
// on the command line. For each entry of kCrops, main looks up the level's title in kLevelTitles,
// fills a CropRow, passes it through mdMainfPriceChange, then joins the table's values, the
// resulting fRenta and the title with vertical bars. The lines are gathered in memory first, so
// the output is touched only after the last crop has been computed.
struct Crop {
    int id;
    const char16_t* name;
    const char* shopPrice; // comma as decimal separator, as the file stores it
    const char* time;
    int area;
    int yield;
    int level;
};

// Indexed by a crop's level minus one, so levels in kCrops must stay within 1 to 22. The size is
// spelled out: a title too many fails to compile, but one too few leaves a null pointer at the
// end.
const char16_t* const kLevelTitles[22] = {
    u"Салатомешатель",   u"Горошиносчитатель",     u"Помидорный дилер",
    u"Лукометатель",     u"Урожайнакопитель",      u"Картофелецционер",
    u"Зелёный продавец", u"Кротоохотник",          u"Мелкий огородник",
    u"Черничный барон",  u"Дачник-садовод",        u"Кавалер ордена роз",
    u"Овощной гуру",     u"Рыцарь вишнёвой кости", u"Синьор Забор",
    u"Грецкий страж",    u"Рассадчик Лилий",       u"Король Орхидей",
    u"Крокуспокус",      u"Гроза сорняков",        u"Корневед",
    u"Грядиарх"};

// Crops 24 to 30, 32, 35, 37, 39 and 40 are the long growers that the schedule charts.
const Crop kCrops[] = {
    {1, u"Морковь", "2", "002:00", 1, 2, 1},
    {2, u"Салат", "3", "001:30", 1, 2, 1},
    {3, u"Огурец", "12,5", "008:30", 1, 4, 2},
    {4, u"Редиска", "5", "004:00", 1, 3, 2},
    {5, u"Клубника", "30", "012:00", 2, 5, 3},
    {6, u"Помидор", "18", "010:00", 1, 4, 3},
    {7, u"Лук", "9,5", "006:00", 1, 3, 4},
    {8, u"Шпинат", "8", "005:00", 1, 3, 4},
    {9, u"Календула", "25", "014:00", 1, 3, 5},
    {10, u"Цветная капуста", "34", "016:00", 2, 4, 5},
    {11, u"Картофель", "27", "018:00", 1, 5, 6},
    {12, u"Чеснок", "31", "020:00", 1, 4, 6},
    {13, u"Брокколи", "40", "022:00", 2, 4, 7},
    {14, u"Болгарский перец", "44,5", "024:00", 1, 4, 7},
    {15, u"Подсолнух", "52", "030:00", 2, 5, 8},
    {16, u"Спаржа", "48", "028:00", 1, 3, 8},
    {17, u"Баклажан", "46", "026:00", 1, 4, 9},
    {18, u"Кабачок", "55", "032:00", 2, 4, 9},
    {19, u"Черника", "60", "036:00", 1, 5, 10},
    {20, u"Малина", "66", "040:00", 1, 5, 10},
    {21, u"Смородина", "70", "044:00", 2, 6, 11},
    {22, u"Ежевика", "74,5", "046:00", 2, 6, 11},
    {23, u"Розы", "95", "048:00", 1, 3, 12},
    {24, u"Мирабель", "120", "060:00", 4, 8, 12},
    {25, u"Яблоко", "135", "072:00", 4, 8, 13},
    {26, u"Тыква", "160", "090:00", 2, 4, 13},
    {27, u"Груша", "150", "080:00", 4, 8, 14},
    {28, u"Вишня", "175", "096:00", 4, 9, 14},
    {29, u"Слива", "185", "100:00", 4, 9, 15},
    {30, u"Грецкий орех", "240", "120:00", 4, 10, 16},
    {31, u"Лилии", "105", "045:00", 1, 3, 17},
    {32, u"Орхидеи", "210", "084:00", 1, 3, 18},
    {33, u"Васильки", "80", "034:00", 1, 3, 18},
    {34, u"Крокусы", "90", "038:00", 1, 3, 19},
    {35, u"Оливки", "260", "110:00", 4, 10, 19},
    {36, u"Тюльпан", "99,9", "042:00", 1, 3, 20},
    {37, u"Красн. капуста", "190", "066:00", 2, 5, 20},
    {38, u"Гербера", "115", "046:30", 1, 3, 21},
    {39, u"Лаванда", "230", "078:00", 1, 4, 21},
    {40, u"Кофе", "320", "144:00", 4, 12, 22},
};

} // namespace

// Exit status 2 means a wrong argument count, 1 a failed write reported on standard error, 0
// success.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkcatalogue OUTPUT\n");
        return 2;
    }
    // Fixed instead of taken from the system, so that "12,5" parses as 12.5 and the profitability
    // is formatted alike on whichever machine runs the tool.
    const FormatSettings fs = FormatSettings::russian();
    const Settings noBonus; // Poliv 0, no research
    QStringList lines;
    for (const Crop& c : kCrops) {
        const QString name = QString::fromUtf16(c.name);
        // Level 22, the coffee entry, reads index 21, the last title.
        const QString title = QString::fromUtf16(kLevelTitles[c.level - 1]);
        CropRow row;
        row.fID = c.id;
        row.fPrice = static_cast<double>(strToFloat(QString::fromLatin1(c.shopPrice), fs));
        row.fTime = QString::fromLatin1(c.time);
        row.fField = c.area;
        row.fUroj = c.yield;
        mdMainfPriceChange(row, noBonus, fs);
        // Read after the call above; when fRenta holds no value, 0 is written.
        const double renta = row.fRenta.value_or(0);
        // Nine fields, each followed by a bar, the last included: the carrot line starts with
        // 1|Морковь|2| and ends in |002:00|1|2|1|Салатомешатель|. The price goes out as the
        // table's own text, not as the parsed number, so "99,9" cannot pick up a rounding error.
        lines.append(QStringList{QString::number(c.id), name, QString::fromLatin1(c.shopPrice),
                                 formatGeneral(renta, fs), row.fTime, QString::number(c.area),
                                 QString::number(c.yield), QString::number(c.level), title}
                         .join(QLatin1Char('|')) +
                     QLatin1Char('|'));
    }
    try {
        writeLines(QString::fromLocal8Bit(argv[1]), lines);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
