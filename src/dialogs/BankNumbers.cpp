/*
 * Reads a pasted or given bank number into plain digits. Half-width and full-width digits are kept
 * as '0' to '9'; blanks and dashes are dropped, and each dropped character is noted. Any other
 * character refuses the whole text with a message, with a further hint when the text has the shape
 * of a number in scientific notation.
 */
#include "dialogs/BankNumbers.h"

#include <QList>
#include <QRegularExpression>

#include "foundation/CharacterNames.h"

namespace BankNumbers {

char16_t digitOf(char32_t ch) {
    if (ch >= U'0' && ch <= U'9') return char16_t(ch);
    // Full-width digits are one contiguous run, so '５' maps to '0' + 5.
    if (ch >= U'０' && ch <= U'９') return char16_t(u'0' + (ch - U'０'));
    return 0;
}

QString digitsOf(const QString &text, QString *dropped) {
    QString digits;
    for (const char32_t ch : text.toUcs4()) {
        if (const char16_t d = digitOf(ch))
            digits += QChar(d);
        else if (dropped)
            *dropped += CharacterText(ch);
    }
    return digits;
}

QString withoutEnds(const QString &text) { return text.trimmed(); }

namespace {

bool isDash(char32_t ch) {
    // ASCII and full-width hyphen-minus, the dash range U+2010 to U+2015, the minus sign and the
    // small hyphen-minus.
    return ch == U'-' || ch == U'－' || (ch >= U'\u2010' && ch <= U'\u2015') || ch == U'\u2212' || ch == U'\uFE63';
}

bool isDecimalPoint(char32_t ch) { return ch == U'.' || ch == U'．' || ch == U'\uFE52'; }

// What a spreadsheet copies from a long number in a cell of general format.
bool isScientific(const QString &text) {
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+([.][0-9]+)?[eE][+-]?[0-9]+$"));
    return shape.match(text.normalized(QString::NormalizationForm_KC)).hasMatch();
}

}  // namespace

Reading read(const QString &text) {
    Reading r;
    const QString kept = withoutEnds(text);
    QString others;
    bool notNumber = false;
    for (const char32_t ch : kept.toUcs4()) {
        if (const char16_t d = digitOf(ch))
            r.digits += QChar(d);
        else if (QChar::isSpace(ch) || isDash(ch))
            r.dropped += CharacterText(ch);
        else {
            // A letter or decimal point marks the text as some other value; other characters only
            // list what it may not contain.
            notNumber = notNumber || QChar::isLetter(ch) || isDecimalPoint(ch);
            others += CharacterText(ch);
        }
    }
    if (notNumber) {
        r.refusal = QStringLiteral("“%1”不是银行帐号").arg(kept);
        if (isScientific(kept))
            r.refusal += QStringLiteral("：这是电子表格以科学记数法显示的数，复制出的不是完整的帐号");
    } else if (!others.isEmpty()) {
        r.refusal = QStringLiteral("银行帐号只能是数字，不能含有%1").arg(CharacterWords(others));
    }
    // A refused text gives no digits, so a caller cannot use a partial number by mistake.
    if (!r.refusal.isEmpty()) r.digits.clear();
    return r;
}

QString lengthRule() { return QStringLiteral("银行帐号最长%1个字符").arg(kMaxLength); }

}  // namespace BankNumbers
