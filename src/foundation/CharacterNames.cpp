#include "foundation/CharacterNames.h"

#include <QChar>
#include <QList>
#include <QStringList>

namespace {

// Printable characters are those of no "Other" category (controls, format
// characters such as the zero-width space, unassigned code points); blanks
// and line separators print as nothing.
bool canBeSeen(char32_t ch) { return QChar::isPrint(ch) && !QChar::isSpace(ch); }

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
