// The full cashier conversion of the standard sample, on a target whose
// base-data results are seeded (CashierFixture): options, flags, cashier
// accounts, journals, statement, account numbers, opening balances, totals
// and the carry-forward. Expected values come from the sample's text
// (samples/standard/TR*.tsv) or from queries on the staged source rows.
#include "CashierFixture.h"

#include "platform/PnwDictionary.h"
#include "upgrade/payroll_cashier/clsCn.h"

namespace {

// Builds a query for one 'cn' option of t_SystemProfile. The key is pasted into the SQL as Latin-1
// text, so only fixed literal keys belong here. For example, cnKey("CN_INIT_DONE") ends in "FKey =
// 'CN_INIT_DONE'".
QString cnKey(const char *key) {
    return QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = '") +
           QString::fromLatin1(key) + QLatin1Char('\'');
}

}  // namespace

class CashierConversionTest : public CashierFixture {
protected:
    // An ASSERT inside this helper only returns from the helper, so a failed conversion still lets
    // the calling test run on; its failure message carries the log rows.
    void convertStandard() {
        createFrom(QStringLiteral("standard"));
        seedStandardBase();
        clsCn step;
        ASSERT_EQ(upgrade(step), 0) << newLogRows().join(QLatin1Char('\n')).toStdString();
    }
};

TEST_F(CashierConversionTest, OptionsFlagsAndCashierAccounts) {
    convertStandard();
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("成功\t出纳管理银行账号升级\t升级银行账号成功数目：2")});
    // A complete conversion drives the progress bar to 100.
    EXPECT_EQ(bar->Value(), 100);
    // The step marks the cashier as initialised and records the current period 2025/12 and the
    // start 2025/1 as 'cn' options.
    EXPECT_EQ(targetValue(cnKey("CN_INIT_DONE")), QStringLiteral("1"));
    EXPECT_EQ(targetValue(cnKey("CN_CURRENT_YEAR")), QStringLiteral("2025"));
    EXPECT_EQ(targetValue(cnKey("CN_CURRENT_PERIOD")), QStringLiteral("12"));
    EXPECT_EQ(targetValue(cnKey("CN_START_YEAR")), QStringLiteral("2025"));
    EXPECT_EQ(targetValue(cnKey("CN_START_PERIOD")), QStringLiteral("1"));
    // Only account 1001 is flagged as cash. 1002 and both of its detail accounts are flagged as
    // bank, and booleans read back as "true"/"false".
    EXPECT_EQ(target(QStringLiteral("SELECT FNumber, FIsCash, FIsBank FROM T_Account ORDER BY FNumber")),
              (QStringList{QStringLiteral("1001\ttrue\tfalse"), QStringLiteral("1002\tfalse\ttrue"),
                           QStringLiteral("1002.01\tfalse\ttrue"), QStringLiteral("1002.02\tfalse\ttrue")}));
    // One cashier account per detail account and its currency; bank ones
    // hold the number answered (by default the account's name).
    EXPECT_EQ(target(QStringLiteral("SELECT FKmID, FKmdm, FBbID, FBb, FYhzh, FIsCash, FQy FROM cn_Account ORDER BY "
                                    "FKmID")),
              (QStringList{QStringLiteral("1001\t1001\t1\t人民币\t库存现金\ttrue\ttrue"),
                           QStringLiteral("1003\t1002.01\t1\t人民币\t工商银行浦东支行\tfalse\ttrue"),
                           QStringLiteral("1004\t1002.02\t2\t美元\t中国银行美元户\tfalse\ttrue")}));
}

