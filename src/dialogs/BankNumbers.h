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

}  // namespace BankNumbers
