// Third to fifth cashier phases: the bank account numbers asked of the
// operator, and the journal and statement opening balances.
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwDictionary.h"
#include "platform/ado/Connection.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/payroll_cashier/CashierBankAccountAsker.h"
#include "upgrade/payroll_cashier/CashierSql.h"
#include "upgrade/payroll_cashier/clsCn.h"

namespace {

// Only the non-cash cashier accounts take a bank account number.
const QString kBankAccounts = QStringLiteral("select FKMID,FKMdm,FKMmc,FBBID,FBB from cn_Account  where Fiscash=0");

ado::Recordset bankAccounts(ado::Connection &own) {
    ado::Recordset rs;
    // Opened on the caller's connection, whose client-side cursor gives the RecordCount tested
    // below.
    rs.Open(kBankAccounts, own);
    return rs;
}

// The opening balance of every cashier account from a balance table's row
// of its code (without points) and currency at the table's lowest period.
QString openingBalance(const QString &table, const QString &assignments) {
    // Balance rows match by code with the points removed and by the currency's number; for
    // example, account 1002.01 matches FAcctID 100201. Only rows of the table's lowest period
    // count, so one table-wide minimum serves every account. An account with no matching row keeps
    // its value.
    return SqlText(SqlBatch(R"sql(UPDATE a SET {assignments}
FROM cn_Account a INNER JOIN t_Currency c ON c.FCurrencyID = a.FBbID
INNER JOIN {table} b ON b.FAcctID = replace(a.FKmdm,'.','') AND b.FCyID = c.FNumber
WHERE b.FPeriod = (select min(FPeriod) from {table})
)sql"))
        .raw("assignments", assignments)
        .raw("table", table)
        .str();
}

// The opening balances of a balance table's lowest period whose account
// code and currency name no cashier account (the account is no longer a
// cash or bank account, or its currency was not converted).
QString balancesWithoutCashierAccount(const QString &table) {
    // Only non-zero opening balances are listed, ordered by account and currency, so zero balances
    // left out raise no warning.
    return SqlText(SqlBatch(R"sql(SELECT b.FAcctID, b.FCyID, b.FBegBal FROM {table} b
WHERE b.FPeriod = (select min(FPeriod) from {table}) AND ISNULL(b.FBegBal, 0) <> 0
AND NOT EXISTS (SELECT 1 FROM cn_Account a INNER JOIN t_Currency c ON c.FCurrencyID = a.FBbID WHERE b.FAcctID = replace(a.FKmdm,'.','') AND b.FCyID = c.FNumber)
ORDER BY b.FAcctID, b.FCyID
)sql"))
        .raw("table", table)
        .str();
}

}  // namespace

void clsCn::ReportBalancesLeftOut(StepKit &kit, const QString &table, const QString &what) {
    // Raises a warning only; the result of ReportRows is ignored, so the phase still succeeds.
    ReportRows(kit, balancesWithoutCashierAccount(table), what + QStringLiteral("未升级"),
               {{QStringLiteral("科目")}, {QStringLiteral("币别")}, {QStringLiteral("期初余额"), ReportColumn::Amount}},
               NoCashierAccountFinding(what));
}

int clsCn::UpgradeCnBankAccounts(StepKit &kit) {
    ado::Connection own;
    own.CursorLocation = ado::adUseClient;
    // A connection of its own, separate from the kit's, serves both the asker's recordset and the
    // number updates.
    own.Open(kit.connectString());
    PnwList answer;
    {
        ado::Recordset rs = bankAccounts(own);
        // The asker is called only when there is at least one bank account; with none, the answer
        // stays empty and the log reports 0.
        if (rs.RecordCount() >= 1) {
            CashierBankAccountAnswer asked = CashierBankAccountAskerHook()(rs);
            // Closing without answering fails the step under its own log project, with status 2.
            if (!asked.ResultOK) {
                WriteUpgradeLog(QStringLiteral("银行账户设置"),
                                QStringLiteral("必须为每个银行都指定对应的账户，您选择了关闭操作导致升级失败！"),
                                QString(), 2);
                return 2;
            }
            answer = asked.returndata;
        }
    }
    int count = 0;
    // Read again, so the updates walk a fresh recordset rather than the one handed to the asker.
    ado::Recordset rs = bankAccounts(own);
    if (rs.RecordCount() > 0) {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            const QVariant accountId = rs.value(QStringLiteral("FKMID"));
            const QString currency = rs.value(QStringLiteral("FBB")).toString().trimmed();
            // Answer records are numbered from 1, and each is matched on account id and currency,
            // both trimmed.
            for (int i = 1; i <= answer.Count(); ++i) {
                const PnwDictionary record = answer.DictionaryItem(i);
                if (record.Item(QStringLiteral("FKMID")).toString().trimmed() != accountId.toString().trimmed() ||
                    record.Item(QStringLiteral("FBB")).toString().trimmed() != currency)
                    continue;
                // The number and the currency name are stored as typed,
                // whatever quotes they hold.
                own.Execute(
                    SqlText("update cn_Account set FYHZH = {number} where FKMID = {account} and FBB = "
                            "{currency}")
                        .arg(QStringLiteral("number"), record.Item(QStringLiteral("FYHZH")).toString())
                        .arg(QStringLiteral("account"), accountId.toInt())
                        .arg(QStringLiteral("currency"), record.Item(QStringLiteral("FBB")).toString().trimmed())
                        .str());
                // Counts updates, so an answer holding the same account and currency twice is
                // counted twice.
                ++count;
            }
        }
    }
    rs.Close();
    own.Close();
    // Logged at status 0 even when the count is 0.
    WriteUpgradeLog(QStringLiteral("出纳管理银行账号升级"),
                    QStringLiteral("升级银行账号成功数目：") + QString::number(count), QString(), 0);
    return 0;
}

int clsCn::UpgradeCnJournalBalance(StepKit &kit) {
    const QString sql = openingBalance(QStringLiteral("AIS_TRBankJnlBal"),
                                       QStringLiteral("a.FYe = b.FBegBal, a.FYeB = ") +
                                           JournalBaseOpening(QStringLiteral("b"), QStringLiteral("c")));
    // Only the balance update can fail the phase; the two reports after it only warn.
    if (!Run(kit, sql, QStringLiteral("升级【出纳管理升级日记账（包含现金和银行）】的时候出错："))) return 2;
    // The date column is NULL here, so its cell stays empty. This lists accounts whose dividing
    // currency has a zero or missing rate, since their base opening could not be worked out.
    ReportUnconvertible(
        kit,
        QStringLiteral("SELECT a.FID, NULL, a.FKmdm, c.FName FROM cn_Account a INNER JOIN t_Currency c ON "
                       "c.FCurrencyID = a.FBbID WHERE c.FOperator = '/' AND ISNULL(c.FExchangeRate, 0) "
                       "= 0 ORDER BY a.FID"),
        QStringLiteral("出纳科目"));
    ReportBalancesLeftOut(kit, QStringLiteral("AIS_TRBankJnlBal"), QStringLiteral("日记账期初余额"));
    return 0;
}

int clsCn::UpgradeCnStatementBalance(StepKit &kit) {
    // Statement balances start at their own table's lowest period.
    const QString sql = openingBalance(QStringLiteral("AIS_TRBankChkBal"), QStringLiteral("a.FYhdzdYe = b.FBegBal"));
    // Statement balances carry no base amounts, so only FYhdzdYe is set and nothing is checked for
    // rates.
    if (!Run(kit, sql, QStringLiteral("升级【出纳管理升级对账单（包含银行）】的时候出错："))) return 2;
    ReportBalancesLeftOut(kit, QStringLiteral("AIS_TRBankChkBal"), QStringLiteral("银行对账单期初余额"));
    return 0;
}
