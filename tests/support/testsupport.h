// Helpers shared by the tests: fixture files in a temporary program directory, and the
// profitability worked out apart from the program.
#pragma once

#include <QByteArray>
#include <QString>
#include <cmath>
#include <type_traits>

namespace tillmark::test {

/** Writes bytes to a file, creating its folder; fails the test setup loudly when it cannot. */
void writeFile(const QString& path, const QByteArray& bytes);
/** The whole content of a file, or an empty array when it cannot be read. */
QByteArray readFile(const QString& path);
/** Windows-1251 bytes of a UTF-8 text written in the test's source. */
QByteArray cp1251(const QString& text);

// The profitability as the arithmetic rules put it, in the float type F for every intermediate
// (the growth time's variables stored as doubles after each step): long double gives the
// program's result, double what a plain-double program would give.
template <typename F>
double rentaIn(int hours, int minutes, double price, int yield, int area, int poliv) {
    double t = static_cast<double>(F(hours) + F(minutes) / F(60));
    double total = 0;
    while (true) {
        t = static_cast<double>(F(95 - poliv) * F(t) / F(100));
        if (t >= 24) {
            total = static_cast<double>(F(total) + F(24));
            t = static_cast<double>(F(t) - F(24));
        } else {
            total = static_cast<double>(F(total) + F(t));
            t = 0;
        }
        if (t == 0)
            break;
    }
    const F c = std::is_same_v<F, long double> ? F(0.03L) : F(0.03);
    const F z = F(price) * (F(2400) / (c + F(total))) * (F(yield) - F(1)) / F(area);
    const F r = std::is_same_v<F, long double> ? F(std::nearbyintl(z))
                                               : F(std::nearbyint(static_cast<double>(z)));
    return static_cast<double>(r / F(100));
}

} // namespace tillmark::test
