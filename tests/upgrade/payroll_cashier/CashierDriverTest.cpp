// The cashier step's check and driver: when the balances-only check refuses,
// whether the module counts as used, the phase order and what a failure
// leaves in the log.
#include "CashierFixture.h"

#include "controls/ProgressBar.h"
#include "foundation/Globals.h"
#include "foundation/UpgradeLog.h"
#include "server/FaultInjection.h"
#include "support/PeriodRows.h"
#include "upgrade/payroll_cashier/clsCn.h"

using CashierDriverTest = CashierFixture;

TEST_F(CashierDriverTest, CheckOfAFullUpgradeQueriesNothing) {
    createFrom(QStringLiteral("standard"));
    // The check of a full upgrade must not read this table at all; any query on it would fail.
    run(QStringLiteral("DROP TABLE AIS_TRBankJnl"));  // would fail any query on it
    clsCn step;
    EXPECT_EQ(check(step), 0);
    EXPECT_TRUE(newLogRows().isEmpty());
}

TEST_F(CashierDriverTest, BalancesOnlyIsRefusedWhileTheCurrentPeriodHoldsJournalRows) {
    // Without the statement's rows of the current period 12, the bank
    // journal's rows of that period are found next.
    createFrom(QStringLiteral("standard"));
    // Option 1 selects the balances-only upgrade, whose check refuses while the current period has
    // rows.
    setOption(1);
    // The statement is checked first, so its period-12 rows are deleted to let the bank journal
    // check fire.
    run(QStringLiteral("DELETE FROM AIS_TRBankChkNote WHERE FPeriod = 12"));
    clsCn step;
    EXPECT_EQ(check(step), 2);
    EXPECT_EQ(newLogRows(),
              QStringList{QStringLiteral(
                  "错误\t出纳管理检测\t检测出纳管理当期有银行存款日记账记录，不能升级。选择只升级余额的方式当期"
                  "不允许有银行存款日记账记录")});
}

TEST_F(CashierDriverTest, BalancesOnlyFindsTheCurrentPeriodsRowsByTheSourcesOwnPeriods) {
    // Periods of the 26th to the 25th: the current period 1 of 2025 begins
    // on 2024-12-26, so its cash line of 2024-12-28 is a row of it.
    createFrom(QStringLiteral("standard"));
    setOption(1);
    // The source periods now run from the 26th to the 25th, and the current period is 1. The only
    // row left is a cash line of 2024-12-28, which falls in period 1 by the period table but in
    // December by the calendar.
    run(QStringLiteral("DELETE FROM AIS_TRBankChkNote\r\nDELETE FROM AIS_TRBankJnl\r\nDELETE FROM AIS_TRCashJnl\r\n"
                       "DELETE FROM AIS_GLPeriod\r\nUPDATE AIS_GLPref SET FCurrPeriod = 1, FPeriodByMonth = 1\r\n"
                       "INSERT INTO AIS_GLPeriod (FYear, FPeriod, FStartDate, FEndDate) VALUES (2025, 1, "
                       "'2024-12-26', '2025-01-25')\r\n"
                       "INSERT INTO AIS_GLPeriod (FYear, FPeriod, FStartDate, FEndDate) VALUES (2025, 2, "
                       "'2025-01-26', '2025-02-25')\r\n"
                       "INSERT INTO AIS_TRCashJnl (FID, FOrderID, FAcctID, FCyID, FDate, FPeriod, FExp, FDebit, "
                       "FCredit) VALUES (1, 1, '1001', 'RMB', '2024-12-28', 1, N'一期现金', 10, 0)"));
    // The check reads the current period from these globals.
    g_SourceCurrYear = 2025;
    g_SourceCurrPeriod = 1;
    clsCn step;
    EXPECT_EQ(check(step), 2);
    EXPECT_EQ(newLogRows(),
              QStringList{QStringLiteral(
                  "错误\t出纳管理检测\t检测出纳管理当期有现金日记账记录，不能升级。选择只升级余额的方式当期不允许"
                  "有现金日记账记录")});
}

// The standard sample has statement rows in its current period, and they are reported before any
// journal rows.
TEST_F(CashierDriverTest, BalancesOnlyIsRefusedForACurrentStatementRowFirst) {
    createFrom(QStringLiteral("standard"));
    setOption(1);
    clsCn step;
    EXPECT_EQ(check(step), 2);
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("当期有银行对账单表记录"))) << rows[0].toStdString();
}

