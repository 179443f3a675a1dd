// The general-ledger check on the standard sample: which checks run in each
// mode, what each finds, the lists it fills for the upgrade, and a failing
// query. The staging copies are edited where a case needs a finding.
#include "LedgerFixture.h"

namespace {

class LedgerChecksTest : public LedgerFixture {
protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        createFrom(QStringLiteral("standard"));
    }

    // Removes the current period's movement (period 12 in the sample).
    void clearCurrentPeriod() {
        run(QStringLiteral("UPDATE AIS_GLBal SET FDebit = 0, FCredit = 0 WHERE FPeriod = 12 "
                           "UPDATE AIS_GLQtyBal SET FDebit = NULL, FCredit = NULL WHERE FPeriod = 12 "
                           "DELETE FROM AIS_GLVch WHERE FPeriod = 12"));
    }

    // The rows of 付 1 of period 1 (posted, one debit and one credit line).
    const QString kFirstPayment = QStringLiteral("FPeriod = 1 AND FGroup = N'付' AND FNum = 1");
    // Runs the updates on those rows (%1 in them) and gives their serial number.
    QString editFirstPayment(const QString &updates) {
        run(updates.arg(kFirstPayment));
        return targetValue(QStringLiteral("SELECT MIN(FSerialNum) FROM AIS_GLVch WHERE ") + kFirstPayment);
    }

    QStringList projects() {
        QStringList names;
        for (const QString &row : pending()) names << row.section(QLatin1Char('\t'), 1, 1);
        return names;
    }
};

TEST_F(LedgerChecksTest, FullModeSkipsCurrentPeriodChecksAndWarnsAboutMissingGroups) {
    clsEboGL step;
    const int result = check(step);
    // Current-period amounts do not matter when everything is converted.
    EXPECT_TRUE(logOf(QStringLiteral("科目余额表")).isEmpty());
    EXPECT_TRUE(logOf(QStringLiteral("数量余额表")).isEmpty());
    // The sample has two vouchers without a group (one NULL, one '').
    const QStringList vouchers = logOf(QStringLiteral("凭证"));
    ASSERT_EQ(vouchers.size(), 1);
    EXPECT_EQ(status(vouchers.first()), QStringLiteral("警告"));
    EXPECT_EQ(description(vouchers.first()),
              QStringLiteral("存在凭证缺少凭证字，升级后这些凭证将使用系统默认的凭证字'记'。"));
    EXPECT_EQ(detailOf(QStringLiteral("凭证")),
              QStringList({QStringLiteral("序列号\t凭证号"), QStringLiteral("11\t1"), QStringLiteral("13\t1")}));
    // The sample's rate-adjustment history is account-level only ("*"):
    // nothing is missing, nothing skipped.
    EXPECT_TRUE(logOf(QStringLiteral("调汇记录表")).isEmpty());
    EXPECT_EQ(g_RateAdjustSkipList.Count(), 0);
    EXPECT_EQ(result, 1);
}

