#include "foundation/CharacterNames.h"

#include <QChar>
#include <QList>
#include <QStringList>

namespace {

bool canBeSeen(char32_t ch) {
    if (!QChar::isPrint(ch) || QChar::isSpace(ch)) return false;
    switch (QChar::category(ch)) {
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return false;
    default: return true;
    }
}

}  // namespace

QString CharacterName(char32_t ch) {
    if (canBeSeen(ch)) return QStringLiteral("“") + QString::fromUcs4(&ch, 1) + QStringLiteral("”");
    return QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
}

QString CharacterNames(const QString &text) {
    QStringList names;
    for (const char32_t ch : text.toUcs4()) {
        const QString name = CharacterName(ch);
        if (!names.contains(name)) names << name;
    }
    return names.join(QStringLiteral("、"));
}
