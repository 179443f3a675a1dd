/*
 * Converts doubles to exact integer units through their shortest round-trip decimal digits, prints
 * units back as full decimal literals, and checks the money range. Both conversion and printing
 * round through dropDigits, a half away from zero.
 */
#include "foundation/ExactAmount.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMostDigits = 36;

AmountUnits powerOfTen(int n) {
    AmountUnits p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Whole units / 10^drop, a half away from zero.
AmountUnits dropDigits(AmountUnits units, int drop) {
    if (drop <= 0) return units;
    const AmountUnits divisor = powerOfTen(drop);
    const AmountUnits magnitude = units < 0 ? -units : units;
    AmountUnits kept = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor) ++kept;
    return units < 0 ? -kept : kept;
}

}  // namespace

// For 12.345 at scale 2: "1.2345e+01" gives digits 12345, count 5 and exponent 1, so shift =
// 1-5+1+2 = -1, and dropDigits(12345, 1) = 1235, because a remainder of 5 doubled reaches 10.
std::optional<AmountUnits> UnitsOf(double value, int scale) {
    if (!std::isfinite(value)) return std::nullopt;
    if (value == 0) return AmountUnits(0);
    char sci[32];
    const char *end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const bool negative = sci[0] == '-';
    AmountUnits digits = 0;
    int count = 0;
    const char *p = sci + (negative ? 1 : 0);
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') {
            digits = digits * 10 + (*p - '0');
            ++count;
        }
    int exponent = 0;
    // The '+' of the exponent is skipped because std::from_chars does not accept a leading plus
    // sign.
    if (p < end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    // value = digits * 10^(exponent - count + 1); units = value * 10^scale.
    const int shift = exponent - count + 1 + scale;
    // Dropping more digits than there are leaves under a tenth of a unit, which is 0. Dropping
    // exactly count digits can still round up: 5 with shift -1 gives 1.
    if (shift < 0 && -shift > count) return AmountUnits(0);  // below half a unit
    // At most 36 digits, and 10^36 fits well inside 128 bits.
    if (shift > 0 && count + shift > kMostDigits) return std::nullopt;
    const AmountUnits units = shift >= 0 ? digits * powerOfTen(shift) : dropDigits(digits, -shift);
    return negative ? -units : units;
}

// For units 123456 at scale 4 with decimals 2: dropDigits(123456, 2) = 1235, giving "12.35".
QString UnitsText(AmountUnits units, int scale, int decimals) {
    if (decimals >= 0 && decimals < scale) {
        units = dropDigits(units, scale - decimals);
        scale = decimals;
    }
    const bool negative = units < 0;
    AmountUnits magnitude = negative ? -units : units;
    char buf[64];
    char *w = buf + sizeof buf;
    int written = 0;
    // Digits from the last, the point after `scale` of them, at least one
    // digit before it.
    do {
        if (written == scale && scale > 0) *--w = '.';
        *--w = char('0' + int(magnitude % 10));
        magnitude /= 10;
        ++written;
    } while (magnitude > 0 || written <= scale);
    if (negative && units != 0) *--w = '-';
    return QString::fromLatin1(w, buf + sizeof buf - w);
}

// Anything within int64 passes at once; beyond that, the four-decimal literal is parsed back to a
// double and compared with the bound.
bool FitsMoney(AmountUnits units) {
    if (units >= INT64_MIN && units <= INT64_MAX) return true;
    // Past 64 bits the server decides by the literal's nearest double.
    return std::fabs(std::strtod(UnitsText(units, 4).toLatin1().constData(), nullptr)) <= 922337203685477.5807;
}
