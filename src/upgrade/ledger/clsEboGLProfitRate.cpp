// Profit-and-loss actuals and the period-end exchange-rate adjustment
// history.
#include <QVariant>

#include "foundation/Progress.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwError.h"
#include "platform/ado/Recordset.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/UpgradeGlobals.h"
#include "upgrade/ledger/LedgerLookups.h"
#include "upgrade/ledger/LedgerSql.h"
#include "upgrade/ledger/clsEboGL.h"

namespace {

// Converts two source general-ledger histories into target tables for the source's current year.
// UpgradeProfitAndLoss reads profit-and-loss actuals and pairs each row with its base-currency
// partner. It resolves item combinations through ledger::Lookups and writes T_ProfitAndLoss in
// accumulated batches, collecting rows that reach no account into a warning table.
// UpgradeExRateAdjustment first makes sure the source history has an identity column and keeps the
// highest-numbered record per key. It writes each kept record into T_RateAdjust, adding a
// T_CurrencyRate row when none exists yet for that currency, year and period. Both return 0 on
// success or 2 after logging an error, and only the profit-and-loss step returns 1, for warnings.
const QString kReadFailure = QStringLiteral("获取源账套数据错误。");

}  // namespace

// Returns 0 when every row was written with an account, 1 when some rows went in on account 0, and
// 2 after logging the first lookup or SQL failure. The 1 case is logged as a warning that carries
// the detail table. A failed source read or a missing profile row throws instead, and nothing here
// undoes batches already executed before a failure.
int clsEboGL::UpgradeProfitAndLoss(StepKit &kit) {
    const QString project = QStringLiteral("损益类科目实际发生额");
    auto closed = kit.query(QStringLiteral(
        "SELECT ISNULL(FValue, 0) AS FValue FROM t_SystemProfile WHERE FCategory = 'GL' AND FKey = 'InitClosed'"));
    // A failed read throws, and so does a profile with no InitClosed row at all, with code 3021,
    // before anything is written.
    if (!closed) throw PnwError(-1, QString(), kReadFailure);
    if (closed->Eof()) throw PnwError(3021, QString(), QStringLiteral("没有当前记录。"));
    // Counts rows appended to the batch and drives the flush test. It is logged only on success,
    // when it equals the number of rows read.
    int count = 0;
    // Doubles as the failure flag: any non-empty text after the loop logs level 2 and returns 2.
    QString errorText;
    // Rows written on no account (0): their account left the chart or was
    // not converted. Told with the result.
    DetailTable noAccount(QStringLiteral("没有对应科目的损益类科目实际发生额"),
                          {QStringLiteral("会计期间"), QStringLiteral("科目代码"), QStringLiteral("核算项目"),
                           QStringLiteral("币别"), QStringLiteral("本期实际发生额"),
                           QStringLiteral("本年累计实际发生额"), QStringLiteral("原因")});
    // An account set that is not initialised takes no actuals.
    if (closed->value(QStringLiteral("FValue")).toString().toInt() != 0) {
        // The base-currency partner is joined on the same keys, NULLs
        // included.
        auto rs = kit.query(SqlBatch(
            R"sql(SELECT T1.FPeriod, T1.FAcctID, ISNULL(T1.FClsID, 0) AS FClsID, ISNULL(T1.FObjID, '') AS FObjID, T1.FCyID,
 ISNULL(T1.FAmt, 0.00) AS FAmt, ISNULL(T1.FYtd, 0.00) AS FYtd,
 CASE WHEN T2.FAcctID IS NULL THEN ISNULL(T1.FAmt, 0.00) ELSE ISNULL(T2.FAmt, 0.00) END AS FAmt_Base,
 CASE WHEN T2.FAcctID IS NULL THEN ISNULL(T1.FYtd, 0.00) ELSE ISNULL(T2.FYtd, 0.00) END AS FYtd_Base,
 ISNULL(T3.FZ8InterID, 0) AS FCurrencyID, ISNULL(T4.FZ8InterID, 0) AS FAccountID,
 CASE WHEN T4.FAcctID IS NULL THEN N'科目在科目表中不存在' ELSE N'科目没有升级' END AS FNoAccount
 FROM AIS_GLPnl T1
 LEFT JOIN AIS_GLPnl T2 ON T2.FBase = 1 AND T2.FPeriod = T1.FPeriod AND T2.FAcctID = T1.FAcctID AND ISNULL(T2.FClsID, 0) = ISNULL(T1.FClsID, 0) AND ISNULL(T2.FObjID, '') = ISNULL(T1.FObjID, '') AND T2.FCyID = T1.FCyID
 LEFT JOIN AIS_GLCy T3 ON T3.FCyID = T1.FCyID
 LEFT JOIN AIS_GLAcct T4 ON T4.FAcctID = T1.FAcctID
 WHERE T1.FBase = 0
 ORDER BY T1.FPeriod, T1.FAcctID, T1.FClsID, T1.FObjID, T1.FCyID)sql"));
        // FAmt_Base and FYtd_Base fall back to the foreign amounts when there is no FBase = 1
        // partner. For example, a row with FAmt 100 and a partner with FAmt 680 writes FAmountFor
        // 100 and FAmount 680, while without a partner both are 100.
        if (!rs) throw PnwError(-1, QString(), kReadFailure);
        // Every row gets this one year, because the source rows carry only a period.
        const int year = ledger::sourceCurrentYear(kit);
        // Used only to show progress and to spot the last record, so that the batch's tail is
        // flushed.
        const int total = rs->RecordCount();
        ledger::Lookups lookups(kit);
        QString batch;
        int row = 0;
        // row and count rise together on each pass, because both breaks leave the loop before
        // either is incremented.
        for (; !rs->Eof(); rs->MoveNext(), ++row) {
            const int itemClass = record::integer(*rs, "FClsID");
            const QString item = record::text(*rs, "FObjID");
            int detailID = 0;
            // Only rows with both an item class and an item number get a combination, and all
            // others keep FDetailID 0. A result of -1 stops the whole step with the lookup's
            // message, and the unflushed batch is never executed.
            if (itemClass > 0 && !item.isEmpty()) {
                QString message;
                detailID = lookups.singleItemDetail(itemClass, item, record::text(*rs, "FAcctID"), message);
                if (detailID == -1) {
                    errorText = QStringLiteral("原因：") + message;
                    break;
                }
            }
            batch +=
                SqlText(
                    SqlBatch(
                        R"sql(INSERT INTO T_ProfitAndLoss (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FAmountFor, FYtdAmountFor, FAmount, FYtdAmount) VALUES({FYear}, {FPeriod}, {FAccountID}, {FDetailID}, {FCurrencyID},
{FAmountFor}, {FYtdAmountFor}, {FAmount}, {FYtdAmount})
)sql"))
                    .arg("FYear", year)
                    .arg("FPeriod", record::integer(*rs, "FPeriod"))
                    .arg("FAccountID", record::integer(*rs, "FAccountID"))
                    .arg("FDetailID", detailID)
                    .arg("FCurrencyID", record::integer(*rs, "FCurrencyID"))
                    .raw("FAmountFor", ledger::num(rs->value(QStringLiteral("FAmt"))))
                    .raw("FYtdAmountFor", ledger::num(rs->value(QStringLiteral("FYtd"))))
                    .raw("FAmount", ledger::num(rs->value(QStringLiteral("FAmt_Base"))))
                    .raw("FYtdAmount", ledger::num(rs->value(QStringLiteral("FYtd_Base"))))
                    .str();
            // FAccountID is 0 when the account is missing from the source chart or has no mapped
            // target ID. Such rows are still inserted, and FNoAccount says which of the two cases
            // applied.
            if (record::integer(*rs, "FAccountID") == 0)
                noAccount.add({QString::number(record::integer(*rs, "FPeriod")), record::text(*rs, "FAcctID"),
                               itemClass > 0 ? QString::number(itemClass) + QLatin1Char(' ') + item : QString(),
                               record::text(*rs, "FCyID"), ledger::num(rs->value(QStringLiteral("FAmt"))),
                               ledger::num(rs->value(QStringLiteral("FYtd"))), record::text(*rs, "FNoAccount")});
            // The first row alone, then ten rows a batch.
            if (count % 10 == 0 || row == total - 1) {
                // The caption shows count before this row is counted, so the first flush reads 0 /
                // total.
                kit.caption(QStringLiteral("升级损益类科目实际发生额 - 记录数：") + QString::number(count) +
                            QStringLiteral(" / ") + QString::number(total));
                QString error;
                // A failed batch stops the loop, and the failing SQL is kept in the logged text.
                if (!kit.execute(batch, error)) {
                    errorText = QStringLiteral("用于插入损益类科目实际发生额表的SQL语句错误：") + error +
                                QStringLiteral("\r\n") + batch + QStringLiteral("\r\n");
                    break;
                }
                // Cleared only after success, so a failed batch's SQL is still available for the
                // message above.
                batch.clear();
            }
            ++count;
            LetEventsRun();
        }
    }
    if (!errorText.isEmpty()) {
        WriteUpgradeLog(project, QStringLiteral("错误：") + errorText, QString(), 2);
        return 2;
    }
    // The warning is logged before the count line, with the collected rows packed as its detail.
    if (!noAccount.isEmpty())
        WriteUpgradeLog(project,
                        QStringLiteral("科目不存在或没有升级的损益类科目实际发生额记录数：") +
                            QString::number(noAccount.count()) + QStringLiteral("，这些记录升级后没有对应的科目。"),
                        QStringLiteral("没有对应科目的损益类科目实际发生额"), 1, noAccount.packed());
    WriteUpgradeLog(project, QStringLiteral("损益类科目实际发生额记录数目：") + QString::number(count), QString(), 0);
    // 1 whenever any row went in without an account, otherwise 0.
    return noAccount.isEmpty() ? 0 : 1;
}

// Returns 2 after logging the first lookup or insert failure, and 0 otherwise. It throws when the
// identity column cannot be added or the source cannot be read. Each record is executed on its own
// rather than in batches.
int clsEboGL::UpgradeExRateAdjustment(StepKit &kit) {
    const QString project = QStringLiteral("期末调汇");
    QString error;
    // FInterID must exist before the query below, whose MAX(FInterID) per key picks one record.
    // The IF NOT EXISTS makes a rerun skip the ALTER.
    if (!kit.execute(
            SqlBatch(
                R"sql(IF NOT EXISTS(SELECT 1 FROM sysobjects T1 INNER JOIN syscolumns T2 ON T1.ID = T2.ID WHERE T1.Name = 'AIS_GLRateAdjHist' AND T2.Name = 'FInterID')
 ALTER TABLE AIS_GLRateAdjHist ADD FInterID INT IDENTITY (1, 1))sql"),
            error))
        throw PnwError(-1, QStringLiteral("clsEboGL.UpgradeExRateAdjustment"),
                       QStringLiteral("添加FInterID字段时发生错误。原因：") + error);
    // The latest record per period, account, item and currency; a NULL
    // in a key is a value of its own, not a record left out.
    auto rs = kit.query(SqlBatch(
        R"sql(SELECT T1.FPeriod, T1.FGroup, T1.FAcctID, ISNULL(T1.FClsID, 0) AS FClsID, ISNULL(T1.FObjID, '') AS FObjID, T1.FCyID,
 ISNULL(T2.FZ8InterID, 0) AS FZ8InterID_Cy, ISNULL(T3.FZ8InterID, 0) AS FZ8InterID_Acct,
 ISNULL(T1.FBalFor, 0.00) AS FBalFor, ISNULL(T1.FBalBase, 0.00) AS FBalBase, ISNULL(T1.FBalAdj, 0.00) AS FBalAdj,
 ISNULL(T1.FBegRate, 0.00) AS FBegRate, ISNULL(T1.FEndRate, 0.00) AS FEndRate
 FROM AIS_GLRateAdjHist T1
 INNER JOIN AIS_GLCy T2 ON T1.FCyID = T2.FCyID
 INNER JOIN AIS_GLAcct T3 ON T1.FAcctID = T3.FAcctID
 INNER JOIN (SELECT MAX(N.FInterID) AS FInterID FROM (SELECT FInterID, FPeriod, FAcctID, ISNULL(FClsID, 0) AS FClsID, ISNULL(FObjID, '') AS FObjID, FCyID FROM AIS_GLRateAdjHist) N
  GROUP BY N.FPeriod, N.FAcctID, N.FClsID, N.FObjID, N.FCyID) L ON L.FInterID = T1.FInterID
 ORDER BY T1.FPeriod, T1.FGroup, T1.FAcctID, T1.FClsID, T1.FObjID, T1.FCyID)sql"));
    // The inner joins drop history rows whose currency or account has no staged row, and such rows
    // are neither written, counted nor reported.
    if (!rs) throw PnwError(-1, QString(), kReadFailure);
    // The history has no year: it is the current year's, as the balances
    // it adjusted are.
    const int year = ledger::sourceCurrentYear(kit);
    ledger::Lookups lookups(kit);
    int count = 0;
    QString errorText;
    for (; !rs->Eof(); rs->MoveNext()) {
        const int itemClass = record::integer(*rs, "FClsID");
        const QString item = record::text(*rs, "FObjID");
        int detailID = 0;
        if (itemClass > 0 && !item.isEmpty()) {
            // Items on g_RateAdjustSkipList are keyed as the class, a space and the item number,
            // so class 3 with item 1001 gives "3 1001". Matching records are skipped silently and
            // not counted.
            if (g_RateAdjustSkipList.Exists(QString::number(itemClass) + QLatin1Char(' ') + item)) continue;
            QString message;
            detailID = lookups.singleItemDetail(itemClass, item, record::text(*rs, "FAcctID"), message);
            if (detailID == -1) {
                errorText = QStringLiteral("原因：") + message;
                break;
            }
        }
        // Formatted once, because currency and period each appear twice in the batch, in the
        // insert and in the rate check.
        const QString currency = QString::number(record::integer(*rs, "FZ8InterID_Cy"));
        const QString period = QString::number(record::integer(*rs, "FPeriod"));
        const double balanceBase = record::real(*rs, "FBalBase");
        // One rate row per currency and period, however many accounts
        // were adjusted in it.
        const QString beginRate = ledger::num(rs->value(QStringLiteral("FBegRate")));
        const QString endRate = ledger::num(rs->value(QStringLiteral("FEndRate")));
        // FDifference is FBalAdj minus FBalBase, so a balance of 1000 adjusted to 1050 gives 50.
        // The rate row takes the begin rate as current and the end rate as adjusted. Since it is
        // added only when absent, the first record of a currency and period in the query's order
        // decides its rates.
        const QString batch =
            SqlText(
                SqlBatch(
                    R"sql(INSERT INTO T_RateAdjust (FYear, FPeriod, FAccountID, FDetailID, FCurrencyID, FExchangeRate, FEndBalanceFor, FEndBalance, FDifference, FExchangeRateBefore) VALUES({FYear}, {FPeriod}, {FAccountID}, {FDetailID}, {FCurrencyID}, {FExchangeRate}, {FEndBalanceFor}, {FEndBalance}, {FDifference}, {FExchangeRateBefore})
IF NOT EXISTS(SELECT 1 FROM T_CurrencyRate WHERE FCurrencyID = {FCurrencyID} AND FYear = {FYear} AND FPeriod = {FPeriod})
 INSERT INTO T_CurrencyRate (FAdjustID, FCurrencyID, FYear, FPeriod, FCurRate, FAdjustRate, FSource) VALUES(0, {FCurrencyID}, {FYear}, {FPeriod}, {FCurRate}, {FAdjustRate}, 0)
)sql"))
                .arg("FYear", year)
                .raw("FPeriod", period)
                .arg("FAccountID", record::integer(*rs, "FZ8InterID_Acct"))
                .arg("FDetailID", detailID)
                .raw("FCurrencyID", currency)
                .raw("FExchangeRate", endRate)
                .raw("FEndBalanceFor", ledger::num(rs->value(QStringLiteral("FBalFor"))))
                .raw("FEndBalance", ledger::num(balanceBase))
                .raw("FDifference", ledger::num(record::real(*rs, "FBalAdj") - balanceBase))
                .raw("FExchangeRateBefore", beginRate)
                .raw("FCurRate", beginRate)
                .raw("FAdjustRate", endRate)
                .str();
        if (!kit.execute(batch, error)) {
            errorText = QStringLiteral("用于插入期末调汇表的SQL语句错误：") + error + QStringLiteral("\r\n") + batch +
                        QStringLiteral("\r\n");
            break;
        }
        // Counts inserted records only; skipped items are not included.
        ++count;
    }
    if (!errorText.isEmpty()) {
        WriteUpgradeLog(project, QStringLiteral("错误：") + errorText, QString(), 2);
        return 2;
    }
    WriteUpgradeLog(project, QStringLiteral("期末调汇记录数目：") + QString::number(count), QString(), 0);
    // This step has no warning level: a run that gets this far always returns 0.
    return 0;
}