TEST_F(CashierDriverTest, BalancesOnlyPassesWithoutCurrentRowsAndAMissingTableHoldsNone) {
    createFrom(QStringLiteral("mini"));
    setOption(1);
    clsCn step;
    EXPECT_EQ(check(step), 0);
    // Once the statement table is gone, the check counts it as holding no rows and still passes.
    run(QStringLiteral("DROP TABLE AIS_TRBankChkNote"));
    EXPECT_EQ(check(step), 0);
    EXPECT_TRUE(newLogRows().isEmpty());
}

TEST_F(CashierDriverTest, ACancelEndsTheCheckWithoutAnEntry) {
    createFrom(QStringLiteral("mini"));
    setOption(1);
    // A pending cancel makes the check return 2 without writing any log entry.
    g_CancelRequested = true;
    clsCn step;
    EXPECT_EQ(check(step), 2);
    EXPECT_TRUE(newLogRows().isEmpty());
}

TEST_F(CashierDriverTest, ASourceThatNeverUsedTheCashierIsLeftAlone) {
    createFrom(QStringLiteral("mini"));
    clsCn step;
    // The mini sample never used the cashier. The step warns and leaves CN_INIT_DONE at 0, the bar
    // at 0 and the bank-account question unasked, and a balances-only run does the same.
    EXPECT_EQ(upgrade(step), 0);
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("警告\t出纳管理\t未启用出纳管理模块，不升级出纳管理")});
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = "
                                         "'CN_INIT_DONE'")),
              QStringLiteral("0"));
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(askedCount, 0);
    setOption(1);
    EXPECT_EQ(upgrade(step), 0);
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("警告\t出纳管理\t未启用出纳管理模块，不升级出纳管理")});
}

// A source without any cashier table (its options still name a cashier
// closed after the start): the stage is skipped with a note in either mode,
// nothing of the cashier is touched.
TEST_F(CashierDriverTest, ASourceWithoutCashierTablesIsSkippedWithANote) {
    // All six cashier tables are dropped from the sample. Both modes pass the check, skip the
    // upgrade with one note and touch no cashier data.
    createFromEdited(QStringLiteral("standard"), [](SampleTables &tables) {
        DropSampleTables(tables, {QStringLiteral("TRCashJnl"), QStringLiteral("TRBankJnl"),
                                  QStringLiteral("TRBankChkNote"), QStringLiteral("TRBankAccount"),
                                  QStringLiteral("TRBankJnlBal"), QStringLiteral("TRBankChkBal")});
    });
    seedStandardBase();
    const QString note = QStringLiteral("警告\t出纳管理\t源帐套没有出纳管理数据表，跳过出纳管理升级。");
    for (const int option : {0, 1}) {
        SCOPED_TRACE(option);
        setOption(option);
        clsCn step;
        EXPECT_EQ(check(step), 0);
        EXPECT_EQ(upgrade(step), 0);
        EXPECT_EQ(newLogRows(), QStringList{note});
        EXPECT_EQ(bar->Value(), 0);
    }
    EXPECT_EQ(askedCount, 0);
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = "
                                         "'CN_INIT_DONE'")),
              QStringLiteral("0"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM cn_Account")), QStringLiteral("0"));
}

// A single bank-account row is enough to count the module as used, even though no bank account is
// converted (count 0).
TEST_F(CashierDriverTest, OneBankAccountRowMakesTheModuleUsed) {
    createFrom(QStringLiteral("mini"));
    run(QStringLiteral("INSERT INTO AIS_TRBankAccount (FAcctID, FCyID, FBankName, FBankAcctNo) VALUES ('1002', "
                       "'RMB', N'银行', '1')"));
    clsCn step;
    EXPECT_EQ(upgrade(step), 0);
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("成功\t出纳管理银行账号升级\t升级银行账号成功数目：0")});
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = "
                                         "'CN_INIT_DONE'")),
              QStringLiteral("1"));
    EXPECT_EQ(bar->Value(), 100);
}

TEST_F(CashierDriverTest, AClosingDateAfterTheStartMonthMakesTheModuleUsed) {
    createFrom(QStringLiteral("mini"));
    // With a calendar start period, a closing date of 2025-01-31 counts the module as used and
    // 2025-01-30 does not.
    run(QStringLiteral("UPDATE AIS_GLPref SET FTRClosedDate = '2025-01-31'"));
    clsCn step;
    EXPECT_EQ(upgrade(step), 0);
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = "
                                         "'CN_INIT_DONE'")),
              QStringLiteral("1"));
    // This call consumes the first run's entries so the next comparison sees only the second
    // run's.
    newLogRows();
    run(QStringLiteral("UPDATE AIS_GLPref SET FTRClosedDate = '2025-01-30'"));
    // CN_INIT_DONE is reset so the second run decides afresh whether the module is used.
    run(QStringLiteral("UPDATE t_SystemProfile SET FValue = '0' WHERE FCategory = 'cn' AND FKey = 'CN_INIT_DONE'"));
    EXPECT_EQ(upgrade(step), 0);
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("警告\t出纳管理\t未启用出纳管理模块，不升级出纳管理")});
}

