// What a flipped bit or one byte overwritten makes of a name: another name
// of the same length that differs in one character.
#pragma once

#include <string_view>

namespace jet {

// True when a and b are of one length and differ in exactly one character,
// ASCII letter case aside.
bool oneCharacterApart(std::u16string_view a, std::u16string_view b);

}  // namespace jet
