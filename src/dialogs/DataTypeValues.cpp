#include "dialogs/DataTypeValues.h"

#include <QDate>
#include <QRegularExpression>

#include "dialogs/DataTypeNames.h"
#include "platform/AnsiCodec.h"
#include "platform/ado/AdoTypes.h"

namespace DataTypeValues {

namespace {

// A varchar(80) column: 80 bytes of the code page.
constexpr int kTextWidth = 80;
// A float keeps 15 significant digits.
constexpr int kFloatDigits = 15;
// Money keeps 4 decimal places and whole units below 922,337,203,685,477.
constexpr int kMoneyDecimals = 4;
constexpr int kMoneyWholeDigits = 15;

// A plain decimal number without a leading zero in its whole part (a zero
// there would be dropped): the sign, the whole digits, the fraction.
struct Number {
    QString whole;
    QString fraction;
};

std::optional<Number> plainNumber(const QString &value) {
    static const QRegularExpression form(QStringLiteral("^-?(0|[1-9][0-9]*)(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch()) return std::nullopt;
    return Number{m.captured(1), m.captured(2)};
}

// The fraction without the zeros at its end, which no type drops.
QString significantFraction(QString fraction) {
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    return fraction;
}

bool holdsInteger(const QString &value) {
    const std::optional<Number> n = plainNumber(value);
    if (!n || !n->fraction.isEmpty()) return false;
    bool ok = false;
    value.toInt(&ok);
    return ok;
}

bool holdsFloat(const QString &value) {
    const std::optional<Number> n = plainNumber(value);
    if (!n) return false;
    QString digits = n->whole + significantFraction(n->fraction);
    while (digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
    return digits.size() <= kFloatDigits;
}

bool holdsMoney(const QString &value) {
    const std::optional<Number> n = plainNumber(value);
    return n && significantFraction(n->fraction).size() <= kMoneyDecimals && n->whole.size() <= kMoneyWholeDigits;
}

// The server measures a varchar value in bytes of the code page (two for a
// Chinese character) and drops trailing blanks to make it fit.
bool holdsText(QString value) {
    while (value.endsWith(QLatin1Char(' '))) value.chop(1);
    return AnsiCodec::byteLength(value) <= kTextWidth;
}

bool holdsLogic(const QString &value) { return value == QLatin1String("0") || value == QLatin1String("1"); }

// A date as the server reads it: year, month and day separated by "-", "/"
// or ".", or eight digits; a time of hours, minutes and seconds may follow.
bool holdsDate(const QString &value) {
    static const QRegularExpression form(
        QStringLiteral("^([0-9]{4})(?:([-/.])([0-9]{1,2})\\2([0-9]{1,2})|([0-9]{2})([0-9]{2}))"
                       "(?: ([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch()) return false;
    const int year = m.captured(1).toInt();
    const bool separated = !m.captured(2).isEmpty();
    const int month = (separated ? m.captured(3) : m.captured(5)).toInt();
    const int day = (separated ? m.captured(4) : m.captured(6)).toInt();
    if (year < 1753 || !QDate::isValid(year, month, day)) return false;
    if (m.captured(7).isEmpty()) return true;
    return m.captured(7).toInt() <= 23 && m.captured(8).toInt() <= 59 && m.captured(9).toInt() <= 59;
}

}  // namespace

bool Holds(int code, const QString &value) {
    switch (code) {
    case 200: return holdsText(value);
    case 3: return holdsInteger(value);
    case 5: return holdsFloat(value);
    case 6: return holdsMoney(value);
    case 11: return holdsLogic(value);
    case 135: return holdsDate(value);
    default: return true;
    }
}

namespace {

bool anyTypeHolds(const QString &value) {
    for (const int code : DataTypeNames::kOffered)
        if (Holds(code, value)) return true;
    return false;
}

}  // namespace

std::optional<QString> FirstNotHeld(int code, const QStringList &values) {
    for (const QString &value : values) {
        if (Holds(code, value)) continue;
        // A text longer than the text column holds is held by no type: the
        // text type takes it cut to its column (the upgrade names it), so
        // an item is never left without a type it may keep.
        if (code == ado::adVarChar && !anyTypeHolds(value)) continue;
        return value;
    }
    return std::nullopt;
}

}  // namespace DataTypeValues