TEST_F(CashierConversionTest, EveryJournalAndStatementRowArrivesOnceWithBothAmounts) {
    convertStandard();
    // The returned id is used as the journals' FKmID value in the queries below.
    const QString cash = cashierAccount(1001, 1);
    // All 28 cash lines are in RMB, so the base sums equal the amount sums: 45410 debit and
    // 18857.16 credit.
    EXPECT_EQ(target(QStringLiteral("SELECT COUNT(*), SUM(FDebit), SUM(FCredit), SUM(FDebitB), SUM(FCreditB) FROM "
                                    "CN_XJRJZ WHERE FKmID = ") +
                     cash),
              QStringList{QStringLiteral("28\t45410\t18857.16\t45410\t18857.16")});
    // After the run, each of the 28 staged cash rows has its FZ8InterID equal to its FID.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_TRCashJnl WHERE FZ8InterID = FID")),
              QStringLiteral("28"));
    // Bank journal and statement, own rows (FJz 0), against the staged rows.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHRJZ WHERE FJz = 0")),
              targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_TRBankJnl")));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT SUM(FDebit) - SUM(FCredit) FROM CN_YHRJZ WHERE FJz = 0")),
              targetValue(QStringLiteral("SELECT SUM(FDebit) - SUM(FCredit) FROM AIS_TRBankJnl")));
    // The statement's sign runs the other way. Its credit minus debit must equal the staged sum
    // that counts 'C' rows as positive and the rest as negative.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHDZD WHERE FJz = 0")), QStringLiteral("107"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT SUM(FCredit) - SUM(FDebit) FROM CN_YHDZD WHERE FJz = 0")),
              targetValue(QStringLiteral("SELECT SUM(CASE WHEN FDC = 'C' THEN FAmount ELSE -FAmount END) FROM "
                                         "AIS_TRBankChkNote")));
    // US dollars: base amounts at each row's rate, each to the cent.
    const QString dollars = cashierAccount(1004, 2);
    // Base amounts are rounded per row and then summed, not summed and then rounded, so both sides
    // round each line to the cent before adding.
    EXPECT_EQ(
        targetValue(QStringLiteral("SELECT ROUND(SUM(FDebitB + FCreditB), 2) FROM CN_YHRJZ WHERE FKmID = ") + dollars),
        targetValue(QStringLiteral("SELECT SUM(ROUND((FDebit + FCredit) * FExchRate, 2)) FROM AIS_TRBankJnl "
                                   "WHERE FCyID = 'USD'")));
    // Own rows point at themselves; no voucher of the target backs them.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHRJZ WHERE FJz = 0 AND FOldID <> FID")),
              QStringLiteral("0"));
    // FVchYear 0 and a null FGroup on every bank journal row mean no target voucher is linked.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHRJZ WHERE FVchYear <> 0 OR FGroup IS NOT NULL")),
              QStringLiteral("0"));
}

TEST_F(CashierConversionTest, ReconciledPairsShareOneNumber) {
    convertStandard();
    // A reconciled pair in the source is a checked journal row plus a checked statement row that
    // points back at it by voucher number, group, period and entry. The sample holds 105 such
    // pairs.
    const QString pairs = targetValue(QStringLiteral(
        "SELECT COUNT(*) FROM AIS_TRBankJnl j WHERE j.FChecked = 1 AND EXISTS (SELECT 1 FROM AIS_TRBankChkNote s "
        "WHERE s.FChecked = 1 AND s.FVNum = j.FNum AND s.FVGroup = j.FGroup AND s.FVPeriod = j.FPeriod AND "
        "s.FVEntryID = j.FEntryID)"));
    EXPECT_EQ(pairs, QStringLiteral("105"));
    // FDzNumber -1 means "no reconciliation number". Exactly the paired journal rows get one.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHRJZ WHERE FJz = 0 AND FDzNumber <> -1")), pairs);
    // Each numbered journal row finds its statement row with the same number and account and the
    // mirrored amounts, the journal's debit being the statement's credit.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHRJZ r INNER JOIN CN_YHDZD d ON d.FDzNumber = "
                                         "r.FDzNumber AND d.FKmID = r.FKmID AND d.FDebit = r.FCredit AND d.FCredit = "
                                         "r.FDebit WHERE r.FDzNumber <> -1 AND r.FJz = 0 AND d.FJz = 0")),
              pairs);
    // Besides the 105 paired rows, 2 own journal rows stay unreconciled and unnumbered.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHRJZ WHERE FJz = 0 AND FDzAlready = 0 AND "
                                         "FDzNumber = -1")),
              QStringLiteral("2"));
}