TEST_F(LedgerChecksTest, BalancesOnlyRefusesCurrentPeriodAmountsAndStops) {
    setOption(1);
    g_StdVoucherGroupID = 0;
    // One voucher entry of the current period on an account without a
    // balance movement of that period.
    run(QStringLiteral("UPDATE AIS_GLBal SET FDebit = 0, FCredit = 0 WHERE FPeriod = 12 "
                       "DELETE FROM AIS_GLVch WHERE FPeriod = 12 AND NOT (FSerialNum = 11 AND FEntryID = 1)"));
    clsEboGL step;
    EXPECT_EQ(check(step), 2);
    const QStringList rows = logOf(QStringLiteral("科目余额表"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(status(rows.first()), QStringLiteral("错误"));
    EXPECT_EQ(description(rows.first()), QStringLiteral("科目当期有发生额，不允许只升级余额。"));
    EXPECT_EQ(detailOf(QStringLiteral("科目余额表")),
              QStringList({QStringLiteral("科目代码\t科目名称"), QStringLiteral("1001\t库存现金")}));
    // No later check ran, and balances only never reloads the group.
    EXPECT_EQ(projects(), QStringList({QStringLiteral("科目余额表")}));
    EXPECT_EQ(g_StdVoucherGroupID, 0);
}

TEST_F(LedgerChecksTest, BalancesOnlyListsQuantityMovementAndNullAmountsPass) {
    setOption(1);
    clearCurrentPeriod();
    // NULL movement on both sides is no movement; a quantity movement is.
    run(QStringLiteral("UPDATE AIS_GLBal SET FDebit = NULL, FCredit = NULL WHERE FPeriod = 12 AND FAcctID = '1001' "
                       "UPDATE AIS_GLQtyBal SET FDebit = 3 WHERE FPeriod = 12 AND FAcctID = "
                       "(SELECT MIN(FAcctID) FROM AIS_GLQtyBal)"));
    const QString account = targetValue(QStringLiteral("SELECT MIN(FAcctID) FROM AIS_GLQtyBal"));
    clsEboGL step;
    EXPECT_EQ(check(step), 2);
    EXPECT_TRUE(logOf(QStringLiteral("科目余额表")).isEmpty());
    const QStringList rows = logOf(QStringLiteral("数量余额表"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(status(rows.first()), QStringLiteral("错误"));
    const QStringList detail = detailOf(QStringLiteral("数量余额表"));
    ASSERT_EQ(detail.size(), 2);
    EXPECT_EQ(detail.at(1).section(QLatin1Char('\t'), 0, 0), account);
}

TEST_F(LedgerChecksTest, BalancesOnlyWithoutCurrentAmountsRunsNoGroupChecks) {
    setOption(1);
    clearCurrentPeriod();
    run(QStringLiteral("UPDATE AIS_GLRecur SET FVchGroup = NULL"));
    clsEboGL step;
    EXPECT_EQ(check(step), 0);
    EXPECT_TRUE(pending().isEmpty());
}

TEST_F(LedgerChecksTest, TransactionHistoryOnAccountsWithoutBusinessUnitsIsListedOnce) {
    // 1122 keeps its class 1: not listed. 1123 loses it and is no customer
    // account: listed once for its two rows.
    run(QStringLiteral("UPDATE AIS_GLAcct SET FClsID = 0, FCustomer = 0 WHERE FAcctID = '1123' "
                       "INSERT INTO AIS_GLTrans (FAcctID, FClsID, FObjID, FCustID, FTransID, FDate, FCyID, FBal, FQty, "
                       "FDebit, FCredit, FDue) VALUES ('1123', 0, '*', '0201', 'YF-2', '2024-12-16', 'RMB', 5, 0, 0, "
                       "0, 1)"));
    clsEboGL step;
    EXPECT_EQ(check(step), 1);
    const QStringList rows = logOf(QStringLiteral("往来业务余额表"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(status(rows.first()), QStringLiteral("警告"));
    EXPECT_EQ(detailOf(QStringLiteral("往来业务余额表")),
              QStringList({QStringLiteral("科目代码\t科目名称"), QStringLiteral("1123\t预付账款")}));
    EXPECT_EQ(g_TransClearAccounts.Keys(), QStringList({QStringLiteral("1123")}));
    EXPECT_EQ(g_TransClearAccounts.Item(QStringLiteral("1123")).toInt(), 1);
    // A warning stops nothing: the later checks still ran.
    EXPECT_EQ(logOf(QStringLiteral("凭证")).size(), 1);
}

TEST_F(LedgerChecksTest, RateAdjustmentOfAVanishedItemIsSkippedButAccountLevelHistoryIsNot) {
    run(QStringLiteral(
        "INSERT INTO AIS_GLRateAdjHist (FPeriod, FGroup, FAcctID, FClsID, FObjID, FCyID, FBalFor, FBalBase, FBalAdj, "
        "FBegRate, FEndRate) VALUES (1, '记', '1122', 1, 'GONE''1', 'USD', 1, 7, 7, 7, 7) "
        "INSERT INTO AIS_GLRateAdjHist (FPeriod, FGroup, FAcctID, FClsID, FObjID, FCyID, FBalFor, FBalBase, FBalAdj, "
        "FBegRate, FEndRate) VALUES (1, '记', '1122', 77, 'X9', 'USD', 1, 7, 7, 7, 7) "
        "INSERT INTO AIS_GLRateAdjHist (FPeriod, FGroup, FAcctID, FClsID, FObjID, FCyID, FBalFor, FBalBase, FBalAdj, "
        "FBegRate, FEndRate) VALUES (1, '记', '1122', NULL, NULL, 'USD', 1, 7, 7, 7, 7)"));
    const QString className = targetValue(QStringLiteral("SELECT FClsName FROM AIS_GLCls WHERE FClsID = 1"));
    clsEboGL step;
    EXPECT_EQ(check(step), 1);
    const QStringList rows = logOf(QStringLiteral("调汇记录表"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(status(rows.first()), QStringLiteral("警告"));
    QStringList detail = detailOf(QStringLiteral("调汇记录表"));
    ASSERT_EQ(detail.size(), 3);
    EXPECT_EQ(detail.takeFirst(), QStringLiteral("核算项目类别代码\t核算项目类别名称\t核算项目代码"));
    detail.sort();
    EXPECT_EQ(detail, QStringList({QStringLiteral("1\t") + className + QStringLiteral("\tGONE'1"),
                                   QStringLiteral("77\t\tX9")}));
    QStringList keys = g_RateAdjustSkipList.Keys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({QStringLiteral("1 GONE'1"), QStringLiteral("77 X9")}));
}

TEST_F(LedgerChecksTest, TemplatesAndAutoTransfersWithoutGroupNameTheStandardGroup) {
    g_StdVoucherGroupID = 0;
    run(QStringLiteral("UPDATE AIS_GLVchTemplate SET FVchGroup = '  ' WHERE FID = 1003 "
                       "UPDATE AIS_GLRecur SET FVchGroup = NULL WHERE FRecurID = 2"));
    const QStringList standard =
        target(QStringLiteral("SELECT FGroupID, FName FROM t_VoucherGroup WHERE FStandard = 1"));
    ASSERT_EQ(standard.size(), 1);
    clsEboGL step;
    EXPECT_EQ(check(step), 1);
    EXPECT_EQ(QString::number(g_StdVoucherGroupID) + QLatin1Char('\t') + g_StdVoucherGroupName, standard.first());
    const QStringList templates = logOf(QStringLiteral("模式凭证"));
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(description(templates.first()),
              QStringLiteral("存在模式凭证缺少凭证字，升级后这些模式凭证将使用系统默认的凭证字'") +
                  g_StdVoucherGroupName + QStringLiteral("'。"));
    EXPECT_EQ(detailOf(QStringLiteral("模式凭证")),
              QStringList({QStringLiteral("类型\t名称"), QStringLiteral("费用报销\t报销差旅费")}));
    EXPECT_EQ(detailOf(QStringLiteral("自动转账凭证")),
              QStringList({QStringLiteral("名称"), QStringLiteral("结转未交增值税")}));
}

TEST_F(LedgerChecksTest, AnUnbalancedVoucherAndPostedLinesOnAParentAccountAreToldAndLeftAsTheyAre) {
    // 付 1 of period 1 (posted): its debit raised by 100, its credit line
    // moved onto 1002, which has children.
    const QString serial =
        editFirstPayment(QStringLiteral("UPDATE AIS_GLVch SET FDebit = 6100 WHERE %1 AND FEntryID = 0 "
                                        "UPDATE AIS_GLVch SET FAcctID = '1002' WHERE %1 AND FEntryID = 1"));
    clsEboGL step;
    EXPECT_EQ(check(step), 1);
    const QStringList vouchers = logOf(QStringLiteral("凭证"));
    ASSERT_EQ(vouchers.size(), 3);
    EXPECT_EQ(status(vouchers.at(1)), QStringLiteral("警告"));
    EXPECT_EQ(description(vouchers.at(1)),
              QStringLiteral("存在借贷不平衡的凭证，升级后这些凭证保持原样，请在VEQ专业版中检查并修改。"));
    EXPECT_EQ(status(vouchers.at(2)), QStringLiteral("警告"));
    const QStringList links =
        server.rows(QStringLiteral("AcctCtl"),
                    QStringLiteral("select FLink from AIS_UpgradeLog_Main where FProject = N'凭证' order by FID"));
    ASSERT_EQ(links.size(), 3);
    const auto tableOf = [&](const QString &link) {
        QStringList rows;
        for (const QString &row :
             server.rows(QStringLiteral("AcctCtl"), QStringLiteral("select * from [%1] order by FID").arg(link)))
            rows << row.section(QLatin1Char('\t'), 1);
        return rows;
    };
    EXPECT_EQ(tableOf(links.at(1)),
              QStringList({QStringLiteral("会计期间\t凭证字\t凭证号\t序列号\t借方合计\t贷方合计\t已过账"),
                           QStringLiteral("1\t付\t1\t%1\t6100\t6000\t是").arg(serial)}));
    EXPECT_EQ(tableOf(links.at(2)),
              QStringList({QStringLiteral("科目代码\t科目名称\t会计期间\t凭证字\t凭证号\t分录号\t借方金额\t贷方金额"),
                           QStringLiteral("1002\t银行存款\t1\t付\t1\t1\t0\t6000")}));
    // The source is left as it was.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT SUM(FDebit) - SUM(FCredit) FROM AIS_GLVch WHERE ") + kFirstPayment),
              QStringLiteral("100"));
}

TEST_F(LedgerChecksTest, AVoucherWhoseTotalsMoneyCannotHoldStopsTheUpgradeNamingIt) {
    // 付 1 of period 1: both lines at the money limit on either side, so
    // each total is twice what money holds.
    const QString serial = editFirstPayment(
        QStringLiteral("UPDATE AIS_GLVch SET FDebit = 922337203685477.58, FCredit = 922337203685477.58 WHERE %1"));
    clsEboGL step;
    EXPECT_EQ(check(step), 2);
    const QStringList vouchers = logOf(QStringLiteral("凭证"));
    ASSERT_EQ(vouchers.size(), 2);
    EXPECT_EQ(status(vouchers.at(1)), QStringLiteral("错误"));
    EXPECT_EQ(description(vouchers.at(1)),
              QStringLiteral("存在借方合计或贷方合计超出金额范围（绝对值不能超过 922337203685477.5807）的凭证，"
                             "这些凭证无法升级，请在源账套中检查并修改。"));
    EXPECT_EQ(detailOf(QStringLiteral("凭证")),
              QStringList({QStringLiteral("会计期间\t凭证字\t凭证号\t序列号\t借方合计\t贷方合计"),
                           QStringLiteral("1\t付\t1\t%1\t1844674407370955.2\t1844674407370955.2").arg(serial)}));
}

// Amounts the totals check lets pass but the upgrade cannot write or add
// up: each stops the upgrade before it starts, naming the voucher. The
// edits stay: the rate is checked before the quantities and unit prices,
// and they before the items' balances.
TEST_F(LedgerChecksTest, HostileAmountsStopTheUpgradeNamingTheirVoucher) {
    const struct {
        const char *name;
        const char *voucher;  // its rows
        const char *update;   // on those rows
        const char *description;
        const char *detail;  // its row's start
    } cases[] = {
        // 收 1 of period 12: the bank debit and the customer's credit at the
        // least money, which the customer's balance cannot take besides
        // its other amounts.
        {"least money on an item line", "FPeriod = 12 AND FGroup = N'收' AND FNum = 1",
         "UPDATE AIS_GLVch SET FDebit = CASE WHEN FDebit <> 0 THEN -922337203685477.5807 ELSE 0 END, FCredit = CASE "
         "WHEN FCredit <> 0 THEN -922337203685477.5807 ELSE 0 END, FFCyAmt = -922337203685477.5807 WHERE %1",
         "存在核算项目分录与该核算项目的期初余额及其他已过账分录累计可能超出金额范围（绝对值不能超过 "
         "922337203685477.5807）的凭证，这些凭证无法升级，请在源账套中检查并修改。",
         "12\t收\t1\t"},
        // Line 0 of the same voucher: a quantity, then (the quantity gone)
        // a unit price of hundreds of digits.
        {"a quantity of hundreds of digits", "FPeriod = 12 AND FGroup = N'收' AND FNum = 1 AND FEntryID = 0",
         "UPDATE AIS_GLVch SET FQty = 1e300 WHERE %1",
         "存在数量或单价超出范围（绝对值不能超过 922337203685477.5807）的凭证，这些凭证无法升级，"
         "请在源账套中检查并修改。",
         "12\t收\t1\t"},
        {"a unit price of hundreds of digits", "FPeriod = 12 AND FGroup = N'收' AND FNum = 1 AND FEntryID = 0",
         "UPDATE AIS_GLVch SET FQty = -1, FPrice = -1e300 WHERE %1",
         "存在数量或单价超出范围（绝对值不能超过 922337203685477.5807）的凭证，这些凭证无法升级，"
         "请在源账套中检查并修改。",
         "12\t收\t1\t"},
        {"a rate of hundreds of digits", "FPeriod = 1 AND FGroup = N'付' AND FNum = 1",
         "UPDATE AIS_GLVch SET FExchRate = 1e300 WHERE %1",
         "存在汇率超出范围（绝对值不能超过 922337203685477.5807）的凭证，这些凭证无法升级，请在源账套中检查并修改。",
         "1\t付\t1\t"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString voucher = QString::fromUtf8(c.voucher);
        run(QString::fromUtf8(c.update).arg(voucher));
        clsEboGL step;
        EXPECT_EQ(check(step), 2);
        const QStringList vouchers = logOf(QStringLiteral("凭证"));
        ASSERT_FALSE(vouchers.isEmpty());
        EXPECT_EQ(status(vouchers.last()), QStringLiteral("错误"));
        EXPECT_EQ(description(vouchers.last()), QString::fromUtf8(c.description));
        const QStringList detail = detailOf(QStringLiteral("凭证"));
        ASSERT_EQ(detail.size(), 2) << detail.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(detail.at(1).startsWith(QString::fromUtf8(c.detail))) << detail.at(1).toStdString();
        pending().clear();
    }
}

// Three lines on one item, each at half of money's range (rounded up to
// the ten-thousandth): together past the range, yet none leaves the others
// no room; each is named for being half the range by itself.
TEST_F(LedgerChecksTest, ItemLinesOfHalfTheRangeStopTheUpgradeNamingEachVoucher) {
    const QString half = QStringLiteral("461168601842738.7904");
    const QString item = QStringLiteral("FAcctID = '1221' AND FClsID = 3 AND FObjID = '006'");
    run(QStringLiteral("UPDATE AIS_GLVch SET FDebit = CASE WHEN FDebit <> 0 THEN %1 ELSE 0 END, FCredit = CASE WHEN "
                       "FCredit <> 0 THEN %1 ELSE 0 END, FFCyAmt = %1 WHERE %2 AND FPosted <> 0 AND "
                       "(FPeriod = 1 AND FGroup = N'付' AND FNum = 5 OR FPeriod = 4 AND FGroup = N'记' AND FNum = 1 "
                       "OR FPeriod = 7 AND FGroup = N'付' AND FNum = 7)")
            .arg(half, item));
    ASSERT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_GLVch WHERE FFCyAmt = ") + half +
                          QStringLiteral(" AND ") + item),
              QStringLiteral("3"));
    clsEboGL step;
    EXPECT_EQ(check(step), 2);
    const QStringList vouchers = logOf(QStringLiteral("凭证"));
    ASSERT_FALSE(vouchers.isEmpty());
    EXPECT_EQ(status(vouchers.last()), QStringLiteral("错误"));
    EXPECT_TRUE(description(vouchers.last()).startsWith(QStringLiteral("存在核算项目分录与该核算项目的期初余额")));
    QStringList named;
    for (const QString &row : detailOf(QStringLiteral("凭证")).mid(1)) named << row.section(QLatin1Char('\t'), 0, 2);
    EXPECT_EQ(named, QStringList({QStringLiteral("1\t付\t5"), QStringLiteral("4\t记\t1"), QStringLiteral("7\t付\t7")}));
}

TEST_F(LedgerChecksTest, AFailingQueryIsLoggedWithItsTextAndStopsTheChecks) {
    run(QStringLiteral("DROP TABLE AIS_GLRecur"));
    clsEboGL step;
    EXPECT_EQ(check(step), 2);
    const QStringList rows = logOf(QStringLiteral("自动转账凭证"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(status(rows.first()), QStringLiteral("错误"));
    EXPECT_TRUE(description(rows.first()).startsWith(QStringLiteral("发生错误：")))
        << description(rows.first()).toStdString();
    EXPECT_TRUE(description(rows.first()).contains(QStringLiteral("AIS_GLRecur")));
    // The voucher check comes after it and did not run.
    EXPECT_TRUE(logOf(QStringLiteral("凭证")).isEmpty());
}

}  // namespace
