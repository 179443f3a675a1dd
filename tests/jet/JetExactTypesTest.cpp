/*
 * Checks that jet::decimalText turns a 17-byte stored decimal into its digits with the point
 * placed by the scale. storedDecimal builds those bytes from a sign and a 64-bit magnitude.
 */
#include <gtest/gtest.h>

#include "jet/JetExactTypes.h"

namespace {

// A stored decimal: sign byte, then the magnitude's four 32-bit words, most
// significant first, each least significant byte first.
std::string storedDecimal(bool negative, uint64_t magnitude) {
    std::string s(17, '\0');
    s[0] = negative ? char(0x80) : '\0';
    for (int b = 0; b < 4; ++b) {
        // The two top words, bytes 1 to 8, stay zero, so only 64-bit magnitudes can be built. For
        // 1 << 40, b = 1 gives (magnitude >> 40) & 0xFF = 1 at byte 10, and bytes 13 to 16 stay
        // zero.
        s[static_cast<size_t>(9 + b)] = static_cast<char>((magnitude >> (32 + 8 * b)) & 0xFF);
        s[static_cast<size_t>(13 + b)] = static_cast<char>((magnitude >> (8 * b)) & 0xFF);
    }
    return s;
}

TEST(JetExactTypesTest, ADecimalReadsAsItsDigitsWithThePointAtItsScale) {
    struct Case {
        bool negative;
        uint64_t magnitude;
        int scale;
        std::string text;
    };
    const Case cases[] = {
        {false, 12345, 2, "123.45"},
        {true, 12345, 2, "-123.45"},
        {false, 5, 2, "0.05"},
        {false, 7, 0, "7"},
        {true, 0, 4, "0.0000"},
        {false, 0, 0, "0"},
        {false, 1ULL << 40, 3, "1099511627.776"},
        {false, 42, -1, "42"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(jet::decimalText(storedDecimal(c.negative, c.magnitude), c.scale), c.text) << c.text;
    // Input shorter than 17 bytes must give an empty string.
    EXPECT_EQ(jet::decimalText("short", 2), "");
}

}  // namespace
