// The collation compares two texts by reading their keys only as far as they
// differ. Over edge texts (case, width, blanks, Chinese of every level, characters
// outside the code page, broken UTF-8) and their pairings, it orders exactly
// as the keys it stands for: collationKey, compared bytewise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/TextUtil.h"

namespace {

int sign(int c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

std::vector<std::string> edgeTexts() {
    const std::vector<std::string> atoms = {
        // long enough to be compared eight bytes at a time
        "abcdefghij", "ABCDEFGHIJ", "abcdefgHij", "abcdefg中", "abcdefgh中", "abcdefghi ", "", " ", "  ", "a", "A", "b",
        "Z", "_", "a ", " a", "a b", "ab", "aB", "AB  ", "a\t", "\x7F", "0", "9",
        // first-level Chinese, second level, a GBK addition, an extension A character
        "啊", "阿", "中", "中文", "中 ", "亍", "处", "座", "丟", "㐀",
        // letters with case outside ASCII, full width, symbols
        "Ä", "ä", "Ω", "ω", "Ж", "ж", "Ａ", "ａ", "€", "·", "￥", "¥", "ｋｇ", "！", "～", "　", "a　",
        // kana of either type and width, the width forms of punctuation
        "か", "カ", "ｶ", "ｶﾞ", "が", "。", "｡", "ー", "ｰ",
        // outside the code page: keys ending in a blank byte (U+0220, U+12020)
        // and one that sorts below such a key with the blank kept (U+021F)
        "\xC8\xA0", "\xF0\x92\x80\xA0", "\xC8\x9F", "😁", "\xE4\xB8\x41", "😀", "\xEF\xBF\xBD",
        // broken UTF-8: a lone continuation, a cut sequence, an overlong zero
        "\x80", "\xFF", "\xE4\xB8", "\xC0\x80"};
    std::vector<std::string> texts = atoms;
    for (const std::string &x : atoms)
        for (const char *y : {"a", "A ", "中", "\xC8\xA0", " ", "\xE4"}) {
            texts.push_back(x + y);
            texts.push_back(y + x);
        }
    return texts;
}

TEST(ServerCollationCompare, OrdersAsTheKeys) {
    const std::vector<std::string> texts = edgeTexts();
    int differences = 0;
    for (const std::string &a : texts)
        for (const std::string &b : texts) {
            int want = sign(server::collationKey(a).compare(server::collationKey(b)));
            int got = server::collateCompare(a, b);
            if (got != want && ++differences <= 20)
                ADD_FAILURE() << "'" << a << "' vs '" << b << "': got " << got << ", want " << want;
        }
    EXPECT_EQ(differences, 0);
}

TEST(ServerCollationCompare, CaseAndTrailingBlanksDoNotCount) {
    struct Case {
        const char *a, *b;
        int order;
    } cases[] = {
        {"abc", "ABC  ", 0},
        {"中文a", "中文A", 0},
        {"Ä", "ä ", 0},
        {"a", "a\t", -1},
        {"啊", "阿", -1},
        {"亍", "处", -1},
        {"处", "座", -1},
        {"z", "啊", -1},
        {"中", "中a", -1},
        {"\xC8\xA0", "中", 1},
        {"Ａb", "ａB", 0},
        {"", " ", 0},
        // width: full-width forms are their ASCII characters, U+3000 a blank
        {"ｋｇ", "kg", 0},
        {"ＫＧ", "kg ", 0},
        {"ＡＢ１２－！～", "ab12-!~", 0},
        {"件　", "件", 0},
        {"a　b", "a b", 0},
        // the other width forms, and kana type
        {"￥100", "¥100", 0},
        {"完了｡", "完了。", 0},
        {"ｶﾀｶﾅ", "カタカナ", 0},
        {"カタカナ", "かたかな", 0},
        {"ﾃﾞｰﾀ", "テ゛ータ", 0},
        {"ヴ", "ゔ", 0},
        {"ｶ", "き", -1},
        {"　a", "a", -1},
        {"ａ", "b", -1},
        {"ｚ", "啊", -1},
        {"｛", "{", 0},
        {"．", ".", 0},
        {"a　 　", "A", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(server::collateCompare(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(server::collateCompare(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

}  // namespace
