// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/convert.h"

#include "base/error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tillmark {

namespace {

// A blank is the space character alone: a tab or another space-like character is no blank.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ');
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<int> parseInt(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == n)
        return std::nullopt;
    long long value = 0;
    for (; i < n; ++i) {
        if (!isAsciiDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - '0');
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}

namespace {

/** Every shape parseFloat takes, exponents and long digit strings included: validates the
 *  shape, then converts a plain ASCII copy locale-independently. */
std::optional<long double> parseFloatGeneral(QStringView text, QChar decimalSeparator) {
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    // Numbers worth reading are short; a longer text is kept on the heap.
    std::string ascii;
    ascii.reserve(std::max<size_t>(static_cast<size_t>(n - i), 15));
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            ascii.push_back('-');
        ++i;
    }
    int digits = 0;
    for (; i < n && isAsciiDigit(text[i]); ++i, ++digits)
        ascii.push_back(static_cast<char>(text[i].unicode()));
    if (i < n && text[i] == decimalSeparator) {
        ascii.push_back('.');
        for (++i; i < n && isAsciiDigit(text[i]); ++i, ++digits)
            ascii.push_back(static_cast<char>(text[i].unicode()));
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ascii.push_back('e');
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            ascii.push_back(static_cast<char>(text[i].unicode()));
            ++i;
        }
        int expDigits = 0;
        for (; i < n && isAsciiDigit(text[i]); ++i, ++expDigits)
            ascii.push_back(static_cast<char>(text[i].unicode()));
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    long double value = 0;
    const char* first = ascii.data();
    if (*first == '-')
        ++first; // from_chars takes no sign of its own for us to rely on with '+'
    const auto [ptr, ec] = std::from_chars(first, ascii.data() + ascii.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // A number overflows to an error only beyond the range of the extended type.
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != ascii.data() + ascii.size())
        return std::nullopt;
    return ascii.front() == '-' ? -value : value;
}

} // namespace

std::optional<long double> parseFloat(QStringView text, QChar decimalSeparator) {
    // The shape files and fields nearly always hold, up to 19 digits with at most one separator
    // and no exponent, read in one pass without a copy: an exact integer divided by an exact
    // power of ten is one correctly rounded operation, the value the general reader gives.
    // Anything else goes to the general reader, which also says what is no number.
    static constexpr long double kPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                              1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                              1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
    const char16_t* const d = text.utf16();
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && d[i] == u' ')
        ++i;
    while (n > i && d[n - 1] == u' ')
        --n;
    bool negative = false;
    if (i < n && (d[i] == u'+' || d[i] == u'-')) {
        negative = d[i] == u'-';
        ++i;
    }
    unsigned long long mantissa = 0;
    int digits = 0;
    int scale = 0;
    for (; i < n && d[i] >= u'0' && d[i] <= u'9' && digits < 20; ++i, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(d[i] - u'0');
    if (i < n && d[i] == decimalSeparator.unicode()) {
        for (++i; i < n && d[i] >= u'0' && d[i] <= u'9' && digits < 20; ++i, ++digits, ++scale)
            mantissa = mantissa * 10 + static_cast<unsigned>(d[i] - u'0');
    }
    if (i != n || digits == 0 || digits > 19)
        return parseFloatGeneral(text, decimalSeparator);
    const long double v = static_cast<long double>(mantissa) / kPowers[scale];
    return negative ? -v : v;
}

int strToInt(QStringView text) {
    if (const auto v = parseInt(text))
        return *v;
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int strToIntField(QStringView text, QLatin1String field) {
    if (const auto v = parseInt(text))
        return *v;
    throw Error(
        QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, field));
}

long double strToFloat(QStringView text, const FormatSettings& fs) {
    if (const auto v = parseFloat(text, fs.decimalSeparator))
        return *v;
    throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

double strToFloatField(QStringView text, QLatin1String field, const FormatSettings& fs) {
    const auto v = parseFloat(text, fs.decimalSeparator);
    if (v && std::isfinite(static_cast<double>(*v)))
        return static_cast<double>(*v);
    throw Error(
        QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(text, field));
}

QString formatGeneral(double value, const FormatSettings& fs) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits: d.dddddddddddddde±XX. Worked out in fixed buffers: a close writes a
    // hundred thousand prices.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[24];
    int nd = 0;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits[nd++] = *p;
    int exponent = 0;
    if (p < res.ptr) {
        ++p; // the 'e'
        const bool expNegative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        for (; p < res.ptr; ++p)
            exponent = exponent * 10 + (*p - '0');
        if (expNegative)
            exponent = -exponent;
    }
    while (nd > 1 && digits[nd - 1] == '0')
        --nd;

    char16_t out[64];
    int n = 0;
    auto put = [&](char c) { out[n++] = static_cast<char16_t>(c); };
    const char16_t sep = fs.decimalSeparator.unicode();
    if (negative)
        put('-');
    if (exponent >= 15 || exponent < -4) {
        put(digits[0]);
        if (nd > 1) {
            out[n++] = sep;
            for (int k = 1; k < nd; ++k)
                put(digits[k]);
        }
        put('E');
        char e[8];
        const auto er = std::to_chars(e, e + sizeof e, exponent);
        for (const char* q = e; q < er.ptr; ++q)
            put(*q);
    } else if (exponent < 0) {
        put('0');
        out[n++] = sep;
        for (int k = 0; k < -exponent - 1; ++k)
            put('0');
        for (int k = 0; k < nd; ++k)
            put(digits[k]);
    } else {
        const int intLen = exponent + 1;
        if (nd <= intLen) {
            for (int k = 0; k < nd; ++k)
                put(digits[k]);
            for (int k = nd; k < intLen; ++k)
                put('0');
        } else {
            for (int k = 0; k < intLen; ++k)
                put(digits[k]);
            out[n++] = sep;
            for (int k = intLen; k < nd; ++k)
                put(digits[k]);
        }
    }
    return QString(reinterpret_cast<const QChar*>(out), n);
}

QString fileNumberToSystem(QString text, const FormatSettings& fs) {
    if (fs.decimalSeparator == QLatin1Char('.'))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

double fileStrToFloatField(QStringView text, QLatin1String field, const FormatSettings& fs) {
    if (fs.decimalSeparator != QLatin1Char('.') || !text.contains(QLatin1Char(',')))
        return strToFloatField(text, field, fs);
    // Its commas would become points; with no point of its own the text reads alike with the
    // comma as its separator. The copy is made for the rest, and for the message.
    if (!text.contains(QLatin1Char('.'))) {
        const auto v = parseFloat(text, QLatin1Char(','));
        if (v && std::isfinite(static_cast<double>(*v)))
            return static_cast<double>(*v);
    }
    return strToFloatField(fileNumberToSystem(text.toString(), fs), field, fs);
}

QString systemNumberToFile(QString text, const FormatSettings& fs) {
    if (fs.decimalSeparator == QLatin1Char('.'))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace tillmark