// The start period is asked of the period table: with periods of the 26th
// to the 25th, period 1 of 2025 ends on 25 January.
TEST_F(CashierDriverTest, AClosingDateAfterTheStartPeriodOfThePeriodTableMakesTheModuleUsed) {
    createFrom(QStringLiteral("mini"));
    // With periods of the 26th to the 25th, the boundary moves: 2025-01-25 counts as used and
    // 2025-01-24 does not.
    run(PeriodsOf2025From26December() + QStringLiteral("UPDATE AIS_GLPref SET FTRClosedDate = '2025-01-25'"));
    clsCn step;
    EXPECT_EQ(upgrade(step), 0);
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = "
                                         "'CN_INIT_DONE'")),
              QStringLiteral("1"));
    newLogRows();
    run(QStringLiteral("UPDATE AIS_GLPref SET FTRClosedDate = '2025-01-24'"));
    run(QStringLiteral("UPDATE t_SystemProfile SET FValue = '0' WHERE FCategory = 'cn' AND FKey = 'CN_INIT_DONE'"));
    EXPECT_EQ(upgrade(step), 0);
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("警告\t出纳管理\t未启用出纳管理模块，不升级出纳管理")});
}

TEST_F(CashierDriverTest, AFailedJournalStatementEndsTheStepWithItsMessageAndStatement) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // With the cash journal gone, the statement that adds the Z8 internal code fails and ends the
    // step. Its entry carries the error code and the statement text.
    run(QStringLiteral("DROP TABLE AIS_TRCashJnl"));
    clsCn step;
    EXPECT_EQ(upgrade(step), 2);
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 1) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral(
        "错误\t出纳管理\t错误代码18: 升级【出纳管理添加Z8内码】的时候出错：IF NOT EXISTS(SELECT 1 FROM sysobjects")))
        << rows[0].toStdString();
    // The bar stops at 10, and the question is never asked. cn_Account already holds its 3 rows,
    // so the cashier accounts are written before the journals.
    EXPECT_EQ(bar->Value(), 10);
    EXPECT_EQ(askedCount, 0);
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM cn_Account")), QStringLiteral("3"));
}

// The bank journal's statement is longer than an entry holds: the entry
// cuts the statement, never the server's reason after it.
TEST_F(CashierDriverTest, AFailedLongStatementKeepsTheServersReasonWhole) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // A failure is injected into each INSERT that writes CN_YHRJZ, using the server error code
    // given.
    server::FailStatementWhen(
        [](std::string_view sql) { return sql.starts_with("INSERT") && server::WritesTable(sql, "CN_YHRJZ"); }, 8152);
    clsCn step;
    EXPECT_EQ(upgrade(step), 2);
    EXPECT_TRUE(server::FaultFired());
    // The injected fault is cleared here so it cannot affect anything that runs afterwards.
    server::ResetFaults();
    const QStringList rows = newLogRows();
    ASSERT_FALSE(rows.isEmpty());
    const QString entry = rows.last();
    const QString head = QStringLiteral("错误\t出纳管理\t");
    EXPECT_TRUE(entry.startsWith(head + QStringLiteral("错误代码29： 升级【出纳管理- - - 】的时候出错：")))
        << entry.toStdString();
    // The statement part is cut and ends in "…", and the server's reason follows it in full. The
    // whole description is exactly kLogDescriptionLength characters long.
    EXPECT_TRUE(entry.endsWith(QStringLiteral("…\r\n将截断字符串或二进制数据。"))) << entry.toStdString();
    EXPECT_EQ(entry.size() - head.size(), kLogDescriptionLength);
}

TEST_F(CashierDriverTest, AClosedBankAccountDialogFailsTheStep) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // A default answer counts as the dialog being closed. The step fails after the close error and
    // its own error entry, leaving the bar at 20 and every FYhzh unchanged.
    asked = [](ado::Recordset &) { return CashierBankAccountAnswer{}; };
    clsCn step;
    EXPECT_EQ(upgrade(step), 2);
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 2) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows[0],
              QStringLiteral("错误\t银行账户设置\t必须为每个银行都指定对应的账户，您选择了关闭操作导致升级失败！"));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("错误\t出纳管理\t"))) << rows[1].toStdString();
    EXPECT_EQ(bar->Value(), 20);
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM cn_Account WHERE FYhzh <> FKmmc")), QStringLiteral("0"));
}
