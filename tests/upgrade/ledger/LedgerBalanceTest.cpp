// The balances phase on the standard sample after the voucher phase, with
// the base data seeded by the fixture: the target's balances checked
// against the staged source balances and against themselves.
#include "LedgerFixture.h"

#include <ostream>
#include <vector>

namespace {

// Rows of t_Balance at account level, all currencies.
const QString kAccountTotals = QStringLiteral("FDetailID = 0 AND FCurrencyID = 0");

class LedgerBalanceTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        createFrom(QStringLiteral("standard"));
        seedBaseData();
    }

    void convert(bool balanceOnly = false) {
        ASSERT_LT(LedgerPhaseProbe::run(LedgerPhaseProbe::voucher, balanceOnly), 2);
        pending().clear();
        newLogRows();
    }

    // Source closing balances of a period in base currency per account,
    // against the target's all-currency account rows.
    QString accountsDifferingFromSource(int period) {
        return targetValue(
            QStringLiteral(
                "SELECT COUNT(*) FROM (SELECT A.FZ8InterID AS FAccountID, SUM(B.FEndBal) AS FEnd, SUM(B.FBegBal) AS "
                "FBeg FROM AIS_GLBal B INNER JOIN AIS_GLAcct A ON A.FAcctID = B.FAcctID WHERE B.FClsID = 0 AND "
                "B.FPeriod = %1 AND (B.FBase <> 0 OR B.FCyID = 'RMB') GROUP BY A.FZ8InterID) S LEFT JOIN t_Balance T "
                "ON T.FAccountID = S.FAccountID AND T.FPeriod = %1 AND T.FDetailID = 0 AND T.FCurrencyID = 0 WHERE "
                "ISNULL(T.FEndBalance, 0) <> S.FEnd OR ISNULL(T.FBeginBalance, 0) <> S.FBeg")
                .arg(period));
    }
};

TEST_F(LedgerBalanceTest, BalancesMatchTheSourceAndAddUp) {
    convert();
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 0);
    EXPECT_EQ(pending(), QStringList({QStringLiteral("成功\t科目余额\t")}));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM Tmp_Mult_Item")), QStringLiteral("0"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM sysobjects WHERE name = 'TempGLAcctMapping'")),
              QStringLiteral("0"));
    const int periods = targetValue(QStringLiteral("SELECT FCurrPeriod FROM AIS_GLPref")).toInt();
    for (int period = 1; period <= periods; ++period) {
        // Every account's balance is the source's.
        EXPECT_EQ(accountsDifferingFromSource(period), QStringLiteral("0")) << "period " << period;
    }
    // The trial balance of every period balances.
    EXPECT_EQ(target(QStringLiteral("SELECT B.FPeriod, SUM(B.FBeginBalance), SUM(B.FEndBalance), SUM(B.FDebit) - "
                                    "SUM(B.FCredit) FROM t_Balance B INNER JOIN T_Account A ON A.FAccountID = "
                                    "B.FAccountID WHERE A.FDetail = 1 AND B.FDetailID = 0 AND B.FCurrencyID = 0 GROUP "
                                    "BY B.FPeriod HAVING SUM(B.FBeginBalance) <> 0 OR SUM(B.FEndBalance) <> 0 OR "
                                    "SUM(B.FDebit) <> SUM(B.FCredit)")),
              QStringList());
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(DISTINCT FPeriod) FROM t_Balance")), QString::number(periods));
    // Parent totals are the sums of their children.
    EXPECT_EQ(target(QStringLiteral(
                  "SELECT P.FPeriod, P.FAccountID FROM t_Balance P WHERE P.FDetailID = 0 AND P.FCurrencyID = 0 AND "
                  "EXISTS (SELECT 1 FROM T_Account C WHERE C.FParentID = P.FAccountID) AND P.FEndBalance <> (SELECT "
                  "SUM(B.FEndBalance) FROM t_Balance B INNER JOIN T_Account C ON C.FAccountID = B.FAccountID WHERE "
                  "C.FParentID = P.FAccountID AND B.FPeriod = P.FPeriod AND B.FDetailID = 0 AND B.FCurrencyID = 0)")),
              QStringList());
    // The item rows of every account add up to its account row (in every
    // period, for every account with items).
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(DISTINCT FPeriod) FROM t_Balance WHERE FDetailID > 0 AND "
                                         "FCurrencyID = 0")),
              QString::number(periods));
    EXPECT_EQ(target(QStringLiteral(
                  "SELECT A.FPeriod, A.FAccountID, A.FEndBalance, SUM(I.FEndBalance) FROM t_Balance A INNER JOIN "
                  "t_Balance I ON I.FYear = A.FYear AND I.FPeriod = A.FPeriod AND I.FAccountID = A.FAccountID AND "
                  "I.FCurrencyID = A.FCurrencyID AND I.FDetailID > 0 WHERE A.FDetailID = 0 AND A.FCurrencyID = 0 "
                  "GROUP BY A.FPeriod, A.FAccountID, A.FEndBalance HAVING SUM(I.FEndBalance) <> A.FEndBalance")),
              QStringList());
    // Quantities: every account's end quantity is the source's.
    EXPECT_EQ(targetValue(QStringLiteral(
                  "SELECT COUNT(*) FROM AIS_GLQtyBal S INNER JOIN AIS_GLAcct A ON A.FAcctID = S.FAcctID LEFT JOIN "
                  "t_QuantityBalance Q ON Q.FAccountID = A.FZ8InterID AND Q.FPeriod = S.FPeriod AND Q.FDetailID = 0 "
                  "AND Q.FCurrencyID = 0 WHERE S.FClsID = 0 AND ISNULL(Q.FEndQty, 0) <> S.FEndQty")),
              QStringLiteral("0"));
}

