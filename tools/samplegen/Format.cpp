/*
 * Turns cents, doubles, integers and dates into the text the generator writes, and converts dates
 * to and from day numbers counted from 1970-01-01. Amounts stay integer cents up to the text,
 * while convert and percentOf work in double and round back to cents.
 */
#include "Format.h"

#include <cmath>
#include <cstdio>

namespace samplegen {

std::string money(Cents c) {
    const bool neg = c < 0;
    // The magnitude is split into whole units and cents, so -123450 gives "-1234.50".
    const uint64_t a = neg ? static_cast<uint64_t>(-c) : static_cast<uint64_t>(c);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", neg ? "-" : "", static_cast<unsigned long long>(a / 100),
                  static_cast<unsigned long long>(a % 100));
    return buf;
}

std::string number(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Trims only when there is a decimal point, so decimals 0 leaves "100" whole, 2.5 with four
    // decimals goes from "2.5000" to "2.5", and 3.0 ends as "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative value prints as "-0.00", which the trimming leaves as "-0".
    if (s == "-0") s = "0";
    return s;
}

std::string integer(int64_t v) { return std::to_string(v); }

std::string date(int year, int month, int day) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The civil-calendar conversions of H. Hinnant's date algorithms.
long dayNumber(int year, int month, int day) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls last. For 1970-01-01 this gives era 4, year of era 369, day of year 306 and a
    // result of 0.
    const long y = month <= 2 ? year - 1 : year;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string dateOfDay(long n) {
    // Undoes dayNumber: it shifts to days since 0000-03-01, then splits them into a 400-year era,
    // a year of era and a day of the March-based year.
    n += 719468;
    const long era = (n >= 0 ? n : n - 146096) / 146097;
    const long doe = n - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return date(static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day);
}

Cents convert(Cents foreign, double rate) {
    // llround rounds halves away from zero: 5000000 cents at 7.1 gives 35500000.
    return static_cast<Cents>(std::llround(static_cast<double>(foreign) * rate));
}

Cents percentOf(Cents amount, double percent) {
    // percentOf(900000, 8) gives 72000.
    return static_cast<Cents>(std::llround(static_cast<double>(amount) * percent / 100.0));
}

}  // namespace samplegen