TEST_F(CashierConversionTest, OpeningBalancesTotalsAndAdjustedBalances) {
    convertStandard();
    // Opening balances: period 1 of TRBankJnlBal and TRBankChkBal; the
    // dollar account's base opening is the source's (355000.00 at the year's
    // opening rate), not 50000 at today's 7.1653.
    EXPECT_EQ(target(QStringLiteral("SELECT FKmID, FYe, FYeB, FYhdzdYe, FYhrjzTzhYe, FYhdzdTzhYe, FJfje, FDfje FROM "
                                    "cn_Account ORDER BY FKmID")),
              (QStringList{QStringLiteral("1001\t8560\t8560\t0\t8560\t0\t0\t0"),
                           // The statement's item of 2024-12-31 (326.50 credited by the
                           // bank) is the one opening item: both adjusted balances agree.
                           QStringLiteral("1003\t2256800\t2256800\t2257126.5\t2257126.5\t2257126.5\t0\t0"),
                           QStringLiteral("1004\t50000\t355000\t50000\t50000\t50000\t0\t0")}));
    // FType 1 holds the cash account. FType 2 holds the bank journal openings, with 1003 carrying
    // the 326.5 opening item as credit. FType 3 holds the statement openings, where 1004's base is
    // 50000 × 7.1653 = 358265.
    EXPECT_EQ(target(QStringLiteral("SELECT l.FType, a.FKmID, l.FYear, l.FYe, l.FYeB, l.FDebit, l.FCredit FROM "
                                    "Cn_Lcye l INNER JOIN cn_Account a ON a.FID = l.FKmID ORDER BY l.FType, "
                                    "a.FKmID")),
              (QStringList{QStringLiteral("1\t1001\t2025\t8560\t8560\t0\t0"),
                           QStringLiteral("2\t1003\t2025\t2256800\t2256800\t0\t326.5"),
                           QStringLiteral("2\t1004\t2025\t50000\t355000\t0\t0"),
                           QStringLiteral("3\t1003\t2025\t2257126.5\t2257126.5\t0\t0"),
                           // No base opening in the statement balances: today's rate.
                           QStringLiteral("3\t1004\t2025\t50000\t358265\t0\t0")}));
}

TEST_F(CashierConversionTest, TheOpeningItemIsCarriedIntoEveryPeriod) {
    convertStandard();
    // The opening statement item keeps year and period 0 and stays an own row (FJz false). Carried
    // copies are made from it.
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod, FDate, FCredit, FJz FROM CN_YHDZD WHERE FYear = 0")),
              QStringList{QStringLiteral("0\t0\t2024-12-31T00:00:00.000\t326.5\tfalse")});
    const QString opening = targetValue(QStringLiteral("SELECT FID FROM CN_YHDZD WHERE FYear = 0"));
    // The item is copied once into each of periods 1 to 12 of 2025, giving 12 rows. Each copy
    // points back by FOldID and is unreconciled.
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, COUNT(*), MIN(FPeriod), MAX(FPeriod), COUNT(DISTINCT FPeriod) "
                                    "FROM CN_YHDZD WHERE FJz = 1 AND FOldID = ") +
                     opening + QStringLiteral(" AND FDzAlready = 0 AND FDzNumber = -1 GROUP BY FYear")),
              QStringList{QStringLiteral("2025\t12\t1\t12\t12")});
    // Those 12 copies are every carried statement row, so nothing else is carried.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHDZD WHERE FJz = 1")), QStringLiteral("12"));
    // The journal's unreconciled rows lie in the current period: nothing to
    // carry.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHRJZ WHERE FJz = 1")), QStringLiteral("0"));
}