TEST_F(LedgerBalanceTest, BalancesTheBatchCannotPlaceAreToldWithTheirAmountsAndReasons) {
    // Rows with amounts the batch has no account or currency for: 9999 is
    // in no chart row, 9998 is staged but not converted, EUR is not staged,
    // HKD is staged but not converted (0, as staging leaves it); the 1122
    // row is an opening item row. The period-3 row of 9999 carries no
    // amounts, and the row of all currencies is rebuilt from the others:
    // neither is told.
    const QString columns = QStringLiteral(
        "INSERT INTO AIS_GLBal (FAcctID, FClsID, FObjID, FCyID, FPeriod, FBase, FBegBal, FDebit, FCredit, FYtdDebit, "
        "FYtdCredit, FEndBal) VALUES ");
    for (const char *values :
         {"('9999', 0, NULL, 'RMB', 2, 1, 0, 2400, 0, 2400, 0, 2400)",
          "('9999', 0, NULL, 'RMB', 3, 1, 0, 0, 0, 0, 0, 0)", "('9998', 0, NULL, 'USD', 2, 0, 0, 50, 0, 50, 0, 50)",
          "('1001', 0, NULL, 'EUR', 2, 0, 0, 100, 0, 100, 0, 100)",
          "('1001', 0, NULL, 'HKD', 2, 0, 0, 200, 0, 200, 0, 200)",
          "('1001', 0, NULL, '*', 2, 0, 0, 700, 0, 700, 0, 700)",
          "('1122', 1, '0101', 'EUR', 1, 0, 300, 0, 0, 0, 0, 300)"})
        run(columns + QString::fromLatin1(values));
    run(QStringLiteral("INSERT INTO AIS_GLAcct (FAcctID, FAcctName, FRateAdj, FJrnl, FDetail, FIsCash, FIsBankAc, "
                       "FBank, FTrans, FQtyAux, FMutiCls, FCustomer, FDepartment, FEmployee, FZ8InterID) VALUES "
                       "('9998', N'待处理', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, NULL)"));
    convert();
    run(QStringLiteral("UPDATE AIS_GLCy SET FZ8InterID = 0 WHERE FCyID = 'HKD'"));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 1);
    const QStringList log = pending();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(status(log.first()), QStringLiteral("警告"));
    EXPECT_TRUE(description(log.first()).startsWith(QStringLiteral("科目或币别不存在或没有升级的余额记录数：5，")))
        << description(log.first()).toStdString();
    EXPECT_EQ(log.at(1), QStringLiteral("成功\t科目余额\t"));
    EXPECT_EQ(
        detailOf(QStringLiteral("科目余额")),
        QStringList({QStringLiteral("会计期间\t科目代码\t币别\t折合本位币\t核算项目\t期初余额\t本期借方\t本期贷方\t"
                                    "本年累计借方\t本年累计贷方\t期末余额\t原因"),
                     QStringLiteral("2\t1001\tEUR\t\t\t0\t100\t0\t100\t0\t100\t币别在币别表中不存在"),
                     QStringLiteral("2\t1001\tHKD\t\t\t0\t200\t0\t200\t0\t200\t币别没有升级"),
                     QStringLiteral("1\t1122\tEUR\t\t1 0101\t300\t0\t0\t0\t0\t300\t币别在币别表中不存在"),
                     QStringLiteral("2\t9998\tUSD\t\t\t0\t50\t0\t50\t0\t50\t科目没有升级"),
                     QStringLiteral("2\t9999\tRMB\t是\t\t0\t2400\t0\t2400\t0\t2400\t科目在科目表中不存在")}));
    // Every account of the chart is still the source's.
    EXPECT_EQ(accountsDifferingFromSource(2), QStringLiteral("0"));
}

// Opening item rows the batch drops although their account and currency are
// converted, each told with its amounts and reason: an item not staged, an
// item not converted, and the rows of an account that names a second item
// class with no amounts. What is told is the position before the start
// period (its opening and the year to date before it): the period's own
// movement arrives through its vouchers.
struct ItemDrop {
    const char *what;
    const char *edit;                // run after the vouchers are converted
    std::vector<const char *> rows;  // of the detail table, without the captions
};

