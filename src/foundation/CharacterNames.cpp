#include "foundation/CharacterNames.h"

#include <QChar>
#include <QList>
#include <QStringList>

namespace {

// Printable characters are those of no "Other" category (controls, format
// characters such as the zero-width space, unassigned code points); blanks
// and line separators print as nothing.
bool canBeSeen(char32_t ch) { return QChar::isPrint(ch) && !QChar::isSpace(ch); }

QString joined(const QString &text, QString (*name)(char32_t)) {
    QStringList names;
    for (const char32_t ch : text.toUcs4()) {
        const QString n = name(ch);
        if (!names.contains(n)) names << n;
    }
    return names.join(QStringLiteral("、"));
}

}  // namespace

QString CharacterName(char32_t ch) {
    if (canBeSeen(ch)) return QStringLiteral("“") + QString::fromUcs4(&ch, 1) + QStringLiteral("”");
    return QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
}

QString CharacterNames(const QString &text) { return joined(text, CharacterName); }

QString CharacterWord(char32_t ch) {
    switch (ch) {
    case U' ': return QStringLiteral("空格");
    case U'\u3000': return QStringLiteral("全角空格");
    // A line copied on one system ends in CR LF, on another in LF: both
    // are the one line break the user sees.
    case U'\n':
    case U'\r': return QStringLiteral("换行");
    case U'\t': return QStringLiteral("制表符");
    default: return CharacterName(ch);
    }
}

QString CharacterWords(const QString &text) { return joined(text, CharacterWord); }

QString HiddenCharacters(const QString &text) {
    QString hidden;
    for (const char32_t ch : text.toUcs4()) {
        const QChar::Category category = QChar::category(ch);
        if (!QChar::isPrint(ch) || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            hidden += QString::fromUcs4(&ch, 1);
    }
    return hidden;
}
