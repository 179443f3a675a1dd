// Periods that are not calendar months: the standard sample's cashier,
// started before its current year 2025, on a period table whose 2025/1
// starts on 2024-12-26. The table is seeded as the base-data step writes
// it (copied from the source's own table in mode 1; the source's periods
// of fixed days in mode 0). Every line of the start period and later is
// converted in the period whose dates hold it, and a bank line names the
// voucher of that period; past the table, of the period the source counts
// on to.
#include <QDate>

#include "CashierFixture.h"

#include "upgrade/payroll_cashier/clsCn.h"

namespace {

struct PeriodTableCase {
    int mode;            // FPeriodByMonth: 1 own table, 0 fixed days
    int periodsPerYear;  // 13 periods of the 26th to the 25th, or 12 of 30 days
};

const PeriodTableCase kCases[] = {
    {1, 13},
    {0, 12},
};

// The periods of 2025 as (start, end).
QList<QPair<QDate, QDate>> periodsOf(const PeriodTableCase &c) {
    QList<QPair<QDate, QDate>> periods;
    const QDate first(2024, 12, 26);
    if (c.mode == 0) {
        for (int k = 0; k < c.periodsPerYear; ++k) periods.append({first.addDays(30 * k), first.addDays(30 * k + 29)});
        return periods;
    }
    for (int k = 0; k < 11; ++k) periods.append({first.addMonths(k), first.addMonths(k + 1).addDays(-1)});
    periods.append({QDate(2025, 11, 26), QDate(2025, 12, 24)});
    periods.append({QDate(2025, 12, 25), QDate(2025, 12, 25)});
    return periods;
}

// A cash line and a reconciled bank pair of period 1 dated before 1
// January; vouchers 付1 of periods 2 and 3, and a bank line of period 3
// dated 2025-02-26.
const char kRows[] =
    R"sql(INSERT INTO AIS_TRCashJnl (FID, FOrderID, FAcctID, FCyID, FDate, FPeriod, FGroup, FNum, FExp, FAcctIDSide, FDebit, FCredit, FExchRate, FPreparer, FHandler) VALUES (901, 1, '1001', 'RMB', '2024-12-28', 1, N'收', 901, N'期初现金收入', '1122', 500, 0, 1, N'李娜', N'李娜')
INSERT INTO AIS_TRBankJnl (FOrderID, FAcctID, FCyID, FDate, FPeriod, FGroup, FNum, FEntryID, FExp, FAcctIDSide, FDebit, FCredit, FExchRate, FSettleCode, FSettleNo, FPreparer, FHandler, FChecked, FAutoChecked) VALUES (1, '100201', 'RMB', '2024-12-28', 1, N'收', 902, 1, N'期初银行收款', '1122', 1200, 0, 1, N'网上银行', '', N'王芳', N'李娜', 1, 1)
INSERT INTO AIS_TRBankChkNote (FAcctID, FCyID, FDate, FPeriod, FSettleCode, FSettleNo, FExp, FDC, FAmount, FPreparer, FHandler, FChecked, FAutoChecked, FVNum, FVGroup, FVPeriod, FVEntryID) VALUES ('100201', 'RMB', '2024-12-28', 1, N'网上银行', '', N'期初银行收款', 'C', 1200, N'李娜', N'李娜', 1, 1, 902, N'收', 1, 1)
INSERT INTO AIS_TRBankJnl (FOrderID, FAcctID, FCyID, FDate, FPeriod, FGroup, FNum, FEntryID, FExp, FAcctIDSide, FDebit, FCredit, FExchRate, FSettleCode, FSettleNo, FPreparer, FHandler, FChecked, FAutoChecked) VALUES (1, '100201', 'RMB', '2025-02-26', 3, N'付', 1, 1, N'三期付款', '2202', 0, 20300, 1, N'网上银行', '', N'王芳', N'李娜', 0, 0)
IF NOT EXISTS (SELECT 1 FROM T_VoucherGroup WHERE FName = N'付') INSERT INTO T_VoucherGroup (FGroupID, FName, FStandard) VALUES (3, N'付', 0)
INSERT INTO T_Voucher (FVoucherID, FDate, FYear, FPeriod, FGroupID, FNumber, FEntryCount) SELECT 9001, '2025-02-10', 2025, 2, FGroupID, 1, 2 FROM T_VoucherGroup WHERE FName = N'付'
INSERT INTO T_Voucher (FVoucherID, FDate, FYear, FPeriod, FGroupID, FNumber, FEntryCount) SELECT 9002, '2025-02-26', 2025, 3, FGroupID, 1, 2 FROM T_VoucherGroup WHERE FName = N'付'
)sql";