void PrintTo(const ItemDrop &d, std::ostream *os) { *os << d.what; }

const char *const kItemBalance =
    "INSERT INTO AIS_GLBal (FAcctID, FClsID, FObjID, FCyID, FPeriod, FBase, FBegBal, FDebit, FCredit, FYtdDebit, "
    "FYtdCredit, FEndBal) VALUES ";

const ItemDrop kItemDrops[] = {
    {"an item not staged",
     "('1122', 1, '0199', 'RMB', 1, 0, 500, 0, 0, 0, 0, 500)",
     {"1\t1122\tRMB\t\t1 0199\t500\t0\t0\t0\t0\t500\t核算项目在核算项目表中不存在"}},
    {"an item not converted",
     "UPDATE AIS_GLObj SET FZ8InterID = NULL WHERE FClsID = 1 AND FObjID = '0102'",
     {"1\t1122\tRMB\t\t1 0102\t65400\t0\t0\t0\t0\t65400\t核算项目没有升级"}},
    {"a second item class with no amounts",
     "('1122', 2, '01', 'RMB', 1, 0, 0, 0, 0, 0, 0, 0)",
     {"1\t1122\tRMB\t\t1 0101\t120000\t0\t0\t0\t0\t120000\t科目的余额涉及多个核算项目类别",
      "1\t1122\tRMB\t\t1 0102\t65400\t0\t0\t0\t0\t65400\t科目的余额涉及多个核算项目类别",
      "1\t1122\tRMB\t\t1 0104\t56800\t0\t0\t0\t0\t56800\t科目的余额涉及多个核算项目类别",
      "1\t1122\tRMB\t\t1 0105\t23000\t0\t0\t0\t0\t23000\t科目的余额涉及多个核算项目类别"}},
    {"started in period 4, an employee with movement from then on",
     "UPDATE AIS_GLPref SET FStartPeriod = 4\r\n"
     "DELETE FROM AIS_GLBal WHERE FClsID = 3\r\n"
     "INSERT INTO AIS_GLBal (FAcctID, FClsID, FObjID, FCyID, FPeriod, FBase, FBegBal, FDebit, FCredit, FYtdDebit, "
     "FYtdCredit, FEndBal) VALUES ('1122', 3, '001', 'RMB', 4, 0, 0, 1600, 0, 1600, 0, 1600)",
     {"4\t1122\tRMB\t\t1 0101\t0\t0\t0\t34900.05\t154900.05\t0\t科目的余额涉及多个核算项目类别",
      "4\t1122\tRMB\t\t1 0102\t0\t0\t0\t232830.85\t298230.85\t0\t科目的余额涉及多个核算项目类别",
      "4\t1122\tRMB\t\t1 0103\t0\t0\t0\t279156.17\t279156.17\t0\t科目的余额涉及多个核算项目类别",
      "4\t1122\tRMB\t\t1 0104\t110459.54\t0\t0\t110459.48\t56799.94\t110459.54\t科目的余额涉及多个核算项目类别",
      "4\t1122\tRMB\t\t1 0105\t118709.33\t0\t0\t118709.33\t23000\t118709.33\t科目的余额涉及多个核算项目类别"}},
};

class LedgerItemDropTest : public LedgerBalanceTest, public ::testing::WithParamInterface<ItemDrop> {};

TEST_P(LedgerItemDropTest, ItemRowsTheBatchDropsAreToldWithTheirAmountsAndReasons) {
    const ItemDrop &d = GetParam();
    convert();
    const QString edit = QString::fromUtf8(d.edit);
    run(edit.startsWith(QLatin1Char('(')) ? QString::fromLatin1(kItemBalance) + edit : edit);
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 1);
    const QStringList log = pending();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(status(log.first()), QStringLiteral("警告"));
    EXPECT_TRUE(description(log.first())
                    .startsWith(QStringLiteral("核算项目不存在、没有升级或科目涉及多个核算项目类别的期初余额记录数：") +
                                QString::number(d.rows.size()) + QStringLiteral("，")))
        << description(log.first()).toStdString();
    QStringList rows;
    for (const char *row : d.rows) rows << QString::fromUtf8(row);
    const QStringList detail = detailOf(QStringLiteral("科目余额"));
    ASSERT_FALSE(detail.isEmpty());
    EXPECT_EQ(detail.mid(1), rows);
}

INSTANTIATE_TEST_SUITE_P(Drops, LedgerItemDropTest, ::testing::ValuesIn(kItemDrops));

// An account whose mapping is 0 has its rows written on no account: they are
// told with the rows off the chart.
TEST_F(LedgerBalanceTest, AnAccountMappedToZeroIsToldWithTheRowsOffTheChart) {
    convert();
    run(QStringLiteral("UPDATE AIS_GLAcct SET FZ8InterID = 0 WHERE FAcctID = '1001'"));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 1);
    const QStringList log = pending();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(description(log.first()).startsWith(QStringLiteral("科目或币别不存在或没有升级的余额记录数：")))
        << description(log.first()).toStdString();
    const QStringList detail = detailOf(QStringLiteral("科目余额"));
    const QStringList told = detail.filter(QStringLiteral("\t1001\t"));
    EXPECT_FALSE(told.isEmpty());
    EXPECT_EQ(told.filter(QStringLiteral("科目没有升级")).size(), told.size());
}

