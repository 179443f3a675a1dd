/*
 * Names the accounts and periods whose sums pass the MONEY range, so a ledger batch's overflow can
 * be traced. One query sums two kinds of rows per period. The first is an account's balance rows
 * without items, over all its currencies. The second is the debits and the credits of each posted
 * voucher entry combination. Each sum is taken as DECIMAL(38,4) so the sum itself cannot overflow,
 * and a row is kept when its absolute value passes 922337203685477.5807, the largest MONEY value.
 */
#include "upgrade/ledger/AmountLimits.h"

#include <QStringList>

#include "foundation/SqlText.h"
#include "platform/ado/Recordset.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

namespace ledger {

namespace {

// Added as decimals, which hold sums far past money, then compared with
// its limit.
const char *const kPastMoney = R"sql(SELECT DISTINCT FAcctID, FPeriod FROM (
 SELECT A.FAcctID, B.FPeriod FROM AIS_GLBal B INNER JOIN AIS_GLAcct A ON A.FAcctID = B.FAcctID
  INNER JOIN AIS_GLCy C ON C.FCyID = B.FCyID
  WHERE ISNULL(B.FClsID, 0) = 0 AND (B.FBase <> 0 OR C.FZ8InterID = 1)
  GROUP BY A.FAcctID, B.FPeriod
  HAVING ABS(SUM(CAST(ISNULL(B.FBegBal, 0) AS DECIMAL(38,4)))) > 922337203685477.5807
   OR ABS(SUM(CAST(ISNULL(B.FDebit, 0) AS DECIMAL(38,4)))) > 922337203685477.5807
   OR ABS(SUM(CAST(ISNULL(B.FCredit, 0) AS DECIMAL(38,4)))) > 922337203685477.5807
   OR ABS(SUM(CAST(ISNULL(B.FYtdDebit, 0) AS DECIMAL(38,4)))) > 922337203685477.5807
   OR ABS(SUM(CAST(ISNULL(B.FYtdCredit, 0) AS DECIMAL(38,4)))) > 922337203685477.5807
   OR ABS(SUM(CAST(ISNULL(B.FEndBal, 0) AS DECIMAL(38,4)))) > 922337203685477.5807
 UNION
 SELECT A.FAcctID, V.FPeriod FROM t_VoucherEntry E INNER JOIN t_Voucher V ON V.FVoucherID = E.FVoucherID
  INNER JOIN AIS_GLAcct A ON A.FZ8InterID = E.FAccountID
  WHERE E.FDetailID > 0 AND V.FPosted <> 0
  GROUP BY A.FAcctID, V.FPeriod, E.FDetailID
  HAVING ABS(SUM(CAST(CASE WHEN E.FDC <> 0 THEN E.FAmount ELSE 0 END AS DECIMAL(38,4)))) > 922337203685477.5807
   OR ABS(SUM(CAST(CASE WHEN E.FDC = 0 THEN E.FAmount ELSE 0 END AS DECIMAL(38,4)))) > 922337203685477.5807
) AS T ORDER BY FAcctID, FPeriod)sql";

}  // namespace

QString accountsPastMoney(StepKit &kit) {
    auto rs = kit.query(SqlBatch(kPastMoney));
    // A failed query gives the same empty text as a query that finds nothing.
    if (!rs || rs->Eof()) return QString();
    QStringList named;
    // Each row names the source account code and its period, for example 科目 1001 第 3 期; the names
    // are joined with 、 after one line break and the heading.
    for (; !rs->Eof(); rs->MoveNext())
        named << QStringLiteral("科目 %1 第 %2 期")
                     .arg(record::text(*rs, "FAcctID"))
                     .arg(record::integer(*rs, "FPeriod"));
    return QStringLiteral("\r\n合计超出金额范围（绝对值不能超过 922337203685477.5807）的科目余额：") +
           named.join(QStringLiteral("、"));
}

}  // namespace ledger
