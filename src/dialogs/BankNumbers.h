// What a bank account number may hold, one rule for the bank-account
// dialog's typing and pasting and for the answers that fill it without a
// window: digits only, at most as many as the target's column holds. Digits
// typed in full width ("６２２２", as an input method in full-width mode
// types them) are the same digits and are kept as "6222".
#pragma once

#include <QString>

namespace BankNumbers {

// cn_Account.FYHZH, nvarchar(255).
constexpr int kMaxLength = 255;

// The digit ch stands for, '0' to '9'; 0 when it is none.
char16_t digitOf(char32_t ch);
// The digits of text as '0' to '9', in order; what else it holds goes into
// *dropped when given.
QString digitsOf(const QString &text, QString *dropped = nullptr);
// text without the blanks and line breaks at its ends (a number copied from
// a spreadsheet cell ends in a line break): no part of the number, they go
// without a word.
QString withoutEnds(const QString &text);
// "银行帐号最长255个字符"
QString lengthRule();

// A text pasted into the number cell or given as its answer, read as a
// number: its digits, what was dropped from it, or why it is refused whole.
struct Reading {
    QString digits;
    QString dropped;  // blanks, dashes and line breaks inside it
    QString refusal;  // "" when it reads as a number
};
// Blanks, dashes and line breaks are dropped (at the ends without a word).
// A text holding a letter or a decimal point is no bank number: a number
// shown as "6.22202E+15" has lost its digits, and its own digits would be
// another number; it is refused whole, as is one holding any other
// character, each said in the user's words.
Reading read(const QString &text);

}  // namespace BankNumbers