// A row of year 0 already in the balances is filed under the year with the
// new account rows and counts into its account's all-currency row.
TEST_F(LedgerBalanceTest, ARowOfYearZeroJoinsTheYearsAccountRows) {
    convert();
    run(QStringLiteral("INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FBeginBalanceFor, "
                       "FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, FBeginBalance, FDebit, "
                       "FCredit, FYtdDebit, FYtdCredit, FEndBalance) VALUES (0, 1, 999999, 0, 1, 5, 7, 3, 7, 3, 9, 5, "
                       "7, 3, 7, 3, 9)"));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 0);
    const QString year = targetValue(QStringLiteral("SELECT FCurrYear FROM AIS_GLPref"));
    EXPECT_EQ(target(QStringLiteral("SELECT FYear, FCurrencyID, FBeginBalance, FDebit, FCredit, FEndBalance FROM "
                                    "t_Balance WHERE FAccountID = 999999 ORDER BY FCurrencyID")),
              QStringList({year + QStringLiteral("\t0\t5\t7\t3\t9"), year + QStringLiteral("\t1\t5\t7\t3\t9")}));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Balance WHERE FYear = 0")), QStringLiteral("0"));
}

// Amounts of a currency keep its number of decimals, two at least (no
// scale or a smaller one reads as two); a currency the target does not
// know keeps them as they are.
TEST_F(LedgerBalanceTest, AmountsAreRoundedToTheirCurrencysDecimals) {
    convert();
    const QString second = targetValue(QStringLiteral("SELECT MIN(FCurrencyID) FROM T_Currency WHERE FCurrencyID > 1"));
    run(QStringLiteral("UPDATE T_Currency SET FScale = NULL WHERE FCurrencyID = 1\r\n"
                       "UPDATE T_Currency SET FScale = 3 WHERE FCurrencyID = %1")
            .arg(second));
    for (const QString &currency : {QStringLiteral("1"), second, QStringLiteral("99999")})
        run(QStringLiteral(
                "INSERT INTO t_Balance (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, "
                "FBeginBalanceFor, FDebitFor, FCreditFor, FYtdDebitFor, FYtdCreditFor, FEndBalanceFor, "
                "FBeginBalance, FDebit, FCredit, FYtdDebit, FYtdCredit, FEndBalance) VALUES (0, 1, 999999, 0, "
                "%1, 1.23456, 0, 0, 0, 0, -2.71828, 1.23456, 0, 0, 0, 0, -2.71828)")
                .arg(currency));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 0);
    EXPECT_EQ(target(QStringLiteral("SELECT FCurrencyID, FBeginBalanceFor, FEndBalanceFor, FBeginBalance, FEndBalance "
                                    "FROM t_Balance WHERE FAccountID = 999999 AND FCurrencyID <> 0 ORDER BY "
                                    "FCurrencyID")),
              QStringList({QStringLiteral("1\t1.23\t-2.72\t1.23\t-2.72"),
                           second + QStringLiteral("\t1.235\t-2.718\t1.235\t-2.718"),
                           QStringLiteral("99999\t1.2346\t-2.7183\t1.2346\t-2.7183")}));
}

TEST_F(LedgerBalanceTest, AnAccountUnderTwoItemClassesIsLeftOutListedAndResetsTheSet) {
    // 1122 gets a second class in its opening balances (period 1).
    run(QStringLiteral("INSERT INTO AIS_GLBal (FAcctID, FClsID, FObjID, FCyID, FPeriod, FBase, FBegBal, FDebit, "
                       "FCredit, FYtdDebit, FYtdCredit, FEndBal) VALUES ('1122', 2, '01', 'RMB', 1, 0, 100, 0, 0, 0, "
                       "0, 100)"));
    convert();
    const QString account = accountID(QStringLiteral("1122"));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 1);
    const QStringList log = pending();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(status(log.first()), QStringLiteral("警告"));
    EXPECT_TRUE(description(log.first()).startsWith(QStringLiteral("无法升级存在多核算项目期初余额的记录")));
    EXPECT_EQ(detailOf(QStringLiteral("科目余额")),
              QStringList({QStringLiteral("科目代码\t科目名称\t余额类型"), QStringLiteral("1122\t应收账款\t金额")}));
    EXPECT_EQ(target(QStringLiteral("SELECT FAccountID, FTableName FROM Tmp_Mult_Item")),
              QStringList({account + QStringLiteral("\tt_Balance")}));
    // Left out, and the set is uninitialised with its vouchers unposted.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Balance WHERE FAccountID = ") + account),
              QStringLiteral("0"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = "
                                         "'InitClosed'")),
              QStringLiteral("0"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Voucher WHERE FPosted <> 0")), QStringLiteral("0"));
    // Only the start period remains, and the parent of 1122 (none: it is a
    // first-level account) and the trial balance are not checked here; the
    // other accounts keep their opening position.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(DISTINCT FPeriod) FROM t_Balance")), QStringLiteral("1"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Balance WHERE FDebit <> 0 OR FCredit <> 0")),
              QStringLiteral("0"));
}

