/*
 * Conversions for rig frequencies: checking a MHz value, reading packed BCD bytes, scaling whole
 * units to MHz with integer rounding, rounding a single-precision MHz to whole units through its
 * decimal digits, and the short MHz text. The functions keep no state.
 */
#include "rig/rig_numbers.h"

#include "shell/valuecodec.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace pal::rig {

// The last test rejects values so small that they become zero as single precision.
bool isRigMhz(double mhz) { return std::isfinite(mhz) && mhz > 0 && mhz <= MaxRigMhz && float(mhz) > 0; }

// Each byte holds two decimal digits, high nibble first: bytes 14 25 give 1425. A nibble above 9
// gives nothing; empty input gives 0.
std::optional<quint64> bcdValue(QByteArrayView bytes)
{
    quint64 value = 0;
    for (char c : bytes) {
        const auto b = quint8(c);
        const int hi = b >> 4, lo = b & 0x0F;
        if (hi > 9 || lo > 9)
            return std::nullopt;
        value = value * 100 + quint64(hi * 10 + lo);
    }
    return value;
}

// `value` counts units of 10^-divisorExponent MHz. Example: 1420125 Hz with exponent 6 gives div
// 10, q 142012, r 5; as a tie it rounds up to 14.20125 MHz only with halfEven false.
float scaledToMhz(quint64 value, int divisorExponent, bool halfEven)
{
    // Rounded in whole numbers so that no binary fraction moves a half.
    quint64 hundredThousandths = value;
    if (divisorExponent > 5) {
        quint64 div = 1;
        for (int i = 5; i < divisorExponent; ++i)
            div *= 10;
        quint64 q = value / div;
        const quint64 r = value % div;
        const quint64 twice = 2 * r;
        if (twice > div || (twice == div && (!halfEven || (q & 1))))
            ++q;
        hundredThousandths = q;
    } else {
        for (int i = divisorExponent; i < 5; ++i)
            hundredThousandths *= 10;
    }
    return float(double(hundredThousandths) / 100000.0);
}

std::optional<quint64> roundedUnits(float mhz, int exponent)
{
    if (!std::isfinite(mhz) || mhz < 0)
        return std::nullopt;
    char buf[64];
    // Shortest round-trip fixed text, so rounding acts on the float's shown decimals: 14.0255 with
    // exponent 3 gives 14025, dropped '5', and the odd units round to 14026.
    const auto res = std::to_chars(buf, buf + sizeof buf, mhz, std::chars_format::fixed);
    if (res.ec != std::errc())
        return std::nullopt;
    const std::string_view text(buf, size_t(res.ptr - buf));
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);

    // The digits of value * 10^exponent, then the first dropped digit and
    // whether any later one is non-zero.
    std::string digits(whole);
    for (int i = 0; i < exponent; ++i)
        digits += size_t(i) < fraction.size() ? fraction[size_t(i)] : '0';
    const char dropped = size_t(exponent) < fraction.size() ? fraction[size_t(exponent)] : '0';
    bool beyond = false;
    for (size_t i = size_t(exponent) + 1; i < fraction.size(); ++i)
        beyond = beyond || fraction[i] != '0';

    // More than 19 significant digits could overflow quint64, so nothing is returned.
    const size_t first = digits.find_first_not_of('0');
    if (first != std::string::npos && digits.size() - first > 19)
        return std::nullopt;
    quint64 units = 0;
    for (char d : digits)
        units = units * 10 + quint64(d - '0');
    if (dropped > '5' || (dropped == '5' && (beyond || (units & 1))))
        ++units;
    return units;
}

QString shortMhzText(float mhz)
{
    QString text = formatSingle(mhz);
    // A leading point gets its zero: ".5" becomes "0.5" and "-.5" becomes "-0.5".
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    else if (text.startsWith(QStringLiteral("-.")))
        text.insert(1, u'0');
    return text;
}

} // namespace pal::rig
