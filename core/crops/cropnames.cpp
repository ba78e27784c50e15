// SPDX-License-Identifier: GPL-3.0-or-later
#include "crops/cropnames.h"

namespace tillmark {

// Builds two fixed lists in which the position of a text carries its meaning, so callers pick an
// entry by number and nothing here stores that number separately. Inserting, removing or
// reordering an entry shifts the meaning of those after it. Both functions build their list on
// each call and share no state, so a caller may change its copy freely; one that needs many
// lookups does better to keep the list than to call again per lookup.
QStringList levelNames() {
    // The two-digit number is part of the text and has to agree with the position: index 8 holds
    // "09 - Мелкий огородник", which is level 9.
    return {QStringLiteral("01 - Салатомешатель"),   QStringLiteral("02 - Горошиносчитатель"),
            QStringLiteral("03 - Помидорный дилер"), QStringLiteral("04 - Лукометатель"),
            QStringLiteral("05 - Урожайнакопитель"), QStringLiteral("06 - Картофелецционер"),
            QStringLiteral("07 - Зелёный продавец"), QStringLiteral("08 - Кротоохотник"),
            QStringLiteral("09 - Мелкий огородник"), QStringLiteral("10 - Черничный барон"),
            QStringLiteral("11 - Дачник-садовод"),   QStringLiteral("12 - Кавалер ордена роз"),
            QStringLiteral("13 - Овощной гуру"),     QStringLiteral("14 - Рыцарь вишнёвой кости"),
            QStringLiteral("15 - Синьор Забор"),     QStringLiteral("16 - Грецкий страж"),
            QStringLiteral("17 - Рассадчик Лилий"),  QStringLiteral("18 - Король Орхидей"),
            QStringLiteral("19 - Крокуспокус"),      QStringLiteral("20 - Гроза сорняков"),
            QStringLiteral("21 - Корневед"),         QStringLiteral("22 - Грядиарх")};
}

// The order is that of the crop ids, neither alphabetical nor by level: id 1 is "Морковь" at index
// 0 and id 40 is "Кофе" at index 39. An id of 0 or an empty id has no entry, so a caller has to
// check the range before subtracting 1.
QStringList cropNames() {
    return {QStringLiteral("Морковь"),
            QStringLiteral("Салат"),
            QStringLiteral("Огурец"),
            QStringLiteral("Редиска"),
            QStringLiteral("Клубника"),
            QStringLiteral("Помидор"),
            QStringLiteral("Лук"),
            QStringLiteral("Шпинат"),
            QStringLiteral("Календула"),
            QStringLiteral("Цветная капуста"),
            QStringLiteral("Картофель"),
            QStringLiteral("Чеснок"),
            QStringLiteral("Брокколи"),
            QStringLiteral("Болгарский перец"),
            QStringLiteral("Подсолнух"),
            QStringLiteral("Спаржа"),
            QStringLiteral("Баклажан"),
            QStringLiteral("Кабачок"),
            QStringLiteral("Черника"),
            QStringLiteral("Малина"),
            QStringLiteral("Смородина"),
            QStringLiteral("Ежевика"),
            QStringLiteral("Розы"),
            QStringLiteral("Мирабель"),
            QStringLiteral("Яблоко"),
            QStringLiteral("Тыква"),
            QStringLiteral("Груша"),
            QStringLiteral("Вишня"),
            QStringLiteral("Слива"),
            QStringLiteral("Грецкий орех"),
            QStringLiteral("Лилии"),
            QStringLiteral("Орхидеи"),
            QStringLiteral("Васильки"),
            QStringLiteral("Крокусы"),
            QStringLiteral("Оливки"),
            QStringLiteral("Тюльпан"),
            QStringLiteral("Красн. капуста"),
            QStringLiteral("Гербера"),
            QStringLiteral("Лаванда"),
            QStringLiteral("Кофе")};
}

} // namespace tillmark