TEST_F(LedgerBalanceTest, BalancesOnlyFoldsTheYearIntoPeriodOneAndDropsTheVouchers) {
    setOption(1);
    convert(true);
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance, true), 0);
    const QString current = targetValue(QStringLiteral("SELECT FCurrPeriod FROM AIS_GLPref"));
    EXPECT_EQ(target(QStringLiteral("SELECT DISTINCT FPeriod FROM t_Balance ORDER BY FPeriod")),
              QStringList({QStringLiteral("1"), current}));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Voucher")), QStringLiteral("0"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_VoucherEntry")), QStringLiteral("0"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = "
                                         "'StartPeriod'")),
              current);
    // Period 1 carries the year's movement up to the current period and
    // ends where the current period ends... minus its own movement.
    EXPECT_EQ(accountsDifferingFromSource(current.toInt()), QStringLiteral("0"));
    EXPECT_EQ(
        targetValue(
            QStringLiteral(
                "SELECT COUNT(*) FROM t_Balance P1 INNER JOIN t_Balance PM ON PM.FAccountID = P1.FAccountID AND "
                "PM.FDetailID = P1.FDetailID AND PM.FCurrencyID = P1.FCurrencyID AND PM.FPeriod = %1 WHERE "
                "P1.FPeriod = 1 AND (P1.FDebit <> PM.FYtdDebit OR P1.FEndBalance <> P1.FBeginBalance + PM.FYtdDebit "
                "- PM.FYtdCredit)")
                .arg(current)),
        QStringLiteral("0"));
}

TEST_F(LedgerBalanceTest, AMissingAccountMappingTableFailsTheBatchWhole) {
    convert();
    run(QStringLiteral("DROP TABLE TempGLAcctMapping"));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 2);
    const QStringList log = pending();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(status(log.first()), QStringLiteral("错误"));
    EXPECT_TRUE(description(log.first()).startsWith(QStringLiteral("发生错误：")));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Balance")), QStringLiteral("0"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM sysobjects WHERE name = 'Tmp_Mult_Item'")),
              QStringLiteral("0"));
}

// Account 1002 in yuan and in dollars, each at the money limit in base
// currency: its row of all currencies cannot be held, and the failure
// names the account and period besides the server's overflow.
TEST_F(LedgerBalanceTest, AnAccountWhoseCurrenciesAddUpPastMoneyFailsNamingIt) {
    convert();
    run(QStringLiteral("UPDATE AIS_GLBal SET FEndBal = 922337203685477.58 WHERE FAcctID = '1002' AND FPeriod = 12 AND "
                       "((FCyID = 'RMB' AND FBase = 0) OR (FCyID = 'USD' AND FBase = 1))"));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::balance), 2);
    const QStringList log = pending();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(status(log.first()), QStringLiteral("错误"));
    EXPECT_TRUE(description(log.first())
                    .endsWith(QStringLiteral("将 expression 转换为数据类型 money 时出现算术溢出错误。\r\n"
                                             "合计超出金额范围（绝对值不能超过 922337203685477.5807）的科目余额："
                                             "科目 1002 第 12 期")))
        << description(log.first()).toStdString();
}

// Sources of other shapes than the sample's.
const QString kBalanceColumns = QStringLiteral(
    "FAcctID\tFClsID\tFObjID\tFCyID\tFPeriod\tFBase\tFBegBal\tFDebit\tFCredit\tFYtdDebit\tFYtdCredit\tFEndBal\n");