// Lines past the end of the table, dated 2025-12-28 in the staged period
// after the year's last (%1): the source counts them on into period 1 of
// 2026, where voucher 付2 stands.
const char kRowsPastTheTable[] =
    R"sql(INSERT INTO AIS_TRCashJnl (FID, FOrderID, FAcctID, FCyID, FDate, FPeriod, FGroup, FNum, FExp, FAcctIDSide, FDebit, FCredit, FExchRate, FPreparer, FHandler) VALUES (902, 1, '1001', 'RMB', '2025-12-28', %1, N'付', 2, N'跨年现金', '2202', 0, 80, 1, N'李娜', N'李娜')
INSERT INTO AIS_TRBankJnl (FOrderID, FAcctID, FCyID, FDate, FPeriod, FGroup, FNum, FEntryID, FExp, FAcctIDSide, FDebit, FCredit, FExchRate, FSettleCode, FSettleNo, FPreparer, FHandler, FChecked, FAutoChecked) VALUES (1, '100201', 'RMB', '2025-12-28', %1, N'付', 2, 1, N'跨年付款', '2202', 0, 300, 1, N'网上银行', '', N'王芳', N'李娜', 0, 0)
INSERT INTO AIS_TRBankChkNote (FAcctID, FCyID, FDate, FPeriod, FSettleCode, FSettleNo, FExp, FDC, FAmount, FPreparer, FHandler, FChecked, FAutoChecked, FVNum, FVGroup, FVPeriod, FVEntryID) VALUES ('100201', 'RMB', '2025-12-28', %1, N'网上银行', '', N'跨年对账', 'D', 300, N'李娜', N'李娜', 0, 0, 0, '', 0, 0)
INSERT INTO T_Voucher (FVoucherID, FDate, FYear, FPeriod, FGroupID, FNumber, FEntryCount) SELECT 9003, '2025-12-28', 2026, 1, FGroupID, 2, 2 FROM T_VoucherGroup WHERE FName = N'付'
)sql";

}  // namespace

class CashierPeriodTableTest : public CashierFixture, public ::testing::WithParamInterface<PeriodTableCase> {
protected:
    void convert(const PeriodTableCase &c, const QString &edit = QString(), int expected = 0) {
        createFrom(QStringLiteral("standard"));
        seedStandardBase();
        QString sql =
            QStringLiteral("UPDATE AIS_GLPref SET FStartYear = 2024, FStartPeriod = 1, FPeriodByMonth = %1, "
                           "FPeriodsPerYear = %2, FDaysPerPeriod = 29\r\nDELETE FROM AIS_GLPeriod\r\nDELETE FROM "
                           "t_PeriodDate\r\n")
                .arg(c.mode)
                .arg(c.periodsPerYear);
        int period = 0;
        for (const auto &[start, end] : periodsOf(c)) {
            ++period;
            for (const char *table : {"AIS_GLPeriod", "t_PeriodDate"})
                sql += QStringLiteral("INSERT INTO %1 (FYear, FPeriod, FStartDate, FEndDate) VALUES (2025, %2, '%3', "
                                      "'%4')\r\n")
                           .arg(QString::fromLatin1(table))
                           .arg(period)
                           .arg(start.toString(Qt::ISODate), end.toString(Qt::ISODate));
        }
        run(sql);
        run(QString::fromUtf8(kRows));
        run(QString::fromUtf8(kRowsPastTheTable).arg(c.periodsPerYear + 1));
        if (!edit.isEmpty()) run(edit);
        clsCn step;
        ASSERT_EQ(upgrade(step), expected) << newLogRows().join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(CashierPeriodTableTest, EveryLineFromTheStartPeriodOnIsInThePeriodHoldingItsDate) {
    convert(GetParam(), QString(), 1);  // the lines past the table are told
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod, FVchYear, FVchPeriod FROM CN_XJRJZ WHERE FExp = "
                                    "N'期初现金收入'")),
              QStringList{QStringLiteral("2025\t1\t2025\t1")});
    // The pair stays a pair of the start period, reconciled with each
    // other.
    for (const char *table : {"CN_YHRJZ", "CN_YHDZD"})
        EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod, FDzAlready FROM %1 WHERE FExp = N'期初银行收款'")
                             .arg(QString::fromLatin1(table))),
                  QStringList{QStringLiteral("2025\t1\ttrue")})
            << table;
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHRJZ j INNER JOIN CN_YHDZD s ON s.FDzNumber = "
                                         "j.FDzNumber WHERE j.FExp = N'期初银行收款' AND s.FExp = N'期初银行收款' "
                                         "AND j.FDzNumber <> -1")),
              QStringLiteral("1"));
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod, FVchYear, FVchPeriod, FGroup, FNum FROM CN_YHRJZ "
                                    "WHERE FExp = N'三期付款' AND FJz = 0")),
              QStringList{QStringLiteral("2025\t3\t2025\t3\t付\t1")});
}

