/*
 * Tests how values become SQL literals and how statements are built from them. SqlValue writes
 * NULL for null values, integers in full, doubles in fixed notation that read back as the same
 * double, dates and times in quotes, and texts as N-prefixed quoted strings with each quote
 * doubled. SqlText gathers named values through arg, text and raw, and str substitutes them for
 * the {name} placeholders, raising an error for any placeholder left unfilled. SqlBatch turns a
 * statement written line by line into one with CR LF breaks. The last test runs a filled statement
 * on a database server and reads the text back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include <QDate>
#include <QDateTime>

#include "kit/StandinServer.h"
#include "foundation/SqlText.h"
#include "platform/PnwError.h"

TEST(SqlTextTest, ValuesBecomeLiterals) {
    struct Case {
        QVariant value;
        QString literal;
    };
    // A null variant and a null string both give NULL. 0.1 + 0.2 keeps all seventeen digits it
    // needs to read back, -0.0 loses its sign, 1e15 and 1e-7 are written without an exponent, and
    // a quote inside a text is doubled while "]", ";" and "--" stay inside the quotes unchanged.
    const Case cases[] = {
        {QVariant(), QStringLiteral("NULL")},
        {QVariant(QString()), QStringLiteral("NULL")},
        {QVariant(true), QStringLiteral("1")},
        {QVariant(42), QStringLiteral("42")},
        {QVariant(qint64(-9000000000)), QStringLiteral("-9000000000")},
        {QVariant(36.5), QStringLiteral("36.5")},
        {QVariant(0.1 + 0.2), QStringLiteral("0.30000000000000004")},
        {QVariant(-0.0), QStringLiteral("0")},
        {QVariant(1e15), QStringLiteral("1000000000000000")},
        {QVariant(1e-7), QStringLiteral("0.0000001")},
        {QVariant(-0.00012345), QStringLiteral("-0.00012345")},
        {QVariant(1234567.89), QStringLiteral("1234567.89")},
        {QVariant(QDate(2018, 3, 7)), QStringLiteral("'2018-03-07'")},
        {QVariant(QDateTime(QDate(2018, 3, 7), QTime(9, 5, 1))), QStringLiteral("'2018-03-07 09:05:01'")},
        {QVariant(QStringLiteral("O'Neil's 公司")), QStringLiteral("N'O''Neil''s 公司'")},
        {QVariant(QStringLiteral("a]; --")), QStringLiteral("N'a]; --'")},
    };
    for (const Case &c : cases) EXPECT_EQ(SqlValue(c.value), c.literal) << c.value.toString().toStdString();
}

// The shortcut for the common numbers writes each as the general way does.
TEST(SqlTextTest, NumbersOfEveryMagnitudeKeepTheirText) {
    // The values sit on the edges of the number writer: signed zeros, the steps around 1e15 and
    // 1e16, a half just under 2^52, the smallest subnormal, the largest and smallest normal
    // doubles, infinities, NaN, and decimals that lie just below or above their written form.
    const double fixed[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.5,
                            36.5,
                            -1234.56,
                            0.1 + 0.2,
                            1.0 / 3.0,
                            -2.0 / 3.0,
                            100.0,
                            1e14,
                            99999999999999.9,
                            999999999999999.0,
                            1e15,
                            123456789012345.5,
                            1234567890123456.0,
                            1e16,
                            1e21,
                            1.5e300,
                            0.0001,
                            0.00012345,
                            0.000099999,
                            0.00001,
                            1e-7,
                            1.234e-10,
                            5e-324,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            0.30000000000000004,
                            2.675,
                            1.005,
                            9.995,
                            12345.678901234567,
                            4503599627370495.5,
                            0.1234567890123456};
    for (const double d : fixed) {
        EXPECT_EQ(SqlValue(QVariant(d)), SqlNumberText(d)) << d;
        // A float is written as the double it widens to, so its text carries that double's digits.
        EXPECT_EQ(SqlValue(QVariant(float(d))), SqlNumberText(double(float(d)))) << d;
    }
    // Amounts in cents and fractions of every size, and random bit patterns.
    std::mt19937_64 random(20181);
    for (int i = 0; i < 20000; ++i) {
        // random() % 2000000000000 lies in [0, 2e12). Subtracting 1e12 and dividing by 100 gives
        // amounts from -1e10 up to just under 1e10 with two decimals.
        const double cents = double(qint64(random() % 2000000000000) - 1000000000000) / 100.0;
        // A mantissa of up to 53 bits scaled by 2^-100 through 2^19 covers tiny fractions as well
        // as large whole numbers.
        const double scaled = std::ldexp(double(random() % (1ULL << 53)), int(random() % 120) - 100);
        double bits = 0;
        const quint64 pattern = random();
        // Raw bit patterns also reach NaN, the infinities and subnormals.
        std::memcpy(&bits, &pattern, sizeof bits);
        for (const double d : {cents, cents / 7.0, scaled, -scaled, bits})
            ASSERT_EQ(SqlValue(QVariant(d)), SqlNumberText(d)) << d;
    }
}

// Every digit a number holds goes into the statement: the literal reads
// back as the very same double, so an amount past fifteen digits keeps its
// cents.
TEST(SqlTextTest, ANumberIsWrittenWithEveryDigitItHolds) {
    struct Case {
        double value;
        const char *literal;
    };
    // 922337203685477.5807 has no exact double; the nearest one is written with the fewest digits
    // that read back to it, which is 922337203685477.6. 1e20 is written out in full.
    const Case cases[] = {
        {10000000000000.01, "10000000000000.01"},    {-10000000000000.01, "-10000000000000.01"},
        {123456789012.3456, "123456789012.3456"},    {900719925474.0991, "900719925474.0991"},
        {922337203685477.5807, "922337203685477.6"}, {1e20, "100000000000000000000"},
    };
    for (const Case &c : cases) EXPECT_EQ(SqlValue(QVariant(c.value)), QLatin1String(c.literal)) << c.literal;
    std::mt19937_64 random(20262);
    for (int i = 0; i < 20000; ++i) {
        double d = 0;
        const quint64 pattern = random();
        std::memcpy(&d, &pattern, sizeof d);
        // Non-finite patterns are skipped because only a finite value has a plain decimal text
        // that strtod can read back.
        if (!std::isfinite(d)) continue;
        const QByteArray literal = SqlValue(QVariant(d)).toLatin1();
        // Without an exponent, a tiny value such as 1e-300 is written as a long run of leading
        // zeros before its digits.
        ASSERT_FALSE(literal.contains('e')) << literal.constData();
        ASSERT_EQ(std::strtod(literal.constData(), nullptr), d) << literal.constData();
    }
}

TEST(SqlTextTest, IntegersDatesAndTextsOfEveryKindKeepTheirText) {
    struct Case {
        QVariant value;
        QString literal;
    };
    // Typed null variants give NULL just as an empty variant does. Invalid dates and times give an
    // empty quoted text, years below 1000 are padded to four digits, milliseconds are cut rather
    // than rounded (23:59:59.999 gives 23:59:59), a UTC time is written with its own fields, an
    // empty text gives N'' while a null text gives NULL, and a byte array is quoted as text.
    const Case cases[] = {
        {QVariant(QMetaType(QMetaType::Int)), QStringLiteral("NULL")},
        {QVariant(QMetaType(QMetaType::Double)), QStringLiteral("NULL")},
        {QVariant(QMetaType(QMetaType::QString)), QStringLiteral("NULL")},
        {QVariant(QMetaType(QMetaType::QDateTime)), QStringLiteral("NULL")},
        {QVariant(false), QStringLiteral("0")},
        {QVariant(0), QStringLiteral("0")},
        {QVariant(-7), QStringLiteral("-7")},
        {QVariant(std::numeric_limits<int>::min()), QStringLiteral("-2147483648")},
        {QVariant(std::numeric_limits<uint>::max()), QStringLiteral("4294967295")},
        {QVariant(std::numeric_limits<qint64>::min()), QStringLiteral("-9223372036854775808")},
        {QVariant(std::numeric_limits<quint64>::max()), QStringLiteral("18446744073709551615")},
        {QVariant::fromValue(short(-12)), QStringLiteral("-12")},
        {QVariant::fromValue(ushort(65535)), QStringLiteral("65535")},
        {QVariant::fromValue(long(-3000000000L)), QStringLiteral("-3000000000")},
        {QVariant::fromValue(static_cast<unsigned char>(200)), QStringLiteral("200")},
        {QVariant(QDate(5, 1, 2)), QStringLiteral("'0005-01-02'")},
        {QVariant(QDate(999, 12, 31)), QStringLiteral("'0999-12-31'")},
        {QVariant(QDate(9999, 12, 31)), QStringLiteral("'9999-12-31'")},
        {QVariant(QDate()), QStringLiteral("''")},
        {QVariant(QDate(-44, 3, 15)), SqlString(QDate(-44, 3, 15).toString(QStringLiteral("yyyy-MM-dd")))},
        {QVariant(QDateTime(QDate(2018, 3, 7), QTime(0, 0))), QStringLiteral("'2018-03-07 00:00:00'")},
        {QVariant(QDateTime(QDate(2018, 12, 31), QTime(23, 59, 59, 999))), QStringLiteral("'2018-12-31 23:59:59'")},
        {QVariant(QDateTime(QDate(2018, 3, 7), QTime(9, 5, 1), Qt::UTC)), QStringLiteral("'2018-03-07 09:05:01'")},
        {QVariant(QDateTime()), QStringLiteral("''")},
        {QVariant(QString(QStringLiteral(""))), QStringLiteral("N''")},
        {QVariant(QStringLiteral("'")), QStringLiteral("N''''")},
        {QVariant(QStringLiteral("''a''")), QStringLiteral("N'''''a'''''")},
        {QVariant(QStringLiteral("end'")), QStringLiteral("N'end'''")},
        {QVariant(QByteArray("raw'bytes")), QStringLiteral("N'raw''bytes'")},
    };
    for (const Case &c : cases) EXPECT_EQ(SqlValue(c.value), c.literal) << c.value.toString().toStdString();
    // SqlString quotes without the N prefix, and a null text becomes '' rather than NULL.
    EXPECT_EQ(SqlString(QString()), QStringLiteral("''"));
    EXPECT_EQ(SqlString(QStringLiteral("a'b")), QStringLiteral("'a''b'"));
    EXPECT_EQ(SqlNString(QStringLiteral("'")), QStringLiteral("N''''"));
}

TEST(SqlTextTest, NamesGivenAsLiteralsOrStringsFillTheSamePlaceholders) {
    // A name filled again takes its last value, whichever way it was named;
    // placeholders out of the order of their values and used twice are found.
    const QString longName = QStringLiteral("a_placeholder_name_longer_than_thirty_characters");
    // The trace: "a" is set to 1 and then to 3 through a QString name, so both {a} take 3. "b"
    // takes 2 and then "t", giving N't'. The long name is filled raw with x. text with a null
    // QString gives NULL.
    const QString sql = SqlText(QStringLiteral("{b} {a} {b} {a_placeholder_name_longer_than_thirty_characters} {c} "
                                               "{a}"))
                            .arg("a", 1)
                            .arg(QStringLiteral("b"), 2)
                            .arg(QStringLiteral("a"), 3)
                            .raw(longName, QStringLiteral("x"))
                            .text("c", QString())
                            .arg("b", QStringLiteral("t"))
                            .str();
    EXPECT_EQ(sql, QStringLiteral("N't' 3 N't' x NULL 3"));
    // The filled text is the same however often it is written, and a copy
    // keeps its values.
    SqlText kept(QStringLiteral("{x}-{y}"));
    // 1.25 is written as a number, and text gives 'q' without the N prefix.
    kept.arg("x", 1.25).text("y", QStringLiteral("q"));
    // str is called twice on the original and once on the copy, and each call gives the same
    // filled text.
    const SqlText copy = kept;
    EXPECT_EQ(kept.str(), QStringLiteral("1.25-'q'"));
    EXPECT_EQ(copy.str(), QStringLiteral("1.25-'q'"));
}

TEST(SqlTextTest, PlaceholdersAreFilledAndOtherBracesKept) {
    // Only {name} with a name inside is a placeholder. "{ not a placeholder }" and "{}" are kept
    // even though one sits inside quotes and the other in a comment. raw puts the table name in
    // unquoted.
    const QString sql = SqlText(QStringLiteral("UPDATE t SET FName = {name}, FNote = {note} WHERE FID = {id} "
                                               "AND FCode = {code} AND FText = '{ not a placeholder }' -- {}"))
                            .arg(QStringLiteral("name"), QStringLiteral("甲'乙"))
                            .arg(QStringLiteral("note"), QVariant())
                            .arg(QStringLiteral("id"), 7)
                            .text(QStringLiteral("code"), QStringLiteral("1001"))
                            .str();
    EXPECT_EQ(sql, QStringLiteral("UPDATE t SET FName = N'甲''乙', FNote = NULL WHERE FID = 7 AND FCode = '1001' "
                                  "AND FText = '{ not a placeholder }' -- {}"));
    EXPECT_EQ(SqlText(QStringLiteral("SELECT * FROM {table}"))
                  .raw(QStringLiteral("table"), QStringLiteral("AIS_GLAcct"))
                  .str(),
              QStringLiteral("SELECT * FROM AIS_GLAcct"));
}

TEST(SqlTextTest, ABatchWrittenLineByLineGoesWithCrLfLineBreaks) {
    // Each LF becomes CR LF. The leading space of the first line is kept, and a blank line gives
    // two breaks.
    EXPECT_EQ(SqlBatch(R"sql( SELECT FName
FROM t

WHERE FName = N'甲')sql"),
              QStringLiteral(" SELECT FName\r\nFROM t\r\n\r\nWHERE FName = N'甲'"));
    // A line break at the very start is dropped, while the one at the end is kept.
    EXPECT_EQ(SqlBatch(R"sql(
DROP TABLE t
)sql"),
              QStringLiteral("DROP TABLE t\r\n"));
    // A line that already ends so (a file checked out with CR LF) is sent
    // the same.
    EXPECT_EQ(SqlBatch("select 1\r\nselect 2"), QStringLiteral("select 1\r\nselect 2"));
    // Non-ASCII text passes through unchanged.
    EXPECT_EQ(SqlBatch("select N'工资'"), QStringLiteral("select N'工资'"));
}

TEST(SqlTextTest, AnUnfilledPlaceholderRaisesInsteadOfReachingTheServer) {
    // str raises error number 5 naming the unfilled placeholder, so no statement with a literal
    // {id} is ever returned.
    try {
        (void)SqlText(QStringLiteral("DELETE FROM t WHERE FID = {id}")).str();
        FAIL() << "no error";
    } catch (const PnwError &e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_TRUE(e.description().contains(QStringLiteral("{id}")));
    }
}

TEST(SqlTextTest, QuotedTextArrivesIntactOnTheServer) {
    StandinServer server;
    const QString nasty = QStringLiteral("O'Neil']; DROP TABLE T --");
    // The table is created and filled in one run; an empty result means it ran without error.
    // Reading the row back gives the text exactly, so the doubled quotes were the only change made
    // to it.
    ASSERT_EQ(server.run(QStringLiteral("AcctCtl"),
                         SqlText(QStringLiteral("create table T (FName nvarchar(80))\ninsert into T values ({v})"))
                             .arg(QStringLiteral("v"), nasty)),
              QString());
    EXPECT_EQ(server.rows(QStringLiteral("AcctCtl"), QStringLiteral("select FName from T")), QStringList{nasty});
}
