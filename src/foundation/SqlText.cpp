#include "foundation/SqlText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QDate>
#include <QDateTime>

#include "platform/PnwError.h"

QString SqlLiteral(QString text) { return text.replace(QLatin1Char('\''), QStringLiteral("''")); }

namespace {

// Appends open, the text with its apostrophes doubled, and a closing
// apostrophe: the literal is written in place, in runs between apostrophes.
void appendQuoted(QString &out, QLatin1String open, QStringView text) {
    out.append(open);
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'\''); at >= 0; at = text.indexOf(u'\'', from)) {
        out.append(text.mid(from, at + 1 - from));
        out.append(u'\'');
        from = at + 1;
    }
    out.append(text.mid(from));
    out.append(u'\'');
}

QString quoted(QLatin1String open, const QString &text) {
    QString out;
    out.reserve(open.size() + text.size() + 1);
    appendQuoted(out, open, text);
    return out;
}

// The longest fixed text of a double: 309 digits of the largest, or "0."
// and 323 zeros before the digits of the least.
constexpr std::size_t kFixedNumberSize = 400;

}  // namespace

QString SqlString(const QString &text) { return quoted(QLatin1String("'"), text); }

QString SqlNString(const QString &text) { return quoted(QLatin1String("N'"), text); }

QString SqlName(QString name) {
    return QLatin1Char('[') + name.replace(QLatin1Char(']'), QStringLiteral("]]")) + QLatin1Char(']');
}

QString SqlBatch(const char *lines) {
    QString batch = QString::fromUtf8(lines);
    batch.remove(QLatin1Char('\r'));
    if (batch.startsWith(QLatin1Char('\n'))) batch.remove(0, 1);
    return batch.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

namespace {

void appendAscii(QString &out, const char *from, const char *to) { out.append(QLatin1String(from, to - from)); }

template <class Int>
void appendInteger(QString &out, Int value) {
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    appendAscii(out, buf, end);
}

// Every digit the number holds: the shortest text that reads back as the
// very same double, in fixed notation (an exponent would not fit a money
// column's text). Fifteen digits would lose the cents of an amount from ten
// thousand billion on.
void appendNumber(QString &out, double d) {
    if (d == 0) {
        out.append(u'0');  // negative zero too
    } else if (!std::isfinite(d)) {
        out.append(QString::number(d));
    } else {
        char buf[kFixedNumberSize];
        appendAscii(out, buf, std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed).ptr);
    }
}

// Two digits, zero-padded.
char *writeTwo(char *w, int n) {
    *w++ = char('0' + n / 10);
    *w++ = char('0' + n % 10);
    return w;
}

// 'yyyy-MM-dd[ HH:mm:ss]' of a valid date of years 1 to 9999 (false for any
// other, which goes the general way).
bool appendDate(QString &out, QDate date, const QTime *time) {
    const int year = date.year();
    if (!date.isValid() || year < 1 || year > 9999 || (time && !time->isValid())) return false;
    char buf[24];
    char *w = buf;
    *w++ = '\'';
    w = writeTwo(w, year / 100);
    w = writeTwo(w, year % 100);
    *w++ = '-';
    w = writeTwo(w, date.month());
    *w++ = '-';
    w = writeTwo(w, date.day());
    if (time) {
        *w++ = ' ';
        w = writeTwo(w, time->hour());
        *w++ = ':';
        w = writeTwo(w, time->minute());
        *w++ = ':';
        w = writeTwo(w, time->second());
    }
    *w++ = '\'';
    appendAscii(out, buf, w);
    return true;
}

template <class T>
const T &held(const QVariant &value) {
    return *static_cast<const T *>(value.constData());
}

// SqlValue written onto out; the kinds every row sends are read straight
// from the variant.
void appendSqlValue(QString &out, const QVariant &value) {
    // A null QString is Null too: records and callers use both for "no value".
    if (value.isNull()) {
        out.append(QLatin1String("NULL"));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        if (held<QString>(value).isNull())
            out.append(QLatin1String("NULL"));
        else
            appendQuoted(out, QLatin1String("N'"), held<QString>(value));
        return;
    case QMetaType::Int: appendInteger(out, held<int>(value)); return;
    case QMetaType::UInt: appendInteger(out, held<uint>(value)); return;
    case QMetaType::LongLong: appendInteger(out, held<qlonglong>(value)); return;
    case QMetaType::Double: appendNumber(out, held<double>(value)); return;
    case QMetaType::Bool: out.append(held<bool>(value) ? u'1' : u'0'); return;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Long: appendInteger(out, value.toLongLong()); return;
    case QMetaType::ULong:
    case QMetaType::ULongLong: appendInteger(out, value.toULongLong()); return;
    case QMetaType::Float: appendNumber(out, value.toDouble()); return;
    case QMetaType::QDate:
        if (!appendDate(out, held<QDate>(value), nullptr))
            out.append(SqlString(held<QDate>(value).toString(QStringLiteral("yyyy-MM-dd"))));
        return;
    case QMetaType::QDateTime: {
        const QDateTime &at = held<QDateTime>(value);
        const QTime time = at.time();
        if (!at.isValid() || !appendDate(out, at.date(), &time))
            out.append(SqlString(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        return;
    }
    default: appendQuoted(out, QLatin1String("N'"), value.toString());
    }
}

// ASCII answered in place: every placeholder name of the program is.
bool isPlaceholderChar(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    return QChar(c).isLetterOrNumber();
}

// Length, middle and last character of a name: names are told apart by
// it before their characters are compared.
quint32 nameTag(QStringView name) {
    const auto size = quint32(name.size());
    return size == 0 ? 0 : size ^ (quint32(name.utf16()[size / 2]) << 8) ^ (quint32(name.utf16()[size - 1]) << 18);
}

bool sameName(QStringView a, QStringView b) {
    return a.size() == b.size() && std::equal(a.utf16(), a.utf16() + a.size(), b.utf16());
}

}  // namespace

QString SqlNumberText(double value) {
    QString out;
    appendNumber(out, value);
    return out;
}

QString SqlValue(const QVariant &value) {
    QString out;
    appendSqlValue(out, value);
    return out;
}

QVariant SqlLiteralValue(const QVariant &value) {
    if (value.isNull()) return {};
    switch (value.typeId()) {
    // The literal of a number reads back as that very double.
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QString literal = SqlValue(value);  // 'text'
        return literal.mid(1, literal.size() - 2);
    }
    case QMetaType::QString: return value.toString().isNull() ? QVariant() : value;
    default: return value;
    }
}

SqlText::SqlText(QString sql) : m_sql(std::move(sql)) {}

SqlText &SqlText::fill(QStringView name, Kind kind, const QVariant &value) {
    Slot &slot = slotFor(name);
    slot.kind = kind;
    slot.value = value;
    return *this;
}

SqlText &SqlText::fill(QLatin1String name, Kind kind, const QVariant &value) {
    if (name.size() > Slot::kInline) return fill(QString(name), kind, value);
    char16_t wide[Slot::kInline];
    for (qsizetype i = 0; i < name.size(); ++i) wide[i] = static_cast<unsigned char>(name[i].toLatin1());
    return fill(QStringView(wide, name.size()), kind, value);
}

// A name filled again takes its new value.
SqlText::Slot &SqlText::slotFor(QStringView name) {
    const quint32 tag = nameTag(name);
    for (Slot &slot : m_slots)
        if (slot.tag == tag && sameName(slot.name(), name)) return slot;
    Slot &slot = m_slots.emplace_back();
    slot.tag = tag;
    if (name.size() > 0 && name.size() <= Slot::kInline) {
        std::copy(name.utf16(), name.utf16() + name.size(), slot.inlineName);
        slot.inlineSize = name.size();
    } else {
        slot.longName = name.toString();
    }
    return slot;
}

// Looks from the slot after the last one found: placeholders mostly stand
// in the order their values were given.
const SqlText::Slot *SqlText::find(QStringView name, qsizetype &from) const {
    const qsizetype n = m_slots.size();
    const quint32 tag = nameTag(name);
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype at = (from + k) % n;
        if (m_slots[at].tag == tag && sameName(m_slots[at].name(), name)) {
            from = at + 1;
            return &m_slots[at];
        }
    }
    return nullptr;
}