class LedgerBalanceShapeTest : public LedgerFixture {
protected:
    int convert() {
        EXPECT_LT(LedgerPhaseProbe::run(LedgerPhaseProbe::voucher), 2);
        pending().clear();
        newLogRows();
        return LedgerPhaseProbe::run(LedgerPhaseProbe::balance);
    }
    QString value(const QString &sql) { return targetValue(sql); }
    // Combinations the chart made without item rows (all items of a class),
    // holding the lowest numbers.
    void addChartCombinations() {
        run(QStringLiteral("SET IDENTITY_INSERT t_ItemDetail ON\r\n"
                           "INSERT INTO t_ItemDetail (FDetailID, FDetailCount, F1) VALUES (1, 1, -1)\r\n"
                           "INSERT INTO t_ItemDetail (FDetailID, FDetailCount, F2) VALUES (2, 1, -1)\r\n"
                           "INSERT INTO t_ItemDetail (FDetailID, FDetailCount, F3) VALUES (3, 1, -1)\r\n"
                           "SET IDENTITY_INSERT t_ItemDetail OFF"));
    }
    // Every combination names the item its item row names, and the chart's
    // combinations are left as they were.
    void expectEveryCombinationNamesItsItem() {
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM t_ItemDetailV V INNER JOIN t_ItemDetail D ON "
                                       "D.FDetailID = V.FDetailID WHERE V.FItemClassID IN (1, 2, 3) AND V.FItemID <> "
                                       "CASE V.FItemClassID WHEN 1 THEN D.F1 WHEN 2 THEN D.F2 ELSE D.F3 END")),
                  QStringLiteral("0"));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM t_ItemDetail WHERE FDetailID <= 3 AND FDetailCount = 1 "
                                       "AND F1 + F2 + F3 = -1")),
                  QStringLiteral("3"));
    }
    // Account-level rows of a parent in a currency that differ from the sums
    // of its children's rows.
    QString parentsDifferingFromChildren(int currency) {
        return targetValue(
            QStringLiteral(
                "SELECT COUNT(*) FROM t_Balance P WHERE P.FDetailID = 0 AND P.FCurrencyID = %1 AND EXISTS (SELECT 1 "
                "FROM T_Account C WHERE C.FParentID = P.FAccountID) AND (P.FYtdDebit <> (SELECT "
                "ISNULL(SUM(B.FYtdDebit), "
                "0) FROM t_Balance B INNER JOIN T_Account C ON C.FAccountID = B.FAccountID WHERE C.FParentID = "
                "P.FAccountID AND B.FPeriod = P.FPeriod AND B.FDetailID = 0 AND B.FCurrencyID = %1) OR "
                "P.FEndBalance <> (SELECT ISNULL(SUM(B.FEndBalance), 0) FROM t_Balance B INNER JOIN T_Account C ON "
                "C.FAccountID = B.FAccountID WHERE C.FParentID = P.FAccountID AND B.FPeriod = P.FPeriod AND "
                "B.FDetailID = 0 AND B.FCurrencyID = %1))")
                .arg(currency));
    }
};

TEST_F(LedgerBalanceShapeTest, NoQuantityMarksCountIntoNoQuantityBalance) {
    // A posted voucher of period 2 between two quantity accounts whose
    // entries carry the source's "no quantity" mark.
    createEdited({TableEdit::add(
        QStringLiteral("GLVch"),
        kVoucherColumns +
            QStringLiteral(
                "903\t2025-02-20\t2\t记\t903\t0\t14050101\t0\t\\N\t\\N\tRMB\t1\t100\t100\t0\t-1\t1\t1\t0\t0\n"
                "903\t2025-02-20\t2\t记\t903\t1\t14050102\t0\t\\N\t\\N\tRMB\t1\t100\t0\t100\t-1\t1\t1\t0\t0\n"))});
    EXPECT_LT(convert(), 2);
    // Every quantity account's figures of every period are the source's.
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT COUNT(*) FROM AIS_GLQtyBal S INNER JOIN AIS_GLAcct A ON A.FAcctID = S.FAcctID LEFT JOIN "
                  "t_QuantityBalance Q ON Q.FAccountID = A.FZ8InterID AND Q.FPeriod = S.FPeriod AND Q.FDetailID = 0 "
                  "AND Q.FCurrencyID = 0 WHERE S.FClsID = 0 AND (ISNULL(Q.FBeginQty, 0) <> S.FBegQty OR "
                  "ISNULL(Q.FDebitQty, 0) <> S.FDebit OR ISNULL(Q.FCreditQty, 0) <> S.FCredit OR ISNULL(Q.FEndQty, 0) "
                  "<> S.FEndQty)")),
              QStringLiteral("0"));
}

TEST_F(LedgerBalanceShapeTest, AnUnmappedAccountUnderTwoItemClassesIsNamedByItsCode) {
    createEdited({TableEdit::add(QStringLiteral("GLBal"),
                                 kBalanceColumns + QStringLiteral("1122\t2\t01\tRMB\t1\t0\t100\t0\t0\t0\t0\t100\n"))});
    run(QStringLiteral("UPDATE AIS_GLAcct SET FZ8InterID = NULL WHERE FAcctID = '1122'"));
    EXPECT_EQ(convert(), 1);
    EXPECT_EQ(detailOf(QStringLiteral("科目余额")),
              QStringList({QStringLiteral("科目代码\t科目名称\t余额类型"), QStringLiteral("1122\t应收账款\t金额")}));
    EXPECT_EQ(value(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = "
                                   "'InitClosed'")),
              QStringLiteral("0"));
}