TEST_F(CashierConversionTest, BankAccountNumbersAreStoredAsTyped) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    QStringList shown;
    // Stands in for the dialog. The recordset lists the bank accounts asked about, and the answer
    // returns one record per row with the number for that account.
    asked = [&shown](ado::Recordset &rs) {
        CashierBankAccountAnswer answer;
        answer.ResultOK = true;
        // These numbers hold a quote, a semicolon, hyphens and blanks. Outside the dialog nothing
        // filters them, and they must be stored exactly as given.
        const QStringList numbers = {QStringLiteral("0012-AB'34;--]"), QStringLiteral("4563 5120 8876")};
        int i = 0;
        // i tracks the row, and numbers.value(i) gives an empty string past the list's end.
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++i) {
            shown << rs.value(QStringLiteral("FKMdm")).toString() + QLatin1Char('/') +
                         rs.value(QStringLiteral("FBB")).toString();
            PnwDictionary record;
            record.setItem(QStringLiteral("FYHZH"), numbers.value(i));
            // A leading blank on FKMID does not stop the record from matching its account, as the
            // expected rows show.
            record.setItem(QStringLiteral("FKMID"), QLatin1Char(' ') + rs.value(QStringLiteral("FKMID")).toString());
            // Trailing blanks in the currency name still match.
            record.setItem(QStringLiteral("FBB"), rs.value(QStringLiteral("FBB")).toString() + QStringLiteral("  "));
            answer.returndata.Add(record);
        }
        return answer;
    };
    clsCn step;
    EXPECT_EQ(upgrade(step), 0);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1002.01/人民币"), QStringLiteral("1002.02/美元")}));
    // The cash account, which is never asked about, keeps its name as its number.
    EXPECT_EQ(target(QStringLiteral("SELECT FKmID, FYhzh FROM cn_Account ORDER BY FKmID")),
              (QStringList{QStringLiteral("1001\t库存现金"), QStringLiteral("1003\t0012-AB'34;--]"),
                           QStringLiteral("1004\t4563 5120 8876")}));
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("成功\t出纳管理银行账号升级\t升级银行账号成功数目：2")});
}

TEST_F(CashierConversionTest, ADividingCurrencyDividesEverywhereAndAZeroRateIsReported) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // Currency 2 now divides by its rate of 2 instead of multiplying.
    run(QStringLiteral("UPDATE T_Currency SET FOperator = '/', FExchangeRate = 2 WHERE FCurrencyID = 2"));
    // A source without base openings: the openings are rated as well.
    run(QStringLiteral("UPDATE AIS_TRBankJnlBal SET FBegBalBase = NULL"));
    // Two rows lose their rate: the USD bank lines of period 1 get 0, and cash row 2 gets NULL.
    // Each of the two journals then has one row to report.
    run(QStringLiteral("UPDATE AIS_TRBankJnl SET FExchRate = 0 WHERE FCyID = 'USD' AND FPeriod = 1"));
    run(QStringLiteral("UPDATE AIS_TRCashJnl SET FExchRate = NULL WHERE FID = 2"));
    clsCn step;
    // The unrated rows only warn, so the step ends with 1.
    EXPECT_EQ(upgrade(step), 1);
    const QStringList rows = newLogRows();
    // The first two of the three entries are the rate warnings checked below: cash journal first,
    // then bank journal.
    ASSERT_EQ(rows.size(), 3) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows[0],
              QStringLiteral("警告\t出纳管理\t现金日记账有1行的汇率为零或为空，这些行的本位币金额没有按汇率折算。"));
    EXPECT_EQ(rows[1], QStringLiteral(
                           "警告\t出纳管理\t银行存款日记账有1行的汇率为零或为空，这些行的本位币金额没有按汇率折算。"));
    // Cash row 2 had a NULL rate, so its base is its amount unchanged: 3000 stays 3000.
    EXPECT_EQ(
        target(QStringLiteral("SELECT FCredit, FCreditB FROM CN_XJRJZ WHERE FExp = N'赵磊借差旅费' AND FPeriod = 1")),
        QStringList{QStringLiteral("3000\t3000")});
    const QString dollars = cashierAccount(1004, 2);
    // From period 2 on, every USD line's base is its amount divided by its rate, each row rounded
    // to the cent.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT ROUND(SUM(FDebitB + FCreditB), 2) FROM CN_YHRJZ WHERE FKmID = ") +
                          dollars + QStringLiteral(" AND FPeriod > 1")),
              targetValue(QStringLiteral("SELECT SUM(ROUND((FDebit + FCredit) / FExchRate, 2)) FROM AIS_TRBankJnl "
                                         "WHERE FCyID = 'USD' AND FPeriod > 1")));
    // The period-1 dollar row has rate 0, so it is not divided. Its base amounts read 0 and 25.
    EXPECT_EQ(target(QStringLiteral("SELECT FDebitB, FCreditB FROM CN_YHRJZ WHERE FKmID = ") + dollars +
                     QStringLiteral(" AND FPeriod = 1")),
              QStringList{QStringLiteral("0\t25")});
    // With no base opening, the 50000 dollar opening is divided by the currency's rate: 50000 / 2
    // = 25000. This holds on cn_Account and on both balance types.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FYeB FROM cn_Account WHERE FKmID = 1004")), QStringLiteral("25000"));
    EXPECT_EQ(target(QStringLiteral("SELECT l.FType, l.FYeB FROM Cn_Lcye l INNER JOIN cn_Account a ON a.FID = "
                                    "l.FKmID WHERE a.FKmID = 1004 ORDER BY l.FType")),
              (QStringList{QStringLiteral("2\t25000"), QStringLiteral("3\t25000")}));
}

