// Rows written through ? markers store what the same rows stored as
// literals, and a failing row leaves the rows before it written.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <vector>

#include "foundation/SqlText.h"
#include "foundation/TextLog.h"
#include "kit/TestServer.h"
#include "platform/AnsiCodec.h"
#include "platform/PlatformClock.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "upgrade/ledger/ParamRows.h"

namespace {

class LedgerParamRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each case gets a new T_Rows: FTag tells the rows written as literals ('L') from those
        // written through markers ('P'), and FNo pairs them.
        cn.Open(srv.connectionString());
        cn.Execute(QStringLiteral("CREATE TABLE T_Rows (FTag varchar(1), FNo int, FAmount money NULL, FQty "
                                  "decimal(28,10) NULL, FDate datetime NULL, FText nvarchar(255) NULL)"));
    }

    QString scalar(const QString &sql) {
        ado::Recordset rs;
        rs.Open(sql, cn);
        return rs.Eof() ? QStringLiteral("<none>") : rs.Fields(0).Value.toString();
    }

    static QString head() { return QStringLiteral("INSERT INTO T_Rows (FTag, FNo, FAmount, FQty, FDate, FText)"); }
    // FTag is fixed to 'P', so each row given to the writer holds five values in this order: FNo,
    // FAmount, FQty, FDate, FText.
    static QString values() { return QStringLiteral("'P', ?, ?, ?, ?, ?"); }

    TestServer srv{{"Acct"}, TestServer::Reach::AsDefaultInstance};
    ado::Connection cn;
};

TEST_F(LedgerParamRowsTest, MarkersStoreWhatLiteralsStored) {
    struct Case {
        QVariant amount, qty, date, text;
    };
    // The cases mix NULLs, empty and blank text, a quote and non-Latin text, negative zero, tiny
    // and many-digit doubles, and dates with and without a time.
    const std::vector<Case> cases = {
        {181.55294117647058, 1.0 / 3, QDateTime(QDate(2024, 12, 31), QTime(13, 45, 12, 345)), QString()},
        // The double lies just below a half: with every digit written it
        // rounds down (fifteen digits would have made it the half, rounding
        // up).
        {0.1234499999999996, 0.12345678901234567, QDate(2024, 1, 31), QStringLiteral("")},
        {0.1 + 0.2, -2.345, QVariant(), QStringLiteral("O'Brien 甲")},
        {-1234.56785, 1e-7, QDateTime(QDate(2023, 6, 1), QTime()), QStringLiteral("XS-001")},
        {123456789.123456789, 7, QVariant(), QVariant()},
        {QVariant(), QVariant(), QVariant(), QString()},
        {0.0, -0.0, QVariant(), QStringLiteral("  ")},
    };
    // Batches of two: the seven rows make three full batches, and the seventh row is left for
    // flush.
    ledger::ParamRowWriter writer(srv.connectionString(), head(), values(), 2);
    QString error;
    for (int i = 0; i < int(cases.size()); ++i) {
        const Case &c = cases[size_t(i)];
        // The same values written as literals, under the same FNo, are the reference the marker
        // rows must match.
        cn.Execute(SqlText("INSERT INTO T_Rows (FTag, FNo, FAmount, FQty, FDate, FText) VALUES('L', {no}, {amount}, "
                           "{qty}, {date}, {text})")
                       .arg("no", i)
                       .arg("amount", c.amount)
                       .arg("qty", c.qty)
                       .arg("date", c.date)
                       .arg("text", c.text)
                       .str());
        // Each value goes through SqlLiteralValue, as the literal row's values did.
        ASSERT_TRUE(writer.add(
            {i, SqlLiteralValue(c.amount), SqlLiteralValue(c.qty), SqlLiteralValue(c.date), SqlLiteralValue(c.text)},
            error))
            << error.toStdString();
    }
    ASSERT_TRUE(writer.flush(error)) << error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rows WHERE FTag = 'P'")), QStringLiteral("7"));
    // Every column is compared as text, with ISNULL so that NULL matches NULL. Money is cut to
    // four decimals. Style 121 keeps milliseconds. Brackets around the text keep a trailing blank
    // from comparing equal to an empty string.
    const QString sameRows = QStringLiteral(
        "SELECT COUNT(*) FROM T_Rows L INNER JOIN T_Rows P ON P.FTag = 'P' AND P.FNo = L.FNo WHERE L.FTag = 'L' "
        "AND ISNULL(CONVERT(varchar(60), CONVERT(decimal(19,4), L.FAmount)), '-') = ISNULL(CONVERT(varchar(60), "
        "CONVERT(decimal(19,4), P.FAmount)), '-') "
        "AND ISNULL(CONVERT(varchar(60), L.FQty), '-') = ISNULL(CONVERT(varchar(60), P.FQty), '-') "
        "AND ISNULL(CONVERT(varchar(30), L.FDate, 121), '-') = ISNULL(CONVERT(varchar(30), P.FDate, 121), '-') "
        "AND ISNULL(N'[' + L.FText + N']', N'-') = ISNULL(N'[' + P.FText + N']', N'-')");
    EXPECT_EQ(scalar(sameRows), QStringLiteral("7"));
    // FNo 1 is the second case.
    EXPECT_EQ(
        scalar(QStringLiteral(
            "SELECT CONVERT(varchar(20), CONVERT(decimal(19,4), FAmount)) FROM T_Rows WHERE FTag = 'P' AND FNo = 1")),
        QStringLiteral("0.1234"));
}

TEST_F(LedgerParamRowsTest, AFailingRowLeavesTheRowsBeforeItWritten) {
    // Batches of three: the first is written whole, the second fails at its
    // second row (too large for money).
    const QDate day(2019, 4, 9);
    // The text log's path follows the fixed day; removing that file first means only this test's
    // lines are counted.
    PlatformClock::setFixedNow(QDateTime(day, QTime(10, 0)));
    QFile::remove(TextLogPath(day));
    ledger::ParamRowWriter writer(srv.connectionString(), head(), values(), 3);
    QString error;
    // The third add completes the first batch of rows 1 to 3.
    for (int i = 1; i <= 3; ++i) ASSERT_TRUE(writer.add({i, 1.5, 0, QVariant(), QVariant()}, error));
    ASSERT_TRUE(writer.add({4, 2.5, 0, QVariant(), QVariant()}, error));
    // Row 5 only joins the pending batch, so add still succeeds.
    ASSERT_TRUE(writer.add({5, 1e16, 0, QVariant(), QVariant()}, error));
    // The sixth add completes the batch of rows 4 to 6. Row 5 makes it fail, and only row 4, which
    // stands before the failing row, is stored.
    EXPECT_FALSE(writer.add({6, 3.5, 0, QVariant(), QVariant()}, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_Rows")), QStringLiteral("4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAX(FNo) FROM T_Rows")), QStringLiteral("4"));
    // The failing row is logged like any failed statement; the failed batch
    // that led to it is not.
    QFile log(TextLogPath(day));
    const QString text = log.open(QIODevice::ReadOnly) ? AnsiCodec::decode(log.readAll()) : QString();
    // The clock is reset before the checks, so a failing EXPECT still leaves later tests on the
    // real time.
    PlatformClock::setFixedNow(QDateTime());
    EXPECT_EQ(text.count(QStringLiteral("执行SQL语句发生错误：")), 1) << text.toStdString();
    // Only the single-row statement of row 5 appears in the log: it begins with the head followed
    // directly by its own VALUES list.
    EXPECT_EQ(text.count(QStringLiteral("源SQL语句：") + head() + QStringLiteral(" VALUES(")), 1) << text.toStdString();
}

}  // namespace