TEST_F(LedgerBalanceShapeTest, ItemMovementsCountOnlyTheVouchersOfTheYear) {
    // A posted voucher of the next year (period 13, its period 1) with an
    // item and a quantity.
    createEdited({TableEdit::add(
        QStringLiteral("GLVch"),
        kVoucherColumns +
            QStringLiteral(
                "904\t2026-01-15\t13\t记\t904\t0\t1122\t1\t0101\t\\N\tRMB\t1\t1000\t1000\t0\t\\N\t1\t1\t0\t0\n"
                "904\t2026-01-15\t13\t记\t904\t1\t14050101\t0\t\\N\t\\N\tRMB\t1\t500\t500\t0\t5\t1\t1\t0\t0\n"
                "904\t2026-01-15\t13\t记\t904\t2\t1001\t0\t\\N\t\\N\tRMB\t1\t1500\t0\t1500\t\\N\t1\t1\t0\t0\n"))});
    EXPECT_EQ(convert(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM t_Balance WHERE FYear <> 2025")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM t_QuantityBalance WHERE FYear <> 2025")), QStringLiteral("0"));
    // The receivable's items still add up to its own row in period 1.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM t_Balance A WHERE A.FAccountID = %1 AND A.FPeriod = 1 AND "
                                   "A.FDetailID = 0 AND A.FCurrencyID = 0 AND A.FEndBalance <> (SELECT "
                                   "SUM(I.FEndBalance) FROM t_Balance I WHERE I.FAccountID = A.FAccountID AND "
                                   "I.FPeriod = 1 AND I.FDetailID > 0 AND I.FCurrencyID = 0)")
                        .arg(accountID(QStringLiteral("1122")))),
              QStringLiteral("0"));
}

TEST_F(LedgerBalanceShapeTest, ARateAdjustmentLineAddsNoForeignAmountToItsItem) {
    // Customer 0101 in dollars in period 2: USD 1,000.00 booked, a line of
    // RMB 71.00 with no dollar amount (counted at its rate: USD 10.00), and
    // the period's rate adjustment, RMB 11.92 of base amount only.
    createEdited(
        {TableEdit::add(
             QStringLiteral("GLVch"),
             kVoucherColumns +
                 QStringLiteral(
                     "905\t2025-02-20\t2\t记\t905\t0\t1122\t1\t0101\t\\N\tUSD\t7.1\t1000\t7100\t0\t\\N\t1\t1\t0\t0\n"
                     "905\t2025-02-20\t2\t记\t905\t1\t1122\t1\t0101\t\\N\tUSD\t7.1\t0\t71\t0\t\\N\t1\t1\t0\t0\n"
                     "905\t2025-02-20\t2\t记\t905\t2\t1001\t0\t\\N\t\\N\tRMB\t1\t7171\t0\t7171\t\\N\t1\t1\t0\t0\n"
                     "906\t2025-02-28\t2\t记\t906\t0\t1122\t1\t0101\t\\N\tUSD\t7.1119\t0\t11.92\t0\t\\N\t1\t1\t0\t0\n"
                     "906\t2025-02-28\t2\t记\t906\t1\t660303\t0\t\\N\t\\N\tRMB\t1\t11.92\t0\t11."
                     "92\t\\N\t1\t1\t0\t0\n")),
         TableEdit::add(QStringLiteral("GLRateAdjHist"),
                        QStringLiteral("FPeriod\tFGroup\tFAcctID\tFClsID\tFObjID\tFCyID\tFBalFor\tFBalBase\tFBalAdj\t"
                                       "FBegRate\tFEndRate\n2\t记\t1122\t1\t0101\tUSD\t1010\t7171\t7182.92\t7.1\t"
                                       "7.1119\n"))});
    EXPECT_LT(convert(), 2);
    EXPECT_EQ(target(QStringLiteral("SELECT FDebitFor, FEndBalanceFor, FDebit FROM t_Balance WHERE FAccountID = %1 AND "
                                    "FPeriod = 2 AND FDetailID > 0 AND FCurrencyID = (SELECT FZ8InterID FROM AIS_GLCy "
                                    "WHERE FCyID = 'USD')")
                         .arg(accountID(QStringLiteral("1122")))),
              QStringList({QStringLiteral("1010\t1010\t7182.92")}));
}

TEST_F(LedgerBalanceShapeTest, NewCombinationsTakeNumbersNoCombinationHolds) {
    createEdited({});
    addChartCombinations();
    // Without vouchers every opening item needs a new combination.
    run(QStringLiteral("DELETE FROM AIS_GLVch"));
    EXPECT_EQ(convert(), 0);
    ASSERT_NE(value(QStringLiteral("SELECT COUNT(*) FROM t_ItemDetailV")), QStringLiteral("0"));
    expectEveryCombinationNamesItsItem();
}

TEST_F(LedgerBalanceShapeTest, AQuantityOpeningAloneTakesANumberNoCombinationHolds) {
    createEdited({});
    addChartCombinations();
    // No voucher and no money opening under an item: a quantity opening
    // under a customer is the first to need a new combination.
    run(QStringLiteral("DELETE FROM AIS_GLVch\r\n"
                       "DELETE FROM AIS_GLBal WHERE FClsID > 0\r\n"
                       "INSERT INTO AIS_GLQtyBal (FAcctID, FClsID, FObjID, FPeriod, FBegQty, FDebit, FCredit, "
                       "FYtdDebit, FYtdCredit, FEndQty) VALUES ('1122', 1, '0101', 1, 10, 0, 0, 0, 0, 10)"));
    EXPECT_EQ(convert(), 0);
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM t_QuantityBalance Q INNER JOIN t_ItemDetailV V ON "
                                   "V.FDetailID = Q.FDetailID WHERE Q.FPeriod = 1 AND Q.FCurrencyID = 1 AND "
                                   "Q.FBeginQty = 10")),
              QStringLiteral("1"));
    expectEveryCombinationNamesItsItem();
}

