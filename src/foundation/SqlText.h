// SQL texts as the steps write them: the statement as it stands, with named
// placeholders "{name}" that are filled with literals (quotes doubled, NULL
// for a Null value), so no caller splices raw text into a statement.
//
//   SqlText("UPDATE t_Item SET FName = {name} WHERE FItemID = {id}")
//       .arg("name", sourceName).arg("id", itemId).str();
//
// A placeholder is "{" letters, digits or "_" "}"; any other brace is kept.
// str() raises PnwError 5 naming the first placeholder left unfilled, so a
// statement never reaches the server half-built.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>

// The text with every apostrophe doubled (for use between apostrophes).
QString SqlLiteral(QString text);
// 'text' with its apostrophes doubled.
QString SqlString(const QString &text);
// N'text' with its apostrophes doubled.
QString SqlNString(const QString &text);
// [name] with its closing brackets doubled: a table or column name that may
// hold blanks, "]" or ";".
QString SqlName(QString name);
// A text read as Null (a QString that is null) as the empty text: for a
// statement that sends such a text as '' or N'' and compares with it so,
// where a marker would write NULL.
QString SqlEmptyIfNull(const QString &text);
// A value as a T-SQL literal: Null -> NULL; bool -> 1/0; integers and
// floating numbers as plain numbers with every digit they hold (no exponent);
// a null QString -> NULL; QDate -> 'yyyy-MM-dd'; QDateTime -> 'yyyy-MM-dd HH:mm:ss'; anything else
// as N'text'.
QString SqlValue(const QVariant &value);
// The value to bind to a ? marker in place of SqlValue's literal, so that
// the statement stores what it stored from the literal: a floating number
// as it is (its literal reads back as the same double), a date or time as
// the literal's text, a null text as Null, anything else as it is.
QVariant SqlLiteralValue(const QVariant &value);
// A floating number as SqlValue writes it: the shortest digits that read
// back as the same double, in fixed notation ("10000000000000.01", "0.1").
QString SqlNumberText(double value);
// A fixed batch written as a raw string literal, line by line as it would be
// pasted into a query window. Its line breaks go to the server as CR LF, as
// every batch the program builds sends them (a CR already there is not
// doubled); a literal may open with a line break, which is not sent, so that
// its first line starts the column.
QString SqlBatch(const char *lines);

class SqlText {
public:
    explicit SqlText(QString sql);

    // {name} becomes SqlValue(value).
    SqlText &arg(const QString &name, const QVariant &value) { return fill(name, Kind::Value, value); }
    // {name} becomes 'text' (a non-Unicode literal, where the statement
    // compares with varchar columns); a Null QString becomes NULL.
    SqlText &text(const QString &name, const QString &value) { return fill(name, Kind::Text, value); }
    // {name} becomes a piece of SQL written by the program itself (a table
    // or column name built from known parts, a list of numbers). Never pass
    // text from the source file or the user here.
    SqlText &raw(const QString &name, const QString &sql) { return fill(name, Kind::Raw, sql); }

    // The same with a name written as a string literal (ASCII): no QString
    // is made of the name, as per-row statements fill a dozen names each.
    template <qsizetype N>
    SqlText &arg(const char (&name)[N], const QVariant &value) {
        return fill(QLatin1String(name, N - 1), Kind::Value, value);
    }
    template <qsizetype N>
    SqlText &text(const char (&name)[N], const QString &value) {
        return fill(QLatin1String(name, N - 1), Kind::Text, value);
    }
    template <qsizetype N>
    SqlText &raw(const char (&name)[N], const QString &sql) {
        return fill(QLatin1String(name, N - 1), Kind::Raw, sql);
    }

    // The filled statement. Raises PnwError 5 when a placeholder has no value.
    QString str() const;
    operator QString() const { return str(); }

private:
    enum class Kind : unsigned char { Value, Text, Raw };
    // A placeholder's value as given, turned into its literal only as the
    // statement is written. A short name is held in place.
    struct Slot {
        static constexpr qsizetype kInline = 30;
        char16_t inlineName[kInline];
        qsizetype inlineSize = 0;
        quint32 tag = 0;   // nameTag of the name: most names differ in it
        QString longName;  // a name longer than kInline
        Kind kind = Kind::Value;
        QVariant value;
        QStringView name() const {
            return inlineSize > 0 ? QStringView(inlineName, inlineSize) : QStringView(longName);
        }
    };

    SqlText &fill(QStringView name, Kind kind, const QVariant &value);
    SqlText &fill(QLatin1String name, Kind kind, const QVariant &value);
    Slot &slotFor(QStringView name);
    const Slot *find(QStringView name, qsizetype &from) const;

    QString m_sql;
    QVarLengthArray<Slot, 24> m_slots;
};