TEST_F(CashierConversionTest, ItemsUnreconciledAtAYearEndReachPeriodOneOfTheNextYear) {
    // A cashier that started in November 2024 (the start keys missing, so
    // the source's own start is taken): the statement item of 2024-12-31 is
    // a row of December 2024 and is carried on into every period of 2025.
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // With the start keys gone, the start is taken from the source's own settings.
    run(QStringLiteral("DELETE FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey IN ('CN_START_YEAR', "
                       "'CN_START_PERIOD')"));
    // The periods start in 2024, as the base-data step generates them.
    run(QStringLiteral("UPDATE AIS_GLPref SET FStartYear = 2024, FStartPeriod = 11\nINSERT INTO t_PeriodDate (FYear, "
                       "FPeriod, FStartDate, FEndDate) SELECT FYear - 1, FPeriod, DATEADD(month, -12, FStartDate), "
                       "DATEADD(month, -12, FEndDate) FROM AIS_GLPeriod"));
    clsCn step;
    ASSERT_EQ(upgrade(step), 0);
    // The start is the source's 2024/11 rather than 2025/1.
    EXPECT_EQ(targetValue(cnKey("CN_START_YEAR")), QStringLiteral("2024"));
    EXPECT_EQ(targetValue(cnKey("CN_START_PERIOD")), QStringLiteral("11"));
    const QString original = targetValue(QStringLiteral("SELECT FID FROM CN_YHDZD WHERE FYear = 2024"));
    // The 2024-12-31 item is now an own row of 2024 period 12, where the default run stored it
    // with year 0.
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FPeriod, FJz FROM CN_YHDZD WHERE FID = ") + original),
              QStringList{QStringLiteral("2024\t12\tfalse")});
    // The row still reaches every period of 2025 as 12 carried copies.
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, COUNT(*), MIN(FPeriod), MAX(FPeriod) FROM CN_YHDZD WHERE FJz = 1 "
                                    "AND FOldID = ") +
                     original + QStringLiteral(" GROUP BY FYear")),
              QStringList{QStringLiteral("2025\t12\t1\t12")});
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHDZD WHERE FYear = 0")), QStringLiteral("0"));
}

TEST_F(CashierConversionTest, ADividingCurrencyWithoutARateKeepsItsAmountsAndIsReported) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // A dividing currency with a rate of 0 cannot be applied, so the amounts are left as they are.
    run(QStringLiteral("UPDATE T_Currency SET FOperator = '/', FExchangeRate = 0 WHERE FCurrencyID = 2"));
    run(QStringLiteral("UPDATE AIS_TRBankJnlBal SET FBegBalBase = NULL"));
    clsCn step;
    EXPECT_EQ(upgrade(step), 1);
    const QStringList rows = newLogRows();
    // The second entry reports the one cashier account whose opening could not be rated.
    ASSERT_EQ(rows.size(), 2) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows[1],
              QStringLiteral("警告\t出纳管理\t出纳科目有1行的汇率为零或为空，这些行的本位币金额没有按汇率折算。"));
    // The dollar opening keeps 50000 as its base instead of any rated value.
    EXPECT_EQ(target(QStringLiteral("SELECT FYe, FYeB FROM cn_Account WHERE FKmID = 1004")),
              QStringList{QStringLiteral("50000\t50000")});
}

