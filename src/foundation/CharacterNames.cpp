#include "foundation/CharacterNames.h"

#include <unicode/uchar.h>

#include <QChar>
#include <QList>
#include <QStringList>

namespace {

// Letters that draw as an empty cell: the Hangul fillers and the braille
// blank. Not blanks to Unicode, so no rule about blanks catches them.
bool looksBlank(char32_t ch) {
    switch (ch) {
    case U'\u115F':
    case U'\u1160':
    case U'\u3164':
    case U'\uFFA0':
    case U'\u2800': return true;
    default: return false;
    }
}

// Shows nothing of its own: not printable (controls, format characters,
// unassigned code points), a line or paragraph separator, a code point
// Unicode lets a renderer ignore (variation selectors, the grapheme joiner,
// the byte-order mark), or a letter that looks blank.
bool showsNothing(char32_t ch) {
    const QChar::Category category = QChar::category(ch);
    return !QChar::isPrint(ch) || category == QChar::Separator_Line || category == QChar::Separator_Paragraph ||
           u_hasBinaryProperty(UChar32(ch), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || looksBlank(ch);
}

// Blanks print as nothing too.
bool canBeSeen(char32_t ch) { return !showsNothing(ch) && !QChar::isSpace(ch); }

QString joined(const QString &text, QString (*name)(char32_t)) {
    QStringList names;
    for (const char32_t ch : text.toUcs4()) {
        const QString n = name(ch);
        if (!names.contains(n)) names << n;
    }
    return names.join(QStringLiteral("、"));
}

}  // namespace

QString CharacterText(char32_t ch) {
    // Not QString::fromUcs4: it reads a lone U+FEFF as a byte-order mark
    // and drops it.
    if (!QChar::requiresSurrogates(ch)) return QString(QChar(char16_t(ch)));
    const QChar pair[] = {QChar(QChar::highSurrogate(ch)), QChar(QChar::lowSurrogate(ch))};
    return QString(pair, 2);
}

QString CharacterName(char32_t ch) {
    if (canBeSeen(ch)) return QStringLiteral("“") + CharacterText(ch) + QStringLiteral("”");
    return QStringLiteral("U+%1").arg(uint(ch), 4, 16, QLatin1Char('0')).toUpper();
}

QString CharacterNames(const QString &text) { return joined(text, CharacterName); }

QString CharacterWord(char32_t ch) {
    switch (ch) {
    // The no-break space and the spaces of a given width show as a blank.
    case U' ':
    case U'\u00A0':
    case U'\u2000':
    case U'\u2001':
    case U'\u2002':
    case U'\u2003':
    case U'\u2004':
    case U'\u2005':
    case U'\u2006':
    case U'\u2007':
    case U'\u2008':
    case U'\u2009':
    case U'\u200A':
    case U'\u202F':
    case U'\u205F': return QStringLiteral("空格");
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

QString WithPlainBlanks(const QString &text) {
    QString plain;
    for (const char32_t ch : text.toUcs4())
        plain += ch != U' ' && CharacterWord(ch) == QStringLiteral("空格") ? QStringLiteral(" ") : CharacterText(ch);
    return plain;
}

QString HiddenCharacters(const QString &text) {
    QString hidden;
    for (const char32_t ch : text.toUcs4())
        if (showsNothing(ch)) hidden += CharacterText(ch);
    return hidden;
}