TEST_F(LedgerBalanceShapeTest, AStartInPeriodFourFillsTheFirstThreePeriods) {
    createEdited({TableEdit::set(QStringLiteral("GLPref"), QStringLiteral("FStartPeriod\n4"))});
    // Expenses under one class only, so the set stays initialised.
    run(QStringLiteral("DELETE FROM AIS_GLBal WHERE FClsID = 3"));
    EXPECT_EQ(convert(), 0);
    EXPECT_EQ(target(QStringLiteral("SELECT DISTINCT FPeriod FROM t_Balance WHERE FPeriod < 5 ORDER BY FPeriod")),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    for (int q = 1; q <= 3; ++q) {
        // Period 1 carries the movement before the start; 2 and 3 none;
        // each ends where period 4 begins.
        EXPECT_EQ(
            value(QStringLiteral(
                      "SELECT COUNT(*) FROM t_Balance S LEFT JOIN t_Balance Q ON Q.FYear = S.FYear AND Q.FPeriod = %1 "
                      "AND Q.FAccountID = S.FAccountID AND Q.FDetailID = S.FDetailID AND Q.FCurrencyID = "
                      "S.FCurrencyID WHERE S.FPeriod = 4 AND (S.FBeginBalanceFor <> 0 OR S.FYtdDebit - S.FDebit <> 0 "
                      "OR S.FYtdCredit - S.FCredit <> 0) AND (Q.FPeriod IS NULL OR Q.FEndBalance <> S.FBeginBalance "
                      "OR Q.FYtdDebit <> S.FYtdDebit - S.FDebit OR Q.FYtdCredit <> S.FYtdCredit - S.FCredit OR "
                      "Q.FDebit <> CASE WHEN %1 = 1 THEN S.FYtdDebit - S.FDebit ELSE 0 END OR Q.FCredit <> CASE WHEN "
                      "%1 = 1 THEN S.FYtdCredit - S.FCredit ELSE 0 END OR Q.FBeginBalance <> CASE WHEN %1 = 1 THEN "
                      "S.FBeginBalance + (S.FYtdCredit - S.FCredit) - (S.FYtdDebit - S.FDebit) ELSE "
                      "S.FBeginBalance END)")
                      .arg(q)),
            QStringLiteral("0"))
            << "period " << q;
    }
    EXPECT_NE(value(QStringLiteral("SELECT COUNT(*) FROM t_Balance WHERE FPeriod = 1 AND FDebit <> 0")),
              QStringLiteral("0"));
    EXPECT_NE(value(QStringLiteral("SELECT COUNT(*) FROM t_QuantityBalance WHERE FPeriod = 1")), QStringLiteral("0"));
}

// Started in period 4, the expense accounts carry year-to-date amounts
// under departments and employees: the set is reset, they are listed, and
// their parent keeps only its other children, also when an account is kept
// in all currencies.
TEST_F(LedgerBalanceShapeTest, YearToDateAmountsUnderTwoClassesResetTheSetAndLeaveParentsWhole) {
    createEdited({TableEdit::set(QStringLiteral("GLPref"), QStringLiteral("FStartPeriod\n4"))});
    const QString allCurrencies = accountID(QStringLiteral("660202"));
    run(QStringLiteral("UPDATE T_Account SET FCurrencyID = 0 WHERE FAccountID = %1 "
                       "DELETE FROM T_Currency WHERE FCurrencyID = 0")
            .arg(allCurrencies));
    EXPECT_EQ(convert(), 1);
    const QStringList detail = detailOf(QStringLiteral("科目余额"));
    EXPECT_TRUE(detail.contains(QStringLiteral("660202\t办公费\t金额")))
        << detail.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = "
                                   "'StartPeriod'")),
              QStringLiteral("4"));
    EXPECT_EQ(target(QStringLiteral("SELECT DISTINCT FPeriod FROM t_Balance")), QStringList({QStringLiteral("4")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM t_Balance WHERE FAccountID = ") + allCurrencies),
              QStringLiteral("0"));
    ASSERT_NE(value(QStringLiteral("SELECT COUNT(*) FROM t_Balance WHERE FAccountID = %1 AND FYtdDebit <> 0")
                        .arg(accountID(QStringLiteral("6602")))),
              QStringLiteral("0"));
    EXPECT_EQ(parentsDifferingFromChildren(1), QStringLiteral("0"));
    EXPECT_EQ(parentsDifferingFromChildren(0), QStringLiteral("0"));
}

}  // namespace