TEST_F(CashierConversionTest, HandlersAreFoundByNameAndPreparersFallBackToThem) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // Two employees share the name 赵磊: the first of them is taken.
    run(QStringLiteral("INSERT INTO t_Emp (FItemID, FName) VALUES (501, N'赵磊')\n"
                       "INSERT INTO t_Emp (FItemID, FName) VALUES (502, N'刘洋')\n"
                       "INSERT INTO t_Emp (FItemID, FName) VALUES (503, N'赵磊')\n"));
    // Row 2 loses its preparer, so the preparer must come from its handler.
    run(QStringLiteral("UPDATE AIS_TRCashJnl SET FPreparer = NULL WHERE FID = 2"));
    clsCn step;
    ASSERT_EQ(upgrade(step), 0);
    // Handlers not found among the employees get a NULL FHandlerID, which reads as an empty field
    // and sorts first. The count for each id must equal the staged rows with that handler's name.
    EXPECT_EQ(
        target(QStringLiteral("SELECT FHandlerID, COUNT(*) FROM CN_XJRJZ GROUP BY FHandlerID ORDER BY "
                              "FHandlerID")),
        (QStringList{QStringLiteral("\t") +
                         targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_TRCashJnl WHERE FHandler NOT IN "
                                                    "(N'赵磊', N'刘洋')")),
                     QStringLiteral("501\t") +
                         targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_TRCashJnl WHERE FHandler = N'赵磊'")),
                     QStringLiteral("502\t") +
                         targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_TRCashJnl WHERE FHandler = N'刘洋'"))}));
    // Row 2's empty preparer falls back to its handler's name, 赵磊.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FLyr FROM CN_XJRJZ WHERE FID = 2")), QStringLiteral("赵磊"));
    // Bank journal rows resolve handlers the same way: 刘洋 becomes 502.
    EXPECT_EQ(
        targetValue(QStringLiteral("SELECT FHandlerID FROM CN_YHRJZ WHERE FExp = N'收到杭州西湖文化用品公司货款'")),
        QStringLiteral("502"));
}

TEST_F(CashierConversionTest, RowsWithoutACashierAccountAreLeftOutAndTold) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // A currency the base data did not convert, and an account that is no
    // cash or bank account.
    run(QStringLiteral("UPDATE AIS_TRCashJnl SET FCyID = 'EUR' WHERE FID = 3"));
    // The statement row of 2025-01-14 moves to account 1122, which is not a cash or bank account.
    run(QStringLiteral("UPDATE AIS_TRBankChkNote SET FAcctID = '1122' WHERE FDate = '2025-01-14'"));
    clsCn step;
    // Rows left out only warn, so the step returns 1.
    EXPECT_EQ(upgrade(step), 1);
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 3) << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows[0],
              QStringLiteral("警告\t出纳管理\t现金日记账有1行找不到对应的出纳科目（科目或币别没有升级，或不是现金、"
                             "银行科目），没有升级。"));
    EXPECT_EQ(rows[1],
              QStringLiteral("警告\t出纳管理\t银行对账单有1行找不到对应的出纳科目（科目或币别没有升级，或不是现金、"
                             "银行科目），没有升级。"));
    // Each table loses exactly one row: 28 − 1 = 27 cash lines and 107 − 1 = 106 own statement
    // rows.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_XJRJZ")), QStringLiteral("27"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM CN_YHDZD WHERE FJz = 0")), QStringLiteral("106"));
    // The detail table names the row: captions, then the row left out.
    EXPECT_EQ(server.rows(QStringLiteral("AcctCtl"),
                          QStringLiteral("SELECT F1, F2, F3, F4 FROM [AIS_UpgradeLog_现金日记账未升级] ORDER BY FID")),
              (QStringList{QStringLiteral("科目\t日期\t摘要\t币别"),
                           QStringLiteral("1001\t2025-01-26\t郑敏报销办公用品费\tEUR")}));
}

