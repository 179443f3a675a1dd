/*
 * Counts positions where two equal-length UTF-16 names differ after folding ASCII capitals;
 * exactly one difference counts as apart.
 */
#include "jet/NameDamage.h"

namespace jet {

namespace {
char16_t folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
}  // namespace

bool oneCharacterApart(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i])) ++differ;
    return differ == 1;
}

}  // namespace jet
