/*
 * Checks the exact-amount helpers: UnitsOf turns a double into whole units at a given scale,
 * UnitsText writes units back as a decimal, and FitsMoney bounds them. Expected units are given as
 * digit strings, so values past 64 bits can be written.
 */
#include <gtest/gtest.h>

#include "foundation/ExactAmount.h"

namespace {

// Parses an optional minus sign and then decimal digits with no checks, so the string must hold
// only those; "-100" gives -100.
AmountUnits units(const char *digits) {
    AmountUnits u = 0;
    const bool negative = *digits == '-';
    for (const char *p = digits + (negative ? 1 : 0); *p; ++p) u = u * 10 + (*p - '0');
    return negative ? -u : u;
}

}  // namespace

// A staged amount is the decimal its double stands for, to the last unit,
// at every size money holds.
TEST(ExactAmountTest, AnAmountIsTheDecimalItsDoubleStandsFor) {
    struct Case {
        double value;
        int scale;
        const char *units;
    };
    // Expected units follow the shortest decimal that reads back as the double, rounded half away
    // from zero at the scale: 2.675 at two places is 268, 0.00005 at four is 1, and 0.00004 is 0.
    const Case cases[] = {
        {0.0, 4, "0"},
        {-0.0, 4, "0"},
        {36.5, 4, "365000"},
        {-0.01, 4, "-100"},
        {0.00005, 4, "1"},
        {-0.00005, 4, "-1"},
        {0.00004, 4, "0"},
        {10000000000000.01, 4, "100000000000000100"},
        {-10000000000000.01, 4, "-100000000000000100"},
        {900719925474.0991, 4, "9007199254740991"},
        {922337203685477.58, 4, "9223372036854776000"},
        {2.675, 2, "268"},
        {1e30, 4, "10000000000000000000000000000000000"},
    };
    for (const Case &c : cases) {
        const std::optional<AmountUnits> u = UnitsOf(c.value, c.scale);
        ASSERT_TRUE(u.has_value()) << c.units;
        EXPECT_TRUE(*u == units(c.units)) << c.units;
    }
    // 1e40 and infinity give no units at all.
    EXPECT_FALSE(UnitsOf(1e40, 4).has_value());
    EXPECT_FALSE(UnitsOf(std::numeric_limits<double>::infinity(), 4).has_value());
}

TEST(ExactAmountTest, UnitsAreWrittenWithEveryDigit) {
    EXPECT_EQ(UnitsText(units("200000000000000200"), 4), QStringLiteral("20000000000000.0200"));
    EXPECT_EQ(UnitsText(units("-123400"), 4), QStringLiteral("-12.3400"));
    EXPECT_EQ(UnitsText(units("5"), 4), QStringLiteral("0.0005"));
    EXPECT_EQ(UnitsText(0, 4), QStringLiteral("0.0000"));
    EXPECT_EQ(UnitsText(units("18446744073709551616"), 4), QStringLiteral("1844674407370955.1616"));
    EXPECT_EQ(UnitsText(units("42"), 0), QStringLiteral("42"));
    // Fewer places: a half away from zero.
    EXPECT_EQ(UnitsText(units("123450"), 4, 2), QStringLiteral("12.35"));
    EXPECT_EQ(UnitsText(units("-123450"), 4, 2), QStringLiteral("-12.35"));
    // -0.0040 rounds to zero and is written without a sign.
    EXPECT_EQ(UnitsText(units("-40"), 4, 2), QStringLiteral("0.00"));
}

TEST(ExactAmountTest, MoneyTakesAmountsUpToItsLimit) {
    // Both ends of the signed 64-bit range are taken.
    EXPECT_TRUE(FitsMoney(units("9223372036854775807")));
    EXPECT_TRUE(FitsMoney(units("-9223372036854775808")));
    // The limit as the staged double reads back (...477.6) is that limit.
    EXPECT_TRUE(FitsMoney(units("9223372036854776000")));
    EXPECT_FALSE(FitsMoney(units("9223372036854780000")));
    EXPECT_FALSE(FitsMoney(units("18446744073709551616")));
    EXPECT_FALSE(FitsMoney(units("-18446744073709551616")));
}