// Base amounts of foreign lines are held to the cent, rounded half away
// from zero as the ledger holds them.
TEST_F(CashierConversionTest, ForeignBaseAmountsAreRoundedToTheCent) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // The cash account kept in dollars.
    run(QStringLiteral("UPDATE T_Account SET FCurrencyID = 2 WHERE FAccountID = 1001\n"
                       "UPDATE AIS_TRCashJnl SET FCyID = 'USD', FDebit = 0, FCredit = 2650, FExchRate = 7.1013 WHERE "
                       "FID = 2\n"
                       "UPDATE AIS_TRBankJnl SET FDebit = 500, FCredit = 0, FExchRate = 9.13456789 WHERE FCyID = 'USD' "
                       "AND FPeriod = 1"));
    clsCn step;
    // Warnings are allowed here; only a failure (2) stops the test.
    ASSERT_LT(upgrade(step), 2) << newLogRows().join(QLatin1Char('\n')).toStdString();
    // 2650 × 7.1013 = 18818.445, which rounds half away from zero to 18818.45.
    EXPECT_EQ(target(QStringLiteral("SELECT FCredit, FCreditB FROM CN_XJRJZ WHERE FExp = N'赵磊借差旅费'")),
              QStringList{QStringLiteral("2650\t18818.45")});
    // 500 × 9.13456789 = 4567.283945, which rounds to 4567.28. DISTINCT checks that every period-1
    // line came out the same.
    EXPECT_EQ(target(QStringLiteral("SELECT DISTINCT FDebit, FDebitB FROM CN_YHRJZ WHERE FKmID = ") +
                     cashierAccount(1004, 2) + QStringLiteral(" AND FPeriod = 1 AND FJz = 0")),
              QStringList{QStringLiteral("500\t4567.28")});
}

// Opening balances of accounts that found no cashier account are left
// out, and told with their account, currency and amount.
TEST_F(CashierConversionTest, OpeningBalancesWithoutACashierAccountAreTold) {
    createFrom(QStringLiteral("standard"));
    seedStandardBase();
    // An account that is no longer a bank account, and a currency missing
    // from the list.
    run(QStringLiteral(
        "INSERT INTO AIS_TRBankJnlBal (FPeriod, FAcctID, FCyID, FBegBal) VALUES (1, '1122', 'RMB', 8000)\n"
        "INSERT INTO AIS_TRBankJnlBal (FPeriod, FAcctID, FCyID, FBegBal) VALUES (1, '100201', 'EUR', 1000)\n"
        "INSERT INTO AIS_TRBankChkBal (FPeriod, FAcctID, FCyID, FBegBal) VALUES (1, '100201', 'EUR', 1000)"));
    clsCn step;
    EXPECT_EQ(upgrade(step), 1);
    const QStringList rows = newLogRows();
    const QString finding = QStringLiteral(
        "警告\t出纳管理\t%1找不到对应的出纳科目（科目或币别没有升级，或不是现金、银行科目），没有升级。");
    // The counts are part of the message, and each message must appear exactly once.
    EXPECT_EQ(rows.count(finding.arg(QStringLiteral("日记账期初余额有2行"))), 1)
        << rows.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows.count(finding.arg(QStringLiteral("银行对账单期初余额有1行"))), 1);
    // The entry's detail table names the balances, whatever name the run
    // gave the table.
    const QString detail = server.value(QStringLiteral("AcctCtl"),
                                        QStringLiteral("SELECT FLink FROM AIS_UpgradeLog_Main WHERE FDescription LIKE "
                                                       "N'日记账期初余额%'"));
    // Ordered by FID, the rows are the captions, then 100201 EUR, then 1122 RMB, with amounts
    // shown to two decimals.
    EXPECT_EQ(server.rows(QStringLiteral("AcctCtl"),
                          QStringLiteral("SELECT F1, F2, F3 FROM [") + detail + QStringLiteral("] ORDER BY FID")),
              (QStringList{QStringLiteral("科目\t币别\t期初余额"), QStringLiteral("100201\tEUR\t1000.00"),
                           QStringLiteral("1122\tRMB\t8000.00")}));
}
