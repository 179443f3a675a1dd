// How one character is named to a person who must find it in a text: as
// itself when it can be seen, by its code ("U+200B") when it cannot (blanks,
// zero-width and other format characters, controls). A message of a dialog
// names blanks, line breaks and tabs by the words a user reads them by.
#pragma once

#include <QString>

// The character as text, a lone U+FEFF too.
QString CharacterText(char32_t ch);
// The character in quotes ("“-”"), or its code.
QString CharacterName(char32_t ch);
// The names of text's characters, each named once, in order of first use,
// joined by "、".
QString CharacterNames(const QString &text);

// As a user reads the character: "空格" (a no-break space and the other
// blanks of a set width too), "全角空格", "换行" (a carriage return too),
// "制表符", the character in quotes, or its code.
QString CharacterWord(char32_t ch);
// The words of text's characters, each named once, in order of first use,
// joined by "、".
QString CharacterWords(const QString &text);

// text with every blank that CharacterWord calls "空格" (the no-break space
// and the spaces of a set width) as the plain blank U+0020: names that
// differ only by such a blank print alike, so they are taken as one name.
// The full-width blank is left as it is: it has a word of its own.
QString WithPlainBlanks(const QString &text);

// The characters of text that show nothing of their own, not even a gap:
// controls (line breaks and tabs among them), format characters such as the
// zero-width space and the byte-order mark, line and paragraph separators,
// unassigned code points, every code point Unicode marks ignorable
// (variation selectors, the grapheme joiner), and the letters that draw as
// an empty cell (the Hangul fillers, the braille blank). A name holding one
// looks like another name that does not, or like none.
QString HiddenCharacters(const QString &text);
