#include "dialogs/BankNumbers.h"

#include <QList>

#include "foundation/CharacterNames.h"

namespace BankNumbers {

char16_t digitOf(char32_t ch) {
    if (ch >= U'0' && ch <= U'9') return char16_t(ch);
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

QString lengthRule() { return QStringLiteral("银行帐号最长%1个字符").arg(kMaxLength); }

}  // namespace BankNumbers