// Past the end of the table the lines are in the periods the source
// counts on from its current year (as the ledger converts their vouchers),
// so a bank line keeps its voucher.
TEST_P(CashierPeriodTableTest, LinesPastTheTableAreInThePeriodCountedOnFromTheCurrentYear) {
    convert(GetParam(), QString(), 1);  // the lines past the table are told
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod, FVchYear, FVchPeriod FROM CN_XJRJZ WHERE FExp = "
                                    "N'跨年现金'")),
              QStringList{QStringLiteral("2026\t1\t2026\t1")});
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod, FVchYear, FVchPeriod, FGroup, FNum FROM CN_YHRJZ "
                                    "WHERE FExp = N'跨年付款' AND FJz = 0")),
              QStringList{QStringLiteral("2026\t1\t2026\t1\t付\t2")});
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod FROM CN_YHDZD WHERE FExp = N'跨年对账' AND FJz = 0")),
              QStringList{QStringLiteral("2026\t1")});
}

// A posted transfer of period 2 dated before the table's first day, its
// bank line reconciled with a statement line of that date: no period holds
// the date, so both stand in their staged period, where the ledger puts
// the voucher, and the line keeps its voucher.
TEST_P(CashierPeriodTableTest, LinesDatedBeforeTheTableAreInTheirStagedPeriod) {
    convert(
        GetParam(),
        QString::fromUtf8(
            R"sql(INSERT INTO AIS_TRBankJnl (FOrderID, FAcctID, FCyID, FDate, FPeriod, FGroup, FNum, FEntryID, FExp, FAcctIDSide, FDebit, FCredit, FExchRate, FSettleCode, FSettleNo, FPreparer, FHandler, FChecked, FAutoChecked) VALUES (1, '100201', 'RMB', '2024-12-20', 2, N'付', 3, 1, N'表前转账', '2202', 0, 20200, 1, N'网上银行', '', N'王芳', N'李娜', 1, 1)
INSERT INTO AIS_TRBankChkNote (FAcctID, FCyID, FDate, FPeriod, FSettleCode, FSettleNo, FExp, FDC, FAmount, FPreparer, FHandler, FChecked, FAutoChecked, FVNum, FVGroup, FVPeriod, FVEntryID) VALUES ('100201', 'RMB', '2024-12-20', 2, N'网上银行', '', N'表前转账', 'D', 20200, N'李娜', N'李娜', 1, 1, 3, N'付', 2, 1)
INSERT INTO T_Voucher (FVoucherID, FDate, FYear, FPeriod, FGroupID, FNumber, FEntryCount) SELECT 9004, '2024-12-20', 2025, 2, FGroupID, 3, 2 FROM T_VoucherGroup WHERE FName = N'付'
)sql"),
        1);
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod, FVchYear, FVchPeriod, FGroup, FNum FROM CN_YHRJZ WHERE "
                                    "FExp = N'表前转账' AND FJz = 0")),
              QStringList{QStringLiteral("2025\t2\t2025\t2\t付\t3")});
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod FROM CN_YHDZD WHERE FExp = N'表前转账' AND FJz = 0")),
              QStringList{QStringLiteral("2025\t2")});
    // One warning names them, with the lines past the table.
    EXPECT_EQ(newLogRows().filter(QStringLiteral("的日期不在会计期间表中，已按源账套的会计期间升级。")).size(), 1);
}

// A start period the table does not hold begins on the 1st of the month
// numbered like it: told, since the table's own periods begin elsewhere.
TEST_P(CashierPeriodTableTest, AStartPeriodMissingFromTheTableIsTold) {
    convert(GetParam(), QStringLiteral("DELETE FROM t_PeriodDate WHERE FYear = 2025 AND FPeriod = 1"), 1);
    EXPECT_EQ(newLogRows().filter(QStringLiteral("t_PeriodDate")),
              QStringList{QStringLiteral("警告\t出纳管理\t出纳启用期间（2025年第1期）不在会计期间表（t_PeriodDate）中，"
                                         "日记账和对账单按2025年1月1日区分启用前后的记录。")});
}

INSTANTIATE_TEST_SUITE_P(Modes, CashierPeriodTableTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PeriodTableCase> &info) {
                             return info.param.mode == 1 ? std::string("OwnTable13Periods")
                                                         : std::string("FixedDays12Periods");
                         });
