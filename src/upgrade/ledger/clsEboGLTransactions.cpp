// Transactions: the open items of the transaction history become opening
// transaction balances, and the due voucher entries and history rows become
// check records; the option "启用业务核销" is switched on when any arrived.
//
// Rates: under the operator "*" a local amount is the currency amount times
// the rate, under any other the currency amount divided by it; a rate of 0
// or NULL gives no amount (NULL), and such rows are reported.
#include <optional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include "foundation/ErrorText.h"
#include "foundation/PeriodTable.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwError.h"
#include "platform/PnwList.h"
#include "platform/ado/Recordset.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/UpgradeGlobals.h"
#include "upgrade/ledger/LedgerLookups.h"
#include "upgrade/ledger/LedgerSql.h"
#include "upgrade/ledger/ParamRows.h"
#include "upgrade/ledger/clsEboGL.h"

namespace {

const QString kProject = QStringLiteral("往来业务");

// Rows of accounts the balances left out (Tmp_Mult_Item) are not converted;
// NOT EXISTS, since an unmapped account is NULL there.
const char *const kNotMultiItem = "NOT EXISTS (SELECT 1 FROM Tmp_Mult_Item M WHERE M.FAccountID = T2.FZ8InterID)";

// The combination of a row; accounts whose history carries business units
// they no longer have are booked without items.
int detailOf(ledger::Lookups &lookups, const ledger::RowItems &row, QString &message) {
    if (g_TransClearAccounts.Exists(row.account)) return 0;
    return lookups.multiItemDetail(row, message);
}

// The open items of the history, one opening balance each per account,
// items, currency and transaction number.
QString openItemsQuery() {
    return SqlText(
               SqlBatch(
                   R"sql(SELECT T1.FAcctID, T2.FZ8InterID AS FAccountID, T3.FZ8InterID AS FCurrencyID, ISNULL(T1.FClsID, 0) AS FClsID, ISNULL(T1.FObjID, '') AS FObjID, ISNULL(T1.FTransID, '') AS FTransID,
 ISNULL(T1.FCustID, '') AS FCustID, ISNULL(T1.FDeptID, '') AS FDeptID, ISNULL(T1.FEmplID, '') AS FEmplID, MAX(T1.FDate) AS FTransDate, SUM(T1.FBal) AS FBeginBalanceFor,
 CASE WHEN MIN(T3.FOper) = '*' THEN SUM(T1.FBal * T3.FBegRate) ELSE SUM(T1.FBal / NULLIF(T3.FBegRate, 0)) END AS FBeginBalance,
 SUM(ISNULL(T1.FQty, 0)) AS FBeginQty, SUM(T1.FDebit) AS FYtdDebitFor, SUM(T1.FCredit) AS FYtdCreditFor
 FROM AIS_GLTrans T1
 INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID
 INNER JOIN AIS_GLCy T3 ON T1.FCyID = T3.FCyID
 WHERE T2.FZ8InterID IS NOT NULL AND T3.FZ8InterID IS NOT NULL AND {notMultiItem}
 GROUP BY T1.FAcctID, T2.FZ8InterID, T1.FClsID, T1.FObjID, T1.FCustID, T1.FDeptID, T1.FEmplID, T3.FZ8InterID, T1.FTransID)sql"))
        .raw("notMultiItem", kNotMultiItem)
        .str();
}

// The date a check record carries until its transaction's first: the end
// of the period before the current one. Nothing when the table cannot be
// read.
std::optional<QVariant> previousPeriodEnd(StepKit &kit) {
    const YearPeriod current{ledger::sourceCurrentYear(kit), ledger::sourceCurrentPeriod(kit)};
    const std::optional<std::vector<PeriodTable::Period>> rows =
        PeriodTable::read(kit.data(), kit.connectString(), kTargetPeriodTable);
    if (!rows) return std::nullopt;
    const PeriodTable periods(*rows, current, 0);
    const std::optional<PeriodTable::Period> previous = periods.span(periods.before(current));
    // Today's date where the table lacks that period.
    return QVariant(QDateTime(previous ? previous->end : QDate::currentDate(), QTime()));
}

// Voucher rows name the target entry they became; every row is kept, equal
// ones included; a voucher row's -1 quantity is "none". A voucher row's
// amounts are local, with the entry's rate; a history row's, like its
// balance, are in its currency, turned local with the opening rate.
QString dueRowsQuery() {
    return SqlText(
               SqlBatch(
                   R"sql(SELECT ISNULL(T1.FTransID, '') AS FTransNo, T1.FDate, T1.FZ8InterID AS FVoucherID, T1.FZ8InterID_2 AS FVoucherEntryID, T1.FAcctID, T2.FZ8InterID AS FAccountID, T3.FZ8InterID AS FCurrencyID,
 ISNULL(T1.FClsID, 0) AS FClsID, ISNULL(T1.FObjID, '') AS FObjID, ISNULL(T1.FCustID, '') AS FCustID, ISNULL(T1.FDeptID, '') AS FDeptID, ISNULL(T1.FEmplID, '') AS FEmplID,
 CASE WHEN T1.FDebit = 0 THEN T1.FCredit ELSE T1.FDebit END AS FCheckAmount,
 CASE WHEN T3.FOper = '*' THEN (T1.FDebit + T1.FCredit) / NULLIF(T1.FExchRate, 0) ELSE (T1.FDebit + T1.FCredit) * T1.FExchRate END AS FCheckAmountFor,
 CASE WHEN T1.FQty IS NULL OR T1.FQty = -1 THEN 0 ELSE T1.FQty END AS FCheckQty, 0 AS FInitBalance, 0 AS FRateDiffAmount
 FROM AIS_GLVch T1 INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID INNER JOIN AIS_GLCy T3 ON T1.FCyID = T3.FCyID
 WHERE T1.FDue = 1 AND T2.FZ8InterID IS NOT NULL AND T3.FZ8InterID IS NOT NULL AND {notMultiItem}
 UNION ALL
SELECT ISNULL(T1.FTransID, '') AS FTransNo, T1.FDate, 0 AS FVoucherID, 0 AS FVoucherEntryID, T1.FAcctID, T2.FZ8InterID AS FAccountID, T3.FZ8InterID AS FCurrencyID,
 ISNULL(T1.FClsID, 0) AS FClsID, ISNULL(T1.FObjID, '') AS FObjID, ISNULL(T1.FCustID, '') AS FCustID, ISNULL(T1.FDeptID, '') AS FDeptID, ISNULL(T1.FEmplID, '') AS FEmplID,
 CASE WHEN T3.FOper = '*' THEN (T1.FDebit - T1.FCredit) * T3.FBegRate ELSE (T1.FDebit - T1.FCredit) / NULLIF(T3.FBegRate, 0) END AS FCheckAmount,
 T1.FDebit - T1.FCredit AS FCheckAmountFor,
 ISNULL(T1.FQty, 0) AS FCheckQty, 1 AS FInitBalance, 0 AS FRateDiffAmount
 FROM AIS_GLTrans T1 INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID INNER JOIN AIS_GLCy T3 ON T1.FCyID = T3.FCyID
 WHERE T1.FDue = 1 AND T2.FZ8InterID IS NOT NULL AND T3.FZ8InterID IS NOT NULL AND {notMultiItem}
 ORDER BY FTransNo, FDate DESC, FVoucherID, FVoucherEntryID, FAccountID, FCurrencyID, FClsID, FObjID)sql"))
        .raw("notMultiItem", kNotMultiItem)
        .str();
}

// Check records; a record's values follow in checkValues' order.
const char *const kCheckInsert =
    "INSERT INTO T_TransCheckInfo (FCheckNo, FTransNo, FVoucherID, FEntryID, FAccountID, FCurrencyID, FDetailID, "
    "FCheckDate, FCheckerID, FCheckAmount, FCheckAmountFor, FCheckQty, FInitBalance, FRateDiffAmount)";
const char *const kCheckValues = "1, ?, ?, ?, ?, ?, ?, ?, 16394, ?, ?, ?, ?, ?";

std::vector<QVariant> checkValues(const ado::Recordset &rs, int detailID, const QVariant &checkDate) {
    return {SqlLiteralValue(record::text(rs, "FTransNo")),
            record::integer(rs, "FVoucherID"),
            record::integer(rs, "FVoucherEntryID"),
            record::integer(rs, "FAccountID"),
            record::integer(rs, "FCurrencyID"),
            detailID,
            SqlLiteralValue(checkDate),
            SqlLiteralValue(rs.value(QStringLiteral("FCheckAmount"))),
            SqlLiteralValue(rs.value(QStringLiteral("FCheckAmountFor"))),
            SqlLiteralValue(rs.value(QStringLiteral("FCheckQty"))),
            record::integer(rs, "FInitBalance"),
            record::integer(rs, "FRateDiffAmount")};
}

}  // namespace

bool clsEboGL::UpgradeTransInitBalance(StepKit &kit, int &count, QString &errorText) {
    try {
        auto rs = kit.query(openItemsQuery());
        if (!rs) {
            errorText = QStringLiteral("获取源账套往来业务数据错误。原因：");
            return false;
        }
        ledger::Lookups lookups(kit);
        count = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            QString message;
            const int detailID = detailOf(lookups, ledger::itemsOf(*rs), message);
            if (detailID == -1) {
                errorText = QStringLiteral("更新往来业务余额错误。原因：\r\n") + message + QStringLiteral("\r\n");
                return false;
            }
            const QString sql =
                SqlText(
                    SqlBatch(
                        R"sql(IF EXISTS(SELECT 1 FROM T_TransInitBalance WHERE FAccountID = {acct} AND FDetailID = {detail} AND FCurrencyID = {cy} AND FTransNo = {no})
 UPDATE T_TransInitBalance SET FBeginBalanceFor = FBeginBalanceFor + {balFor}, FBeginBalance = FBeginBalance + {bal}, FBeginQty = FBeginQty + {qty}, FYtdDebitFor = FYtdDebitFor + {debit}, FYtdCreditFor = FYtdCreditFor + {credit}
 WHERE FAccountID = {acct} AND FDetailID = {detail} AND FCurrencyID = {cy} AND FTransNo = {no}
ELSE
 INSERT INTO T_TransInitBalance (FAccountID, FDetailID, FCurrencyID, FTransNo, FTransDate, FBeginBalanceFor, FBeginBalance, FBeginQty, FYtdDebitFor, FYtdCreditFor)
 VALUES({acct}, {detail}, {cy}, {no}, {date}, {balFor}, {bal}, {qty}, {debit}, {credit}))sql"))
                    .arg("acct", record::integer(*rs, "FAccountID"))
                    .arg("detail", detailID)
                    .arg("cy", record::integer(*rs, "FCurrencyID"))
                    .arg("no", record::text(*rs, "FTransID"))
                    .arg("date", rs->value(QStringLiteral("FTransDate")))
                    .arg("balFor", rs->value(QStringLiteral("FBeginBalanceFor")))
                    .arg("bal", rs->value(QStringLiteral("FBeginBalance")))
                    .arg("qty", rs->value(QStringLiteral("FBeginQty")))
                    .arg("debit", rs->value(QStringLiteral("FYtdDebitFor")))
                    .arg("credit", rs->value(QStringLiteral("FYtdCreditFor")))
                    .str();
            QString error;
            if (!kit.execute(sql, error)) {
                errorText = QStringLiteral("更新往来业务余额错误。原因：\r\n") + error + QStringLiteral("\r\n");
                return false;
            }
            ++count;
        }
        return true;
    } catch (const std::exception &e) {
        errorText = ErrorDescription(e);
        return false;
    }
}

bool clsEboGL::UpgradeTransCheckInfo(StepKit &kit, int &count, QString &errorText) {
    std::optional<ledger::ParamRowWriter> writer;
    try {
        const std::optional<QVariant> periodEnd = previousPeriodEnd(kit);
        if (!periodEnd) {
            errorText = QStringLiteral("查询上一会计期间的期末日期时发生错误，原因：");
            return false;
        }
        QVariant checkDate = *periodEnd;
        // Read as a stream: the loop holds one record at a time.
        auto rs = kit.stream(dueRowsQuery());
        if (!rs) {
            errorText = QStringLiteral("查询核销记录时发生错误，原因：");
            return false;
        }
        ledger::Lookups lookups(kit);
        writer.emplace(kit.connectString(), QString::fromLatin1(kCheckInsert), QString::fromLatin1(kCheckValues));
        count = 0;
        QString previousNo;
        for (int row = 1; !rs->Eof(); rs->MoveNext(), ++row) {
            QString message;
            const ledger::RowItems items = ledger::itemsOf(*rs);
            std::optional<int> detail =
                g_TransClearAccounts.Exists(items.account) ? 0 : lookups.knownMultiItemDetail(items);
            if (!detail) {
                // A combination met for the first time may be made in the
                // target: the records before this one are written first, so
                // that the target never holds a combination of a row after a
                // failing one.
                QString error;
                if (!writer->flush(error)) {
                    errorText = error;
                    return false;
                }
                detail = detailOf(lookups, items, message);
            }
            const int detailID = *detail;
            if (detailID == -1) {
                // The records before this one are written, as each went alone.
                QString error;
                if (!writer->flush(error)) {
                    errorText = error;
                    return false;
                }
                errorText = QStringLiteral("升级往来核销记录错误。原因：\r\n") + message + QStringLiteral("\r\n");
                return false;
            }
            const QString transNo = record::text(*rs, "FTransNo");
            // Every record of a transaction number carries its latest date.
            if (row == 1 || transNo != previousNo) checkDate = rs->value(QStringLiteral("FDate"));
            previousNo = transNo;
            QString error;
            if (!writer->add(checkValues(*rs, detailID, checkDate), error)) {
                errorText = error;
                return false;
            }
            ++count;
        }
        QString error;
        if (!writer->flush(error)) {
            errorText = error;
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        errorText = ErrorDescription(e);
        // The records queued before the error are written, as each went
        // alone; the error stays the one reported.
        QString ignored;
        if (writer) writer->flush(ignored);
        return false;
    }
}

int clsEboGL::UpgradeTransaction(StepKit &kit) {
    try {
        int balances = 0, checks = 0;
        QString errorText;
        if (!UpgradeTransInitBalance(kit, balances, errorText) || !UpgradeTransCheckInfo(kit, checks, errorText)) {
            WriteUpgradeLog(kProject, QStringLiteral("错误：\r\n") + errorText, QString(), 2);
            return 2;
        }
        if (balances + checks > 0) {
            QString error;
            if (!kit.execute(
                    SqlBatch(
                        R"sql(IF NOT EXISTS(SELECT 1 FROM T_SystemProfile WHERE FKey = 'TransCheckStart' AND FCategory = 'GL')
 INSERT INTO T_SystemProfile (FCategory, FKey, FValue, FReadonly, FLevel) VALUES ('GL', 'TransCheckStart', '1', 0, 2)
ELSE
 UPDATE T_SystemProfile SET FValue = '1' WHERE FKey = 'TransCheckStart' AND FCategory = 'GL')sql"),
                    error))
                throw PnwError(-1, QString(),
                               QStringLiteral("更新系统参数[启用业务核销]时发生错误。原因：") + error +
                                   QStringLiteral("\r\n"));
        }
        WriteUpgradeLog(kProject,
                        QStringLiteral("往来业务余额数目：") + QString::number(balances) +
                            QStringLiteral("\r\n往来业务核算记录数：") + QString::number(checks),
                        QString(), 0);

        // What could not be converted, or converted without its amount.
        auto unmapped = kit.query(SqlBatch(
            R"sql(SELECT DISTINCT T.FAcctID, ISNULL(A.FAcctName, '') AS FAcctName, T.FWhat FROM (
 SELECT T1.FAcctID, T1.FCyID, 'GLTrans' AS FWhat FROM AIS_GLTrans T1
 UNION ALL SELECT T1.FAcctID, T1.FCyID, 'GLVch' AS FWhat FROM AIS_GLVch T1 WHERE T1.FDue = 1) T
 LEFT JOIN AIS_GLAcct A ON A.FAcctID = T.FAcctID LEFT JOIN AIS_GLCy C ON C.FCyID = T.FCyID
 WHERE A.FZ8InterID IS NULL OR C.FZ8InterID IS NULL
 ORDER BY T.FAcctID)sql"));
        const int noRate = kit.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM T_TransInitBalance WHERE "
                                                     "FBeginBalance IS NULL) + (SELECT COUNT(*) FROM T_TransCheckInfo "
                                                     "WHERE FCheckAmountFor IS NULL OR FCheckAmount IS NULL)"))
                               .toInt();
        const bool anyUnmapped = unmapped && !unmapped->Eof();
        if (!anyUnmapped && noRate == 0) return 0;
        QStringList lines;
        DetailTable detail(QStringLiteral("未升级的往来业务科目"),
                           {QStringLiteral("科目代码"), QStringLiteral("科目名称"), QStringLiteral("来源")});
        if (anyUnmapped) {
            lines << QStringLiteral("部分往来业务的科目或币别无法对应，这些记录未升级。");
            for (; !unmapped->Eof(); unmapped->MoveNext())
                detail.add({record::text(*unmapped, "FAcctID"), record::text(*unmapped, "FAcctName"),
                            record::text(*unmapped, "FWhat") == QStringLiteral("GLTrans")
                                ? QStringLiteral("往来业务历史余额")
                                : QStringLiteral("到期凭证分录")});
        }
        if (noRate > 0)
            lines << QStringLiteral("汇率为零或为空、无法折算金额的往来业务记录数：") + QString::number(noRate);
        WriteUpgradeLog(kProject, lines.join(QStringLiteral("\r\n")),
                        anyUnmapped ? QStringLiteral("详细日志") : QString(), 1,
                        anyUnmapped ? detail.packed() : PnwList());
        return 1;
    } catch (const std::exception &e) {
        // Caught here: this entry puts the description on a line of its own.
        WriteUpgradeLog(kProject, QStringLiteral("发生错误：\r\n") + ErrorDescription(e), QString(), 2);
        return 2;
    }
}
