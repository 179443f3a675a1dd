/*
 * Builds the lookup for one mapping dialog's rows. Each row held is printed with its blanks
 * collapsed; rows that print alike get their place, such as "[2]", plus a note of the blanks that
 * set them apart. Rows are then indexed three ways, which find tries in turn: the row's own key
 * when only one row has it, its printed form, and the collapsed form of a row printed alone.
 * whyNone explains a failed name: several rows print like it, or one differs from it only by
 * character width.
 */
#include "DialogRows.h"

#include <QHash>
#include <QRegularExpression>

#include "foundation/CharacterNames.h"

namespace {

// What a person reads: every kind of blank as one blank.
QString look(const QString &text) { return text.simplified(); }

// Width aside: full-width letters, digits and blanks as their plain forms.
QString widthless(const QString &text) { return look(text.normalized(QString::NormalizationForm_KC)); }

// The blanks of a row that its printed form does not show.
QString blanksApart(const QString &row) {
    // toUcs4 counts a character outside the basic plane as one; first and last then bound the row
    // without its leading and trailing blanks.
    const QList<uint> chars = row.toUcs4();
    qsizetype first = 0, last = chars.size();
    while (first < last && QChar::isSpace(chars.at(first))) ++first;
    while (last > first && QChar::isSpace(chars.at(last - 1))) --last;
    QString lead, trail, inside;
    for (qsizetype i = 0; i < first; ++i) lead += CharacterText(chars.at(i));
    for (qsizetype i = last; i < chars.size(); ++i) trail += CharacterText(chars.at(i));
    for (qsizetype i = first; i < last; ++i) {
        const char32_t ch = chars.at(i);
        if (!QChar::isSpace(ch)) continue;
        // A lone plain space between two non-blanks prints as it is, so only other blanks or runs
        // are named; i-1 and i+1 stay in range because chars at first and last-1 are non-blank.
        const bool plainSingle = ch == U' ' && !QChar::isSpace(chars.at(i - 1)) && !QChar::isSpace(chars.at(i + 1));
        if (!plainSingle) inside += CharacterText(ch);
    }
    QStringList parts;
    if (!lead.isEmpty()) parts << QStringLiteral("begins with ") + CharacterWords(lead);
    if (!inside.isEmpty()) parts << QStringLiteral("holds ") + CharacterWords(inside);
    if (!trail.isEmpty()) parts << QStringLiteral("ends in ") + CharacterWords(trail);
    // Reached by a row whose text matches another's exactly, blanks included.
    return parts.isEmpty() ? QStringLiteral("no blank but the ones printed") : parts.join(QStringLiteral(", "));
}

}  // namespace

QString DialogRows::key(const QString &row) {
    // Only space and tab collapse, so " a\t b " keys as "a b" while a full-width blank stays;
    // after the replace at most one blank is left at each end, hence a single remove and chop.
    static const QRegularExpression plain(QStringLiteral("[ \\t]+"));
    QString k = row;
    k.replace(plain, QStringLiteral(" "));
    if (k.startsWith(QLatin1Char(' '))) k.remove(0, 1);
    if (k.endsWith(QLatin1Char(' '))) k.chop(1);
    return k;
}

DialogRows::DialogRows(const QStringList &shown) : m_shown(shown) {
    QHash<QString, int> alike;
    // Counting first lets the second pass tell a lone row from a numbered one.
    for (const QString &row : shown) ++alike[look(row)];
    QHash<QString, int> place;
    for (const QString &row : shown) {
        const QString seen = look(row);
        const int count = alike.value(seen);
        if (count == 1) {
            m_printed << seen;
            m_apart << QString();
            continue;
        }
        // Places run from 1 in dialog order: three rows that print "交通补贴" become "[1]", "[2]" and
        // "[3]".
        const int n = ++place[seen];
        m_printed << seen + QStringLiteral(" [%1]").arg(n);
        m_apart << QStringLiteral("%1 rows print as %2: this one, [%3], %4")
                       .arg(count)
                       .arg(seen)
                       .arg(n)
                       .arg(blanksApart(row));
    }
    for (int i = 0; i < size(); ++i) {
        // A text two rows share names neither (-1).
        const QString own = key(m_shown.at(i));
        // A key two rows share maps to -1, which find passes over.
        m_byOwnText.insert(own, m_byOwnText.contains(own) ? -1 : i);
        m_byPrinted.insert(m_printed.at(i), i);
        // Numbered rows stay out, so a bare collapsed name cannot pick one of several alike rows.
        if (m_apart.at(i).isEmpty()) m_byLook.insert(m_printed.at(i), i);
    }
}

int DialogRows::find(const QString &named) const {
    if (const auto it = m_byOwnText.constFind(named); it != m_byOwnText.cend() && *it >= 0) return *it;
    if (const auto it = m_byPrinted.constFind(named); it != m_byPrinted.cend()) return *it;
    // Blanks as a person reads them, where only one row prints so.
    if (const auto it = m_byLook.constFind(look(named)); it != m_byLook.cend()) return *it;
    return -1;
}

QString DialogRows::whyNone(const QString &named) const {
    QStringList alike;
    // Only numbered rows are gathered here, since a row printed alone would already have been
    // found through m_byLook.
    for (int i = 0; i < size(); ++i)
        if (!m_apart.at(i).isEmpty() && look(m_shown.at(i)) == look(named)) alike << m_printed.at(i);
    if (!alike.isEmpty())
        return QStringLiteral("%1 rows print as %2: name one as %3")
            .arg(alike.size())
            .arg(look(named), alike.join(QStringLiteral(" or ")));
    // NFKC turns full-width letters, digits and blanks into their plain forms before blanks
    // collapse.
    for (int i = 0; i < size(); ++i)
        if (widthless(m_shown.at(i)) == widthless(named))
            return QStringLiteral("the dialog shows %1, which differs from it only by the width of its characters "
                                  "(全角 and 半角 forms): type the row as the dialog shows it")
                .arg(m_printed.at(i));
    return QString();
}