QString SqlText::str() const {
    qsizetype extra = 0;
    for (const Slot &slot : m_slots)
        extra += slot.value.typeId() == QMetaType::QString ? held<QString>(slot.value).size() + 3 : 24;
    QString out;
    out.reserve(m_sql.size() + extra);
    const QStringView sql(m_sql);
    const char16_t *chars = sql.utf16();
    const qsizetype n = sql.size();
    qsizetype i = 0;
    qsizetype from = 0;
    // The text between placeholders goes over in runs: every voucher entry
    // and every row of the per-row phases builds its statement here.
    while (i < n) {
        const qsizetype open = std::find(chars + i, chars + n, u'{') - chars;
        if (open == n) {
            out.append(sql.mid(i));
            break;
        }
        out.append(sql.mid(i, open - i));
        qsizetype j = open + 1;
        while (j < n && isPlaceholderChar(chars[j])) ++j;
        if (j > open + 1 && j < n && chars[j] == u'}') {
            const QStringView name = sql.mid(open + 1, j - open - 1);
            const Slot *slot = find(name, from);
            if (!slot) throw PnwError(5, QStringLiteral("SqlText"), QStringLiteral("SQL 语句缺少参数 {%1}").arg(name));
            switch (slot->kind) {
            case Kind::Value: appendSqlValue(out, slot->value); break;
            case Kind::Text:
                if (held<QString>(slot->value).isNull())
                    out.append(QLatin1String("NULL"));
                else
                    appendQuoted(out, QLatin1String("'"), held<QString>(slot->value));
                break;
            case Kind::Raw: out.append(held<QString>(slot->value)); break;
            }
            i = j + 1;
            continue;
        }
        out.append(u'{');
        i = open + 1;
    }
    return out;
}

QString SqlEmptyIfNull(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }
