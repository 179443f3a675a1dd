// First cashier phase: the cashier options, the cash and bank flags of the
// chart of accounts, the cashier accounts and the empty year-opening rows.
#include "foundation/Progress.h"
#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "platform/ado/Connection.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/payroll_cashier/CashierBankAccounts.h"
#include "upgrade/payroll_cashier/CashierSql.h"
#include "upgrade/payroll_cashier/clsCn.h"

namespace {

// Marks the accounts under the account the preferences name in
// preference (FCashAc, FBankAc) with flag.
QString accountFlag(const QString &flag, const QString &preference) {
    // Only sets the flag to 1: accounts flagged before and not under the preference account keep
    // their flag, since nothing here clears it.
    return SqlText("UPDATE t1 SET t1.{flag} = 1 FROM t_Account t1 WHERE {under}")
        .raw("flag", flag)
        .raw("under", UnderPreferenceAccount(preference, QStringLiteral("t1.FNumber")))
        .str();
}

// Lets a cancel click in; true when the run was cancelled.
bool cancelled() {
    // Events run before the flag is read, so a cancel clicked while the previous statement ran can
    // set g_CancelRequested in time to be seen.
    LetEventsRun();
    return g_CancelRequested;
}

// One cashier account per detail cash or bank account and currency. An account with its own
// currency gets that currency only. An account with FCurrencyID 0 gets one row for each currency
// whose ID is nonzero, so with three such currencies it gets three rows. NOT EXISTS skips account
// and currency pairs already present.
const QString kInsertAccounts = SqlBatch(
    R"sql(INSERT INTO cn_Account (FKmID, FKmdm, FKmmc, FBbID, FBb, FYhmc, FYhzh, FYhdzdYe, FJfje, FDfje, FYe, FJfjeB, FDfjeB, FYeB, FYhrjzTzhYe, FYhdzdTzhYe, FYeIsBalance, FQy, FIsCash, FForbid, FIsCombineKm)
SELECT a.FAccountID, a.FNumber, a.FName, c.FCurrencyID, c.FName, a.FName, a.FName, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, ISNULL(a.FIsCash, 0), 0, 0
FROM t_Account a, t_Currency c
WHERE a.FDetail = 1 AND (a.FIsCash = 1 OR a.FIsBank = 1)
AND ((a.FCurrencyID <> 0 AND a.FCurrencyID = c.FCurrencyID) OR (a.FCurrencyID = 0 AND c.FCurrencyID <> 0))
AND NOT EXISTS (SELECT 1 FROM cn_Account x WHERE x.FKmID = a.FAccountID AND x.FBbID = c.FCurrencyID)
ORDER BY a.FNumber, c.FCurrencyID
)sql");

// Year-opening rows of the cashier accounts whose balances stand in the
// balance table's last period.
QString openingRows(const QString &table, const QString &type) {
    // Zero-valued rows of year @Year, which the caller must declare before this text. An account's
    // ledger account comes through AIS_GLAcct.FZ8InterID and its currency number through
    // t_Currency by name. The GROUP BY gives one row per account, currency and period, so a staged
    // account yields one opening row. An empty table inserts nothing.
    return SqlText(
               SqlBatch(R"sql(INSERT INTO Cn_Lcye (FType, FKmID, FYear, FYe, FYeB, FDebit, FDebitB, FCredit, FCreditB)
SELECT {FType}, c.FID, @Year, 0, 0, 0, 0, 0, 0
FROM cn_Account c
INNER JOIN t_Currency cy ON cy.FName = c.FBb
INNER JOIN AIS_GLAcct d ON d.FZ8InterID = c.FKmID
INNER JOIN (SELECT FPeriod, FAcctID, FCyID FROM {table} GROUP BY FPeriod, FAcctID, FCyID) b ON b.FAcctID = d.FAcctID AND b.FCyID = cy.FNumber
INNER JOIN t_Currency e ON e.FNumber = b.FCyID
WHERE b.FPeriod = (SELECT ISNULL(MAX(FPeriod), 0) FROM {table})
)sql"))
        .raw("FType", type)
        .raw("table", table)
        .str();
}

}  // namespace

// Returns 0 when every step ran, and 2 at the first failed statement or an observed cancel.
int clsCn::UpgradeCnProfile(StepKit &kit) {
    struct KeyStep {
        QString sql;
        const char *message;
    };
    // For CN_START_PERIOD, the first expression gives FStartPeriod when the current year is the
    // start year and 1 otherwise. With start period 4 and a later current year, it gives 1.
    const KeyStep keys[] = {
        {CnProfileKey(QStringLiteral("CN_INIT_DONE"), QStringLiteral("'1'"), QStringLiteral("'1'")),
         "错误代码1: 升级【出纳管理系统结束初始化】的时候出错："},
        {CnProfileKey(QStringLiteral("CN_CURRENT_PERIOD"), QStringLiteral("t2.FCurrPeriod"),
                      QStringLiteral("t2.FCurrPeriod")),
         "错误代码2: 升级【出纳管理系统出纳参数当前会计期间】的时候出错："},
        {CnProfileKey(QStringLiteral("CN_CURRENT_YEAR"), QStringLiteral("t2.FCurrYear"),
                      QStringLiteral("t2.FCurrYear")),
         "错误代码3: 升级【出纳管理系统出纳参数当前会计年度】的时候出错："},
        {CnProfileKey(QStringLiteral("CN_START_PERIOD"),
                      QStringLiteral("case WHEN FCurrYear=FStartYear THEN FStartPeriod ELSE 1 END"),
                      QStringLiteral("t2.FStartPeriod")),
         "错误代码4: 升级【出纳管理系统出纳参数启用会计期间】的时候出错："},
        {CnProfileKey(QStringLiteral("CN_START_YEAR"), QStringLiteral("t2.FCurrYear"), QStringLiteral("t2.FStartYear")),
         "错误代码5: 升级【出纳管理系统出纳参数启用会计年度】的时候出错："},
    };
    // Cancellation is checked after each key. The later steps check it only once, after the
    // opening rows.
    for (const KeyStep &key : keys) {
        if (!Run(kit, key.sql, QString::fromUtf8(key.message))) return 2;
        if (cancelled()) return 2;
    }
    // Codes 8 to 11 share one message and differ only in the number put in for %1.
    const QString clearing = QStringLiteral("错误代码%1: 升级【出纳管理- - - 】的时候出错：");
    // The flags must be set before kInsertAccounts, which selects on FIsCash and FIsBank.
    // cn_Account is emptied just before, so each run starts from no cashier accounts. FQy takes
    // FBankCheck from AIS_GLPref.
    const QList<QPair<QString, QString>> steps = {
        {accountFlag(QStringLiteral("FIsCash"), QStringLiteral("FCashAc")),
         QStringLiteral("错误代码6: 升级【出纳管理现金科目】的时候出错：")},
        {accountFlag(QStringLiteral("FIsBank"), QStringLiteral("FBankAc")),
         QStringLiteral("错误代码7: 升级【出纳管理银行科目】的时候出错：")},
        {QStringLiteral("DELETE FROM Cn_Lcye"), clearing.arg(8)},
        {QStringLiteral("DELETE FROM CN_XJRJZ"), clearing.arg(9)},
        {QStringLiteral("DELETE FROM CN_YHRJZ"), clearing.arg(10)},
        {QStringLiteral("DELETE FROM CN_YHDZD"), clearing.arg(11)},
        {QStringLiteral("DELETE FROM cn_Account"),
         QStringLiteral("错误代码12: 升级【出纳管理引入现金银行科目】的时候出错：")},
        {kInsertAccounts, QStringLiteral("错误代码13: 升级【出纳管理更新出纳科目】的时候出错：")},
        {QStringLiteral("UPDATE t1 SET t1.FQy = t2.FBankCheck FROM cn_Account t1, AIS_GLPref t2"),
         QStringLiteral("错误代码14: 升级【出纳管理根据VEQ中是否启用出纳业务来设置科目是否启用】的时候出错：")},
    };
    for (const auto &[sql, message] : steps)
        if (!Run(kit, sql, message)) return 2;

    ado::Connection own;
    own.CursorLocation = ado::adUseClient;
    own.Open(kit.connectString());
    own.Execute(QStringLiteral("DELETE FROM Cn_Lcye"));
    own.Close();

    // kSourceYear comes first so both inserts see @Year. Journal balances give type 1 for cash
    // accounts and 2 for bank accounts; statement balances give type 3.
    const QString opening =
        kSourceYear +
        openingRows(QStringLiteral("AIS_TRBankJnlBal"), QStringLiteral("CASE WHEN c.FIsCash = 1 THEN 1 ELSE 2 END")) +
        openingRows(QStringLiteral("AIS_TRBankChkBal"), QStringLiteral("3"));
    if (!Run(kit, opening, QStringLiteral("错误代码16: 升级【出纳管理银行对账单】的时候出错："))) return 2;
    if (cancelled()) return 2;
    return 0;
}
