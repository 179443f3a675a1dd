// Which source pay values each data type keeps: a value the target's
// conversion refuses or changes is one the type cannot hold.
#include <gtest/gtest.h>

#include "dialogs/DataTypeValues.h"

namespace {

struct Case {
    int code;
    const char *value;
    bool holds;
};

const Case kCases[] = {
    // 文本: up to the column's 80 bytes of the code page, a Chinese
    // character two (trailing blanks do not count).
    {200, "张伟", true},
    {200, "001", true},
    {200, "", true},
    {200, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", true},
    {200, "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一", false},
    {200, "x一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九", true},
    {200, "x一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", false},
    // 整数: whole numbers in range, without leading zeros or a fraction.
    {3, "3500", true},
    {3, "-12", true},
    {3, "0", true},
    {3, "001", false},
    {3, "3500.00", false},
    {3, "2147483648", false},
    {3, "", false},
    {3, "张伟", false},
    // 实数: up to 15 significant digits.
    {5, "812.5", true},
    {5, "0.25", true},
    {5, "6222021001001", true},
    {5, "6222021001001001", false},
    {5, "0301", false},
    {5, "1,000", false},
    // 货币: up to 4 decimal places (trailing zeros do not count).
    {6, "800.00", true},
    {6, "1.23450", true},
    {6, "1.23456", false},
    {6, "05", false},
    {6, " 5", false},
    // 逻辑: 0 and 1 only.
    {11, "1", true},
    {11, "0", true},
    {11, "800", false},
    {11, "true", false},
    // 日期: dates the server reads, from 1753 on.
    {135, "2025-01-31", true},
    {135, "2025/1/5", true},
    {135, "20250131", true},
    {135, "2025-01-31 08:30:00", true},
    {135, "2025-02-30", false},
    {135, "1700-01-01", false},
    {135, "B", false},
    // A code of no payroll column type: its column is text.
    {7, "任何值", true},
};

TEST(DataTypeValuesTest, EachTypeHoldsOnlyTheValuesItKeepsUnchanged) {
    for (const Case &c : kCases)
        EXPECT_EQ(DataTypeValues::Holds(c.code, QString::fromUtf8(c.value)), c.holds) << c.code << " " << c.value;
    EXPECT_FALSE(DataTypeValues::Holds(200, QString(81, QLatin1Char('x'))));
    EXPECT_TRUE(DataTypeValues::Holds(200, QString(80, QLatin1Char('x')) + QStringLiteral("   ")));
    EXPECT_EQ(DataTypeValues::FirstNotHeld(3, {"12", "007", "abc"}), QStringLiteral("007"));
    EXPECT_EQ(DataTypeValues::FirstNotHeld(6, {"12", "3.5"}), std::nullopt);
    // A text too long for every type stays with the text type, cut to its
    // column; any other type still refuses it.
    const QString tooLong(81, QLatin1Char('x'));
    EXPECT_EQ(DataTypeValues::FirstNotHeld(200, {"a", tooLong}), std::nullopt);
    EXPECT_EQ(DataTypeValues::FirstNotHeld(3, {"1", tooLong}), tooLong);
}

}  // namespace
