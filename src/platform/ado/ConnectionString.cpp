/*
 * Parses a provider connection string once into a map from lower-cased keys to values, then
 * answers lookups by one key or by either of two alternative names. Quoted values may hold ';' and
 * '='. A later pair with the same key replaces an earlier one.
 */
#include "platform/ado/ConnectionString.h"

#include <QStringList>

namespace ado {

ConnectionString::ConnectionString(const QString &text) {
    // key=value pairs separated by ';'. A value may be quoted with "..." or
    // '...'; inside, the quote doubled stands for itself and ';' is data.
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        int eq = int(text.indexOf(QLatin1Char('='), i));
        int semi = int(text.indexOf(QLatin1Char(';'), i));
        // No '=' comes before the next ';': the part is skipped, and with no ';' left, parsing
        // ends; "abc;Server=x" skips "abc".
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            if (semi < 0) break;
            i = semi + 1;  // a part without '=' is ignored
            continue;
        }
        // Keys are trimmed and lowered so lookups ignore case: " Data Source " becomes "data
        // source".
        QString key = text.mid(i, eq - i).trimmed().toLower();
        int j = eq + 1;
        while (j < n && text[j].isSpace()) ++j;
        QString value;
        if (j < n && (text[j] == QLatin1Char('"') || text[j] == QLatin1Char('\''))) {
            const QChar quote = text[j];
            ++j;
            while (j < n) {
                if (text[j] == quote) {
                    // Password='a;b''c' gives a;b'c: the ';' is kept and the doubled quote becomes
                    // one.
                    if (j + 1 < n && text[j + 1] == quote) {
                        value += quote;
                        j += 2;
                        continue;
                    }
                    // With no closing quote, the value runs to the end of the text.
                    ++j;
                    break;
                }
                value += text[j++];
            }
            // Anything up to the next ';' after the closing quote is ignored.
            int end = int(text.indexOf(QLatin1Char(';'), j));
            i = end < 0 ? n : end + 1;
        } else {
            int end = int(text.indexOf(QLatin1Char(';'), eq + 1));
            // Only the first '=' splits, so "Pwd=a=b" gives "a=b"; unquoted values are trimmed at
            // both ends.
            value = text.mid(eq + 1, (end < 0 ? n : end) - eq - 1).trimmed();
            i = end < 0 ? n : end + 1;
        }
        // An empty key, as in "=x", is dropped; a repeated key keeps its last value because insert
        // replaces.
        if (!key.isEmpty()) values_.insert(key, value);
    }
}

QString ConnectionString::value(const QString &key) const { return values_.value(key.toLower()); }

bool ConnectionString::has(const QString &key) const { return values_.contains(key.toLower()); }

// Keys are looked up exactly as given, unlike value(): callers pass them already lower-cased.
QString ConnectionString::either(const QString &key, const QString &otherKey) const {
    if (const auto it = values_.constFind(key); it != values_.constEnd()) return it.value();
    if (otherKey.isEmpty()) return QString();
    const auto other = values_.constFind(otherKey);
    return other == values_.constEnd() ? QString() : other.value();
}

QString ConnectionString::dataSource() const { return either(QStringLiteral("data source"), QStringLiteral("server")); }

QString ConnectionString::initialCatalog() const {
    return either(QStringLiteral("initial catalog"), QStringLiteral("database"));
}

QString ConnectionString::userId() const { return either(QStringLiteral("user id"), QStringLiteral("uid")); }

QString ConnectionString::password() const { return either(QStringLiteral("password"), QStringLiteral("pwd")); }

bool ConnectionString::integratedSecurity() const {
    // Integrated Security has no alternative name; any value other than these three counts as
    // false.
    const QString v = either(QStringLiteral("integrated security"), QString()).toLower();
    return v == QLatin1String("sspi") || v == QLatin1String("true") || v == QLatin1String("yes");
}

}  // namespace ado
