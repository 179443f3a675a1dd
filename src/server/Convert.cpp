/*
 * Converts values between T-SQL types and supplies the text, number and date helpers that the
 * conversion uses. convertValue first normalises the stored Value to what the source type says:
 * text, an integer or a double. It then branches on the target's base type and throws SqlError
 * numbers for bad text or out-of-range values. Money and decimal are doubles rounded half away
 * from zero through unitsAtScale and checked by fitsExactType. Datetime is carried as canonical
 * "yyyy-mm-dd hh:mm:ss.fff" text, and as a day count from 1900-01-01 when it is used as a number.
 * textConvertsUnchanged and convertNumberQuick answer common cases early and return false to leave
 * the rest to convertValue.
 */
#include "server/Convert.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include "server/ConvertStyles.h"
#include "server/SqlError.h"
#include "server/TextUtil.h"

namespace server {

namespace {

// Powers of ten indexed by their exponent, 0 through 38. Every index into this table must stay in
// that range; roundScale caps its index at 18 and fitsExactType clamps its index.
const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12,
                         1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25,
                         1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38};

// Gives the type word used in error text. The four text bases give their bare word, so a
// varchar(10) is reported as varchar; every other base uses name().
std::string typeWord(const SqlType &t) {
    switch (t.base) {
    case Base::VarChar: return "varchar";
    case Base::NVarChar: return "nvarchar";
    case Base::Text: return "text";
    case Base::NText: return "ntext";
    default: return t.name();
    }
}

// A GUID's text as the server shows it: 32 hexadecimal digits in groups of
// 8-4-4-4-12, upper case; braces around it are accepted on input.
bool normalGuid(const std::string &in, std::string &out) {
    std::string t = in;
    // The braced form is 38 characters long, and stripping the braces leaves the 36 characters of
    // the plain form, which is all that is checked afterwards.
    if (t.size() == 38 && t.front() == '{' && t.back() == '}') t = t.substr(1, 36);
    if (t.size() != 36) return false;
    out.clear();
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        // Positions 8, 13, 18 and 23 are the dashes of the 8-4-4-4-12 layout. Every other position
        // must be a hex digit, which is upper-cased on output, so 'a' becomes 'A'.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
            out += c;
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else {
            return false;
        }
    }
    return true;
}

// Strips only space, tab, CR and LF from both ends; an all-blank string gives an empty one.
std::string trimAll(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// Reads an optional sign followed by one or more decimal digits, with no blanks. Returns false on
// bad syntax, including empty text or a lone sign. Returns true with overflow set when the value
// lies outside int64, and in that case out is left untouched.
bool parseIntText(const std::string &t, int64_t &out, bool &overflow) {
    overflow = false;
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        neg = t[i] == '-';
        ++i;
    }
    if (i >= t.size()) return false;
    // Accumulates in 128 bits and tolerates one past INT64_MAX, so the magnitude of INT64_MIN
    // survives until the sign is applied. '-9223372036854775808' yields INT64_MIN, while the same
    // digits without a sign set overflow at the range check below.
    __int128 v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
        if (v > (__int128)INT64_MAX + 1) overflow = true;
    }
    if (overflow) return true;
    if (neg) v = -v;
    if (v > INT64_MAX || v < INT64_MIN) {
        overflow = true;
        return true;
    }
    out = int64_t(v);
    return true;
}

// sign digits [. digits]
bool parseDecimalText(const std::string &t, double &out) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false, dot = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digits = true;
        else if (t[i] == '.' && !dot)
            dot = true;
        else
            return false;
    }
    // Empty text, a lone sign or a lone '.' is rejected, while '12.' and '.5' pass. No exponent is
    // allowed, so strtod reads exactly the characters checked above.
    if (!digits) return false;
    out = std::strtod(t.c_str(), nullptr);
    return true;
}

bool parseFloatText(const std::string &t, double &out) {
    if (t.empty()) return false;
    char *end = nullptr;
    out = std::strtod(t.c_str(), &end);
    // strtod must consume the whole text. The character check then rejects forms that strtod
    // accepts, such as 'inf', 'nan', hexadecimal or leading blanks, and isfinite rejects overflow
    // such as '1e999'.
    if (end != t.c_str() + t.size()) return false;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return false;
    return std::isfinite(out);
}

// Throws 8115, naming the value and the target, when v is outside the target's range: tinyint is
// 0..255, and smallint and int have their signed widths. Every other base, bigint included, uses
// the full int64 range and never throws.
void checkIntRange(int64_t v, Base b, const std::string &shown) {
    int64_t lo = INT64_MIN, hi = INT64_MAX;
    switch (b) {
    case Base::TinyInt:
        lo = 0;
        hi = 255;
        break;
    case Base::SmallInt:
        lo = -32768;
        hi = 32767;
        break;
    case Base::Int:
        lo = INT32_MIN;
        hi = INT32_MAX;
        break;
    default: break;
    }
    if (v < lo || v > hi) throw makeError(8115, shown, SqlType::of(b).name());
}

// Rounds to the target's scale before the range test, so the rounded value is the one judged;
// throws 8115 when it falls outside the type.
double checkExact(double v, const SqlType &to) {
    double r = roundScale(v, to.scale);
    if (!fitsExactType(r, to)) throw makeError(8115, "numeric", to.name());
    return r;
}

// Returns the day number of a proleptic Gregorian date. Years count from March, so any leap day
// falls last, and an era is a 400-year cycle of 146097 days; y - 399 makes the division floor for
// negative years. Trace for 1900-01-01: y becomes 1899, era 4, yoe 299, doy 306, doe 109513, which
// gives 584388 + 109513 - 719468 = -25567.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// Inverse of daysFromCivil: shifts the day to the March-based era, recovers the year of the era
// and the day of the year, maps the March-based month back to 1..12, and adds a year for January
// and February.
void civilFromDays(int64_t z, int &y, int &m, int &d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

// Day number of 1900-01-01, which is -25567 as traced above. It is subtracted and added so that
// datetime day counts are 0 on that date.
const int64_t kDays1900 = daysFromCivil(1900, 1, 1);

// m must be 1..12. Leap years follow the Gregorian rule, so February has 28 days in 1900 and 29 in
// 2000.
int daysInMonth(int y, int m) {
    static const int dm[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return dm[m - 1];
}

std::string formatDateTime(int y, int mo, int d, int h, int mi, int s, int ms) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, mo, d, h, mi, s, ms);
    return buf;
}

// True only for a non-empty range b..e that holds ASCII digits alone. An empty range counts as not
// digits, which is how the date parser rejects an empty field between two separators.
bool allDigits(const std::string &s, size_t b, size_t e) {
    if (b >= e) return false;
    for (size_t i = b; i < e; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

int64_t packType(const SqlType &t) {
    // Bit layout: xtype in bits 0-7, length in bits 8-23, precision in bits 24-31 and scale in
    // bits 32-39. unpackType reads the same widths, so decimal(10,2) packs precision 10 at bit 24
    // and scale 2 at bit 32.
    return int64_t(t.xtype()) | (int64_t(t.length) << 8) | (int64_t(t.precision) << 24) | (int64_t(t.scale) << 32);
}

SqlType unpackType(int64_t code) {
    // Every pnw_cv call unpacks two types: the type of each code, looked up once.
    static const std::array<Base, 256> bases = [] {
        std::array<Base, 256> r{};
        for (int x = 0; x < 256; ++x) r[size_t(x)] = typeFromXtype(x, 0, 0, 0).base;
        return r;
    }();
    // Only the low byte selects the base. An xtype that maps to Null gives the bare Null type, and
    // its other fields are ignored.
    const Base base = bases[size_t(code & 0xFF)];
    if (base == Base::Null) return SqlType::of(Base::Null);
    return SqlType::of(base, int((code >> 8) & 0xFFFF), int((code >> 24) & 0xFF), int((code >> 32) & 0xFF));
}

// Returns the signed count of 10^-scale units that v rounds to, rounding half away from zero;
// scale indexes kPow10.
double unitsAtScale(double v, int scale) {
    const double unit = kPow10[scale];
    const double m = v * unit;
    const double a = std::fabs(m);
    const double nearest = std::round(a);
    const double sign = m < 0 ? -1 : 1;
    // A value that is the double of a whole number of units stays as it is,
    // though its product with the unit may land beside that whole.
    for (double k : {nearest - 1, nearest, nearest + 1})
        if (k / unit == std::fabs(v)) return sign * k;
    if (a >= 0x1p52) return std::round(m);  // doubles this large are whole numbers
    // The product carries the value's representation error, a few units in
    // its last place. Within it of a whole number it is that whole; else
    // within it of a half it is a half (2.345 * 100 lands a hair below
    // 234.5), which rounds away from zero.
    const double err = a * 0x1p-51;
    const double whole = std::floor(a);
    double r = nearest;
    if (std::fabs(a - nearest) > err && std::fabs(a - whole - 0.5) <= err) r = whole + 1;
    return sign * r;
}

bool fitsExactType(double rounded, const SqlType &t) {
    // The largest money, 922,337,203,685,477.5807, is held as its nearest
    // double (...477.625), which the least money shares; a value past it
    // is past the type.
    if (t.base == Base::Money) return std::fabs(rounded) <= 922337203685477.5807;
    // decimal(p,s) allows p - s integer digits, so decimal(5,2) accepts 999.99 and rejects
    // 1000.00. The clamp keeps the index inside kPow10.
    return std::fabs(rounded) < kPow10[std::clamp(t.precision - t.scale, 0, 38)];
}

double roundScale(double v, int scale) {
    // A negative scale, NaN or an infinite value passes through unchanged, and scales above 18 are
    // treated as 18. For example, 2.345 at scale 2 becomes 235 units, then 2.35.
    if (scale < 0 || !std::isfinite(v)) return v;
    scale = std::min(scale, 18);
    return unitsAtScale(v, scale) / kPow10[scale];
}

std::string formatScaled(double v, int scale) {
    char buf[80];
    // Prints exactly scale fraction digits of the rounded value.
    std::snprintf(buf, sizeof buf, "%.*f", scale, roundScale(v, scale));
    std::string s = buf;
    // A negative value that rounds to zero prints as '-0.00', so the sign is dropped and it shows
    // as '0.00'.
    if (s.rfind("-0", 0) == 0) {
        bool zero = true;
        for (char c : s.substr(1))
            if (c != '0' && c != '.') zero = false;
        if (zero) s = s.substr(1);
    }
    return s;
}

// Formats to six significant digits as %g does, then widens the exponent to at least three digits.
// 1e20 prints as '1e+20' and becomes '1e+020'; 123456789 becomes '1.23457e+008'.
std::string formatFloat(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    std::string s = buf;
    size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        char sign = s[e + 1];
        std::string digits = s.substr(e + 2);
        while (digits.size() < 3) digits = "0" + digits;
        s = mant + "e" + sign + digits;
    }
    return s;
}

namespace {

// "yyyy-mm-dd", with " hh:mm:ss" or " hh:mm:ss.fff" or without, each digit
// in its place: the form statements mostly carry, read without the general
// scan (whose reading of it this is).
bool readPlainDateTime(const std::string &t, int &y, int &m, int &d, int &h, int &mi, int &s, int &ms) {
    const size_t n = t.size();
    // Only the lengths of the pattern's three prefixes qualify: date only, date to seconds, or
    // date to milliseconds. Field values are not range-checked here.
    if (n != 10 && n != 19 && n != 23) return false;
    static const char pattern[] = "dddd-dd-dd dd:dd:dd.ddd";
    for (size_t i = 0; i < n; ++i)
        if (pattern[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != pattern[i]) return false;
    const auto number = [&t](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    y = number(0, 4);
    m = number(5, 2);
    d = number(8, 2);
    h = n > 10 ? number(11, 2) : 0;
    mi = n > 10 ? number(14, 2) : 0;
    s = n > 10 ? number(17, 2) : 0;
    ms = n > 19 ? number(20, 3) : 0;
    return true;
}

// Writes v right-aligned as exactly width zero-padded digits. v must be non-negative and must fit,
// which the checks in finishDateTime ensure.
void putDigits(char *at, int v, int width) {
    for (int i = width - 1; i >= 0; --i, v /= 10) at[i] = char('0' + v % 10);
}

// Checks the fields and rounds to datetime's 1/300 second ticks.
std::string finishDateTime(int y, int m, int d, int h, int mi, int s, int ms) {
    // Throws 242 for field values out of range, with datetime years limited to 1753..9999; syntax
    // errors are left to the caller as 241.
    if (h > 23 || mi > 59 || s > 59) throw makeError(242);
    if (m < 1 || m > 12 || d < 1 || y < 1753 || y > 9999 || d > daysInMonth(y, m)) throw makeError(242);
    // Rounds milliseconds to ticks of 1/300 second and back, so 2 ms is 0.6 of a tick, rounds to 1
    // tick, and returns as 3 ms. 999 ms becomes 300 ticks, that is 1000 ms, and the next line
    // holds it at 997 instead of carrying into the next second.
    int ticks = int(std::lround(ms * 0.3));
    ms = int(std::lround(ticks / 0.3));
    if (ms >= 1000) ms = 997;
    // Every field is in range: the digits are formatDateTime's.
    std::string out = "0000-00-00 00:00:00.000";
    putDigits(&out[0], y, 4);
    putDigits(&out[5], m, 2);
    putDigits(&out[8], d, 2);
    putDigits(&out[11], h, 2);
    putDigits(&out[14], mi, 2);
    putDigits(&out[17], s, 2);
    putDigits(&out[20], ms, 3);
    return out;
}

}  // namespace

// Accepts yyyy-mm-dd, yyyy/mm/dd or yyyy.mm.dd with a month and day of one or two digits, or
// eight-digit yyyymmdd. After a blank or 'T' it may take h:m, h:m:s or h:m:s.f, with up to two
// digits per field and up to three fraction digits. Shape errors throw 241, and blank text gives
// 1900-01-01 midnight.
std::string parseDateTime(const std::string &raw) {
    // Text already in the exact canonical form skips trimming and splitting; any other shape goes
    // through the general scan below.
    if (int y, m, d, h, mi, s, ms; readPlainDateTime(raw, y, m, d, h, mi, s, ms))
        return finishDateTime(y, m, d, h, mi, s, ms);
    std::string t = trimAll(raw);
    if (t.empty()) return "1900-01-01 00:00:00.000";
    size_t sep = t.find_first_of(" T");
    std::string date = t.substr(0, sep);
    std::string time = sep == std::string::npos ? "" : trimAll(t.substr(sep + 1));
    int y, m, d;
    // Eight digits with no separator read as yyyymmdd. Digit-only text of any other length falls
    // to the separator branch and fails there with 241.
    if (allDigits(date, 0, date.size()) && date.size() == 8) {
        y = std::atoi(date.substr(0, 4).c_str());
        m = std::atoi(date.substr(4, 2).c_str());
        d = std::atoi(date.substr(6, 2).c_str());
    } else {
        char sepc = 0;
        // The first '-', '/' or '.' found becomes the separator. The date must contain it exactly
        // twice, with a four-digit year before the first one.
        for (char c : date)
            if (c == '-' || c == '/' || c == '.') {
                sepc = c;
                break;
            }
        if (!sepc) throw makeError(241);
        size_t p1 = date.find(sepc), p2 = date.find(sepc, p1 + 1);
        if (p2 == std::string::npos || date.find(sepc, p2 + 1) != std::string::npos) throw makeError(241);
        if (!allDigits(date, 0, p1) || !allDigits(date, p1 + 1, p2) || !allDigits(date, p2 + 1, date.size()))
            throw makeError(241);
        if (p1 != 4 || p2 - p1 - 1 > 2 || date.size() - p2 - 1 > 2) throw makeError(241);
        y = std::atoi(date.substr(0, p1).c_str());
        m = std::atoi(date.substr(p1 + 1, p2 - p1 - 1).c_str());
        d = std::atoi(date.substr(p2 + 1).c_str());
    }
    int h = 0, mi = 0, s = 0, ms = 0;
    if (!time.empty()) {
        size_t c1 = time.find(':');
        if (c1 == std::string::npos || !allDigits(time, 0, c1) || c1 > 2) throw makeError(241);
        size_t c2 = time.find(':', c1 + 1);
        size_t minEnd = c2 == std::string::npos ? time.size() : c2;
        if (!allDigits(time, c1 + 1, minEnd) || minEnd - c1 - 1 > 2) throw makeError(241);
        h = std::atoi(time.substr(0, c1).c_str());
        mi = std::atoi(time.substr(c1 + 1, minEnd - c1 - 1).c_str());
        if (c2 != std::string::npos) {
            size_t dot = time.find('.', c2 + 1);
            size_t secEnd = dot == std::string::npos ? time.size() : dot;
            if (!allDigits(time, c2 + 1, secEnd) || secEnd - c2 - 1 > 2) throw makeError(241);
            s = std::atoi(time.substr(c2 + 1, secEnd - c2 - 1).c_str());
            if (dot != std::string::npos) {
                std::string frac = time.substr(dot + 1);
                // The fraction is padded on the right, so '.5' is 500 ms and '.05' is 50 ms.
                if (!allDigits(frac, 0, frac.size()) || frac.size() > 3) throw makeError(241);
                while (frac.size() < 3) frac += "0";
                ms = std::atoi(frac.c_str());
            }
        }
    }
    return finishDateTime(y, m, d, h, mi, s, ms);
}

double daysFromDateTime(const std::string &iso) {
    // Reads the fixed positions of the canonical form without validating them, and returns days
    // since 1900-01-01 with the time as a fraction. '1900-01-01 12:00:00.000' gives 0.5, and text
    // shorter than 19 characters gives 0.
    if (iso.size() < 19) return 0;
    int y = std::atoi(iso.substr(0, 4).c_str());
    int m = std::atoi(iso.substr(5, 2).c_str());
    int d = std::atoi(iso.substr(8, 2).c_str());
    int h = std::atoi(iso.substr(11, 2).c_str());
    int mi = std::atoi(iso.substr(14, 2).c_str());
    int s = std::atoi(iso.substr(17, 2).c_str());
    int ms = iso.size() >= 23 ? std::atoi(iso.substr(20, 3).c_str()) : 0;
    double days = double(daysFromCivil(y, unsigned(m), unsigned(d)) - kDays1900);
    return days + (h * 3600000.0 + mi * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

std::string dateTimeFromDays(double days) {
    // datetime spans 1753-01-01 (-53690) to 9999-12-31 (2958463); anything
    // outside, NaN included, overflows before the integer conversions below.
    if (!(days >= -53691.0 && days < 2958464.0)) throw makeError(8115, "expression", "datetime");
    double whole = std::floor(days);
    // datetime keeps 1/300 second ticks.
    int64_t ticks = std::llround((days - whole) * 86400.0 * 300.0);
    // Converts ticks back to milliseconds: one tick is 3.33 ms, which rounds to 3.
    int64_t msOfDay = std::llround(double(ticks) * 10.0 / 3.0);
    int64_t day = int64_t(whole);
    // A fraction within half a tick of the next midnight, such as 0.9999999999 days, rounds to
    // 86400000 ms, which belongs to the next day.
    if (msOfDay >= 86400000) {
        msOfDay -= 86400000;
        ++day;
    }
    int y, m, d;
    civilFromDays(day + kDays1900, y, m, d);
    // The range test above admits a sliver below -53690 that lands in 1752; this check rejects it.
    if (y < 1753 || y > 9999) throw makeError(8115, "expression", "datetime");
    int ms = int(msOfDay % 1000);
    int64_t secs = msOfDay / 1000;
    return formatDateTime(y, m, d, int(secs / 3600), int((secs / 60) % 60), int(secs % 60), ms);
}

// Reads the local wall-clock time. Milliseconds are rounded to datetime ticks as in finishDateTime
// and held at 997 rather than carrying into the next second.
std::string currentDateTime() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm;
    localtime_r(&ts.tv_sec, &tm);
    int ms = int(ts.tv_nsec / 1000000);
    int ticks = int(std::lround(ms * 0.3));
    ms = std::min(997, int(std::lround(ticks / 0.3)));
    return formatDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
}

// Exact types print every scale digit, so a decimal(5,2) holding 1.5 shows '1.50'. Other reals
// print with 15 significant digits. Binary shows as upper-case hex after '0x', and an empty blob
// shows as just '0x'.
std::string displayText(const Value &v, const SqlType &type) {
    switch (v.kind) {
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Int: return std::to_string(v.i);
    case Value::Kind::Real: {
        if (type.isExact()) return formatScaled(v.d, type.scale);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", v.d);
        return buf;
    }
    case Value::Kind::Text: return v.s;
    case Value::Kind::Blob: {
        static const char *hex = "0123456789ABCDEF";
        std::string r = "0x";
        for (unsigned char c : v.s) {
            r.push_back(hex[c >> 4]);
            r.push_back(hex[c & 15]);
        }
        return r;
    }
    }
    return "";
}

namespace {

// True when every byte is below 0x80, so that each character is a single byte.
bool allAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A type whose value convertValue reads as a number (not as text).
bool readsAsNumber(const SqlType &from) {
    return !from.isText() && from.base != Base::DateTime && from.base != Base::Image &&
           from.base != Base::UniqueIdentifier;
}

}  // namespace

// True only when convertValue would return the text as it stands: the source is text or Null, and
// the target is ntext, nvarchar with room for the UTF-16 length, text holding only ASCII, or
// varchar holding only ASCII within its byte length.
bool textConvertsUnchanged(std::string_view text, const SqlType &from, const SqlType &to) {
    if (!from.isText() && from.base != Base::Null) return false;
    switch (to.base) {
    case Base::NText: return true;
    case Base::NVarChar: return utf16Length(text) <= to.length;
    // ASCII is its own code page 936 repertoire, one byte a character.
    case Base::Text: return allAscii(text);
    case Base::VarChar: return text.size() <= size_t(to.length) && allAscii(text);
    default: return false;
    }
}

// Handles integer and real values whose source type reads as a number. It returns false for a real
// into bit or an integer type, and for an integer out of the target's range, leaving the
// truncation, rounding or error to convertValue. Money and decimal go through checkExact and may
// throw 8115.
bool convertNumberQuick(const Value &v, const SqlType &from, const SqlType &to, Value &out) {
    if (v.kind != Value::Kind::Int && v.kind != Value::Kind::Real) return false;
    if (!readsAsNumber(from)) return false;
    const bool isInt = v.kind == Value::Kind::Int;
    const double num = isInt ? double(v.i) : v.d;
    switch (to.base) {
    case Base::Bit:
        if (!isInt) return false;
        out = Value::fromInt(v.i != 0 ? 1 : 0);
        return true;
    case Base::TinyInt:
    case Base::SmallInt:
    case Base::Int:
        if (!isInt) return false;
        if (to.base == Base::TinyInt    ? (v.i < 0 || v.i > 255)
            : to.base == Base::SmallInt ? (v.i < -32768 || v.i > 32767)
                                        : (v.i < INT32_MIN || v.i > INT32_MAX))
            return false;
        out = Value::fromInt(v.i);
        return true;
    case Base::BigInt:
    case Base::Timestamp:
        if (!isInt) return false;
        out = Value::fromInt(v.i);
        return true;
    case Base::Money:
    case Base::Decimal: out = Value::fromReal(checkExact(num, to)); return true;
    case Base::Float: out = Value::fromReal(num); return true;
    // real keeps float precision: the value is narrowed to float and widened back.
    case Base::Real: out = Value::fromReal(double(float(num))); return true;
    default: return false;
    }
}

Value convertValue(const Value &v, const SqlType &fromIn, const SqlType &to, ConvertMode mode, int style) {
    // NULL stays NULL whatever the target, and a Null target returns the value unchanged.
    if (v.isNull() || to.base == Base::Null) return v;
    SqlType from = fromIn;
    if (from.base == Base::Null) {
        // Unknown source: read it from the stored representation.
        from = v.kind == Value::Kind::Int    ? SqlType::of(Base::BigInt)
               : v.kind == Value::Kind::Real ? SqlType::of(Base::Float)
               : v.kind == Value::Kind::Blob ? SqlType::of(Base::Image)
                                             : SqlType::of(Base::NVarChar, 4000);
    }
    // Normalise the stored representation to what `from` says.
    std::string text;
    double num = 0;
    int64_t inum = 0;
    bool isInt = false;
    if (from.base == Base::Timestamp && v.kind == Value::Kind::Blob) {
        // A timestamp as read (binary(8), most significant byte first).
        uint64_t n = 0;
        // Folds the bytes big-endian into 64 bits. Fewer than eight bytes give a smaller value,
        // and more than eight keep only the last eight.
        for (unsigned char c : v.s) n = (n << 8) | c;
        inum = int64_t(n);
        num = double(inum);
        isInt = true;
    } else if (from.isText() || from.base == Base::DateTime || from.base == Base::Image ||
               from.base == Base::UniqueIdentifier) {
        // Text-like sources keep their bytes, and a number stored under a text-like type is turned
        // into its text form first.
        if (v.kind == Value::Kind::Text || v.kind == Value::Kind::Blob)
            text = v.s;
        else if (v.kind == Value::Kind::Int)
            text = std::to_string(v.i);
        else
            text = formatFloat(v.d);
    } else if (v.kind == Value::Kind::Int) {
        inum = v.i;
        num = double(v.i);
        isInt = true;
    } else if (v.kind == Value::Kind::Real) {
        num = v.d;
    } else {
        // A number type holding text (e.g. an untyped SQLite column): parse it.
        double d;
        // Leading and trailing blanks are allowed; anything that parseFloatText rejects raises
        // 245, reported against varchar.
        if (parseFloatText(trimAll(v.s), d))
            num = d;
        else
            throw makeError(245, typeWord(SqlType::of(Base::VarChar)), v.s, from.name());
    }

    switch (to.base) {
    case Base::Bit:
    case Base::TinyInt:
    case Base::SmallInt:
    case Base::Int:
    case Base::BigInt:
    case Base::Timestamp: {
        int64_t r = 0;
        // Text into an integer type: blank text gives 0, and bit also accepts 'true' and 'false'
        // in any case. Anything else must be an optional sign followed by digits, so '1.5' raises
        // 245, and a value past int64 raises 8115.
        if (from.isText()) {
            std::string t = trimAll(text);
            if (t.empty()) return Value::fromInt(0);
            if (to.base == Base::Bit) {
                if (iequals(t, "true")) return Value::fromInt(1);
                if (iequals(t, "false")) return Value::fromInt(0);
            }
            bool overflow = false;
            if (!parseIntText(t, r, overflow)) throw makeError(245, typeWord(from), text, to.name());
            if (overflow) throw makeError(8115, "expression", to.name());
        } else if (from.base == Base::DateTime) {
            // Datetime becomes its day count rounded half up, so noon counts as the next day.
            r = int64_t(std::floor(daysFromDateTime(text) + 0.5));
        } else if (from.base == Base::Image || from.base == Base::UniqueIdentifier) {
            throw makeError(529, from.name(), to.name());
        } else if (isInt) {
            r = inum;
        } else {
            // money rounds to the nearest whole (a half away from zero);
            // decimal and float lose their fraction.
            double t = from.base == Base::Money ? roundScale(num, 0) : std::trunc(num);
            // 2^63 itself is past bigint: a cast would wrap it to the least one.
            if (!(t >= -0x1p63 && t < 0x1p63)) throw makeError(8115, "expression", to.name());
            r = int64_t(t);
            // For bit any nonzero fraction counts, so 0.4 becomes 1 even though its truncation is
            // 0.
            if (to.base == Base::Bit) return Value::fromInt(num != 0 ? 1 : 0);
        }
        // Any nonzero integer becomes 1 for bit, so the range check is never reached for bit.
        if (to.base == Base::Bit) return Value::fromInt(r != 0 ? 1 : 0);
        checkIntRange(r, to.base, std::to_string(r));
        return Value::fromInt(r);
    }
    case Base::Money:
    case Base::Decimal:
    case Base::Float:
    case Base::Real: {
        double r = 0;
        if (from.isText()) {
            std::string t = trimAll(text);
            // Money text drops every comma, then one leading '$' or one of two multi-byte
            // prefixes, so '$1,234.50' reads as 1234.50. An empty remainder is 0, and other bad
            // text raises 235.
            if (to.base == Base::Money) {
                std::string cleaned;
                for (char c : t)
                    if (c != ',') cleaned.push_back(c);
                if (cleaned.rfind("$", 0) == 0)
                    cleaned = cleaned.substr(1);
                else if (cleaned.rfind("\xEF\xBF\xA5", 0) == 0 || cleaned.rfind("\xC2\xA5", 0) == 0)
                    cleaned = cleaned.substr(cleaned[0] == '\xEF' ? 3 : 2);
                if (cleaned.empty())
                    r = 0;
                else if (!parseDecimalText(cleaned, r))
                    throw makeError(235);
            } else if (to.base == Base::Decimal) {
                // Decimal text must be a sign and digits with at most one dot. Blank text fails
                // here with 8114, whereas money and float read it as 0.
                if (!parseDecimalText(t, r)) throw makeError(8114, typeWord(from), "numeric");
            } else {
                if (t.empty())
                    r = 0;
                else if (!parseFloatText(t, r))
                    throw makeError(8114, typeWord(from), "float");
            }
        } else if (from.base == Base::DateTime) {
            // Datetime becomes its day count, with the time as a fraction of a day.
            r = daysFromDateTime(text);
        } else if (from.base == Base::Image || from.base == Base::UniqueIdentifier) {
            throw makeError(529, from.name(), to.name());
        } else {
            r = num;
        }
        // Exact targets round to their scale and check their range; real is narrowed through
        // float.
        if (to.base == Base::Money || to.base == Base::Decimal) return Value::fromReal(checkExact(r, to));
        if (to.base == Base::Real) r = double(float(r));
        return Value::fromReal(r);
    }
    case Base::DateTime: {
        if (from.isText()) {
            // The style is checked only for text sources, and an unknown style is reported as
            // error 102.
            if (!convertStyleKnown(style))
                throw makeError(102, "CONVERT", "（不支持的样式 " + std::to_string(style) + "）");
            return Value::fromText(parseDateTime(text));
        }
        if (from.base == Base::DateTime) return Value::fromText(text);
        if (from.base == Base::Image || from.base == Base::UniqueIdentifier)
            throw makeError(529, from.name(), to.name());
        // A number is read as days since 1900-01-01, so 1.5 becomes 1900-01-02 12:00:00.000.
        return Value::fromText(dateTimeFromDays(num));
    }
    case Base::VarChar:
    case Base::NVarChar:
    case Base::Text:
    case Base::NText: {
        std::string out;
        if (from.isText() || from.base == Base::Image || from.base == Base::UniqueIdentifier) {
            out = text;
        } else if (from.base == Base::DateTime) {
            // Datetime text is reformatted according to the requested style.
            out = formatDateTimeStyle(text, style);
        } else if (from.base == Base::Money) {
            // Money always shows two fraction digits, while decimal shows its own scale.
            out = formatScaled(num, 2);
        } else if (from.base == Base::Decimal) {
            out = formatScaled(num, from.scale);
        } else if (from.base == Base::Float || from.base == Base::Real) {
            out = formatFloat(num);
        } else {
            // Any remaining source prints as integer digits, and a real held under such a type is
            // truncated.
            out = std::to_string(isInt ? inum : int64_t(num));
        }
        // varchar and text pass through toCp936Repertoire before their lengths are counted.
        if (to.base == Base::VarChar || to.base == Base::Text) out = toCp936Repertoire(out);
        if (to.base == Base::VarChar || to.base == Base::NVarChar) {
            bool unicode = to.base == Base::NVarChar;
            int len = unicode ? utf16Length(out) : cp936Length(out);
            // When the text is too long, Store mode accepts it only if cutting trailing blanks
            // makes it fit, and raises 8152 otherwise. Outside Store mode an integer source
            // becomes '*', as when 12345 goes into varchar(3). Every other case is cut to the
            // length.
            if (len > to.length) {
                if (mode == ConvertMode::Store) {
                    std::string trimmed = trimRightBlanks(out);
                    int tl = unicode ? utf16Length(trimmed) : cp936Length(trimmed);
                    if (tl > to.length) throw makeError(8152);
                }
                if (!from.isText() && from.base != Base::DateTime && mode != ConvertMode::Store &&
                    from.base != Base::Image && from.isInteger())
                    return Value::fromText("*");
                out = cutToLength(out, to.length, unicode);
            }
        }
        return Value::fromText(out);
    }
    case Base::Image: {
        // image takes the bytes of a binary or text value as they are, while a guid or a number
        // raises 529.
        if (from.base == Base::UniqueIdentifier) throw makeError(529, from.name(), to.name());
        if (v.kind == Value::Kind::Blob || v.kind == Value::Kind::Text) return Value::fromBlob(v.s);
        throw makeError(529, from.name(), to.name());
    }
    case Base::UniqueIdentifier: {
        // Text into a guid must be the 36-character form, optionally braced, with surrounding
        // blanks allowed. It is stored upper-case, and anything else raises 8169.
        if (from.base == Base::UniqueIdentifier) return Value::fromText(text);
        if (!from.isText()) throw makeError(529, from.name(), to.name());
        std::string guid;
        if (!normalGuid(trimAll(text), guid)) throw makeError(8169);
        return Value::fromText(guid);
    }
    case Base::Null: break;
    }
    return v;
}

}  // namespace server
