// How one character is named to a person who must find it in a text: as
// itself when it can be seen, by its code ("U+200B") when it cannot (blanks,
// zero-width and other format characters, controls).
#pragma once

#include <QString>

// The character in quotes ("“-”"), or its code.
QString CharacterName(char32_t ch);
// The names of text's characters, each named once, in order of first use,
// joined by "、".
QString CharacterNames(const QString &text);
