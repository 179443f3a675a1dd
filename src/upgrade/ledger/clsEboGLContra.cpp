// Contra accounts of the converted voucher entries: one batch over the whole
// entry table. Vouchers with one entry on a side are matched set by set,
// vouchers of alternating equal debit and credit lines by pairs, and the rest
// entry by entry. Every rule joins the entries it takes its account from, so
// an entry whose partner is missing keeps 0 instead of NULL.
#include "upgrade/common/StepKit.h"
#include "upgrade/ledger/clsEboGL.h"

#include "foundation/ErrorText.h"
#include "foundation/SqlText.h"

namespace {

// The batch keeps an entry of amount 0 on neither side.
const char *const kContraBatch =
    R"sql( SET NOCOUNT ON 
)sql"
    // Entries and sides per voucher, with the first entry of each side.
    R"sql(IF OBJECT_ID('tempdb..#TVoucherDC') IS NOT NULL DROP TABLE #TVoucherDC
SELECT e.FVoucherID, COUNT(*) AS FCount,
  SUM(CASE WHEN ((e.FDC = 1 AND e.FAmount > 0) OR (e.FDC = 0 AND e.FAmount < 0)) THEN 1 ELSE 0 END) AS FDebitCount,
  SUM(CASE WHEN ((e.FDC = 0 AND e.FAmount > 0) OR (e.FDC = 1 AND e.FAmount < 0)) THEN 1 ELSE 0 END) AS FCreditCount,
  MIN(CASE WHEN ((e.FDC = 1 AND e.FAmount > 0) OR (e.FDC = 0 AND e.FAmount < 0)) THEN e.FEntryID END) AS FFirstDebit,
  MIN(CASE WHEN ((e.FDC = 0 AND e.FAmount > 0) OR (e.FDC = 1 AND e.FAmount < 0)) THEN e.FEntryID END) AS FFirstCredit
INTO #TVoucherDC FROM t_VoucherEntry e GROUP BY e.FVoucherID
)sql"
    // Two entries, one debit against several credits, several debits against
    // one credit: a debit entry takes the account of the first credit entry
    // and a credit entry the account of the first debit entry (in the last
    // two shapes the side of one entry has only it). A voucher of two entries
    // on one side has no first entry of the other and keeps its accounts.
    // The shapes take disjoint vouchers and read no contra account, so one
    // statement does them all.
    R"sql(UPDATE e SET e.FAccountID2 =
   CASE WHEN ((e.FDC = 1 AND e.FAmount > 0) OR (e.FDC = 0 AND e.FAmount < 0)) THEN c.FAccountID ELSE d.FAccountID END
 FROM #TVoucherDC v
 INNER JOIN t_VoucherEntry d ON d.FVoucherID = v.FVoucherID AND d.FEntryID = v.FFirstDebit
 INNER JOIN t_VoucherEntry c ON c.FVoucherID = v.FVoucherID AND c.FEntryID = v.FFirstCredit
 INNER JOIN t_VoucherEntry e ON e.FVoucherID = v.FVoucherID
 WHERE (v.FCount = 2 OR (v.FDebitCount = 1 AND v.FCreditCount > 1) OR (v.FCreditCount = 1 AND v.FDebitCount > 1))
   AND (e.FDC = 0 OR e.FDC = 1) AND e.FAmount <> 0
)sql"
    // Several entries on both sides.
    R"sql(IF OBJECT_ID('tempdb..#TMultipleDC') IS NOT NULL DROP TABLE #TMultipleDC
SELECT FVoucherID INTO #TMultipleDC FROM #TVoucherDC WHERE FDebitCount > 1 AND FCreditCount > 1
)sql"
    // Pairs of a debit line and the credit line right after it; a voucher
    // counts when its pairs take all its entries (counted once per voucher:
    // a count per pair row grows with the square of the pairs). The
    // vouchers are few (and each once in #TMultipleDC): their entries are
    // found by key instead of testing every entry against them.
    R"sql(IF OBJECT_ID('tempdb..#TMultipleDC_OneByOneDebit_Temp') IS NOT NULL DROP TABLE #TMultipleDC_OneByOneDebit_Temp
SELECT d.FVoucherID, d.FEntryID, d.FAccountID, c.FEntryID AS FEntryID2, c.FAccountID AS FAccountID2
 INTO #TMultipleDC_OneByOneDebit_Temp FROM t_VoucherEntry d
 INNER JOIN t_VoucherEntry c ON c.FVoucherID = d.FVoucherID AND c.FEntryID = d.FEntryID + 1
 WHERE d.FVoucherID IN (SELECT FVoucherID FROM #TMultipleDC) AND ((d.FDC = 1 AND d.FAmount > 0) OR (d.FDC = 0 AND d.FAmount < 0)) AND ((c.FDC = 0 AND c.FAmount > 0) OR (c.FDC = 1 AND c.FAmount < 0)) AND ABS(c.FAmount) = ABS(d.FAmount)
IF OBJECT_ID('tempdb..#TMultipleDC_OneByOneDebit') IS NOT NULL DROP TABLE #TMultipleDC_OneByOneDebit
SELECT p.FVoucherID, p.FEntryID, p.FAccountID, p.FEntryID2, p.FAccountID2
 INTO #TMultipleDC_OneByOneDebit FROM #TMultipleDC_OneByOneDebit_Temp p
 INNER JOIN t_Voucher v ON v.FVoucherID = p.FVoucherID
 INNER JOIN (SELECT FVoucherID, COUNT(*) AS FPairs FROM #TMultipleDC_OneByOneDebit_Temp GROUP BY FVoucherID) q
   ON q.FVoucherID = p.FVoucherID
 WHERE v.FEntryCount = 2 * q.FPairs
UPDATE e SET e.FAccountID2 = p.FAccountID2 FROM t_VoucherEntry e
 INNER JOIN #TMultipleDC_OneByOneDebit p ON p.FVoucherID = e.FVoucherID AND p.FEntryID = e.FEntryID
UPDATE e SET e.FAccountID2 = p.FAccountID FROM t_VoucherEntry e
 INNER JOIN #TMultipleDC_OneByOneDebit p ON p.FVoucherID = e.FVoucherID AND p.FEntryID2 = e.FEntryID
)sql"
    // Pairs of a credit line and the debit line right after it.
    R"sql(IF OBJECT_ID('tempdb..#TMultipleDC_OneByOneCredit_Temp') IS NOT NULL DROP TABLE #TMultipleDC_OneByOneCredit_Temp
SELECT c.FVoucherID, c.FEntryID, c.FAccountID, d.FEntryID AS FEntryID2, d.FAccountID AS FAccountID2
 INTO #TMultipleDC_OneByOneCredit_Temp FROM t_VoucherEntry c
 INNER JOIN t_VoucherEntry d ON d.FVoucherID = c.FVoucherID AND d.FEntryID = c.FEntryID + 1
 WHERE c.FVoucherID IN (SELECT FVoucherID FROM #TMultipleDC) AND ((c.FDC = 0 AND c.FAmount > 0) OR (c.FDC = 1 AND c.FAmount < 0)) AND ((d.FDC = 1 AND d.FAmount > 0) OR (d.FDC = 0 AND d.FAmount < 0)) AND ABS(c.FAmount) = ABS(d.FAmount)
IF OBJECT_ID('tempdb..#TMultipleDC_OneByOneCredit') IS NOT NULL DROP TABLE #TMultipleDC_OneByOneCredit
SELECT p.FVoucherID, p.FEntryID, p.FAccountID, p.FEntryID2, p.FAccountID2
 INTO #TMultipleDC_OneByOneCredit FROM #TMultipleDC_OneByOneCredit_Temp p
 INNER JOIN t_Voucher v ON v.FVoucherID = p.FVoucherID
 INNER JOIN (SELECT FVoucherID, COUNT(*) AS FPairs FROM #TMultipleDC_OneByOneCredit_Temp GROUP BY FVoucherID) q
   ON q.FVoucherID = p.FVoucherID
 WHERE v.FEntryCount = 2 * q.FPairs
UPDATE e SET e.FAccountID2 = p.FAccountID2 FROM t_VoucherEntry e
 INNER JOIN #TMultipleDC_OneByOneCredit p ON p.FVoucherID = e.FVoucherID AND p.FEntryID = e.FEntryID
UPDATE e SET e.FAccountID2 = p.FAccountID FROM t_VoucherEntry e
 INNER JOIN #TMultipleDC_OneByOneCredit p ON p.FVoucherID = e.FVoucherID AND p.FEntryID2 = e.FEntryID
)sql"
    // The rest, entry by entry, for all their vouchers at once. A debit
    // entry, taken in entry order, is matched to the first credit entry not
    // yet matched whose amount is the debit's to the cent: so the n-th debit
    // of an amount gets the n-th credit of that amount, which the ranks
    // pair.
    R"sql(IF OBJECT_ID('tempdb..#TRestVoucher') IS NOT NULL DROP TABLE #TRestVoucher
SELECT m.FVoucherID INTO #TRestVoucher FROM #TMultipleDC m
 WHERE NOT EXISTS (SELECT 1 FROM #TMultipleDC_OneByOneDebit p WHERE p.FVoucherID = m.FVoucherID)
   AND NOT EXISTS (SELECT 1 FROM #TMultipleDC_OneByOneCredit p WHERE p.FVoucherID = m.FVoucherID)
IF OBJECT_ID('tempdb..#TDebitEntry') IS NOT NULL DROP TABLE #TDebitEntry
SELECT e.FVoucherID, e.FEntryID, e.FAccountID, CAST(ABS(e.FAmount) AS DECIMAL(28,2)) AS FMatchAmount,
  (SELECT COUNT(*) FROM t_VoucherEntry o WHERE o.FVoucherID = e.FVoucherID AND o.FEntryID <= e.FEntryID
     AND ((o.FDC = 1 AND o.FAmount > 0) OR (o.FDC = 0 AND o.FAmount < 0))
     AND CAST(ABS(o.FAmount) AS DECIMAL(28,2)) = CAST(ABS(e.FAmount) AS DECIMAL(28,2))) AS FRank,
  0 AS FMatched, 0 AS FAccountID2
 INTO #TDebitEntry FROM t_VoucherEntry e
 WHERE e.FVoucherID IN (SELECT FVoucherID FROM #TRestVoucher) AND ((e.FDC = 1 AND e.FAmount > 0) OR (e.FDC = 0 AND e.FAmount < 0))
IF OBJECT_ID('tempdb..#TCreditEntry') IS NOT NULL DROP TABLE #TCreditEntry
SELECT e.FVoucherID, e.FEntryID, e.FAccountID, ABS(e.FAmount) AS FMatchAmount,
  (SELECT COUNT(*) FROM t_VoucherEntry o WHERE o.FVoucherID = e.FVoucherID AND o.FEntryID <= e.FEntryID
     AND ((o.FDC = 0 AND o.FAmount > 0) OR (o.FDC = 1 AND o.FAmount < 0))
     AND ABS(o.FAmount) = ABS(e.FAmount)) AS FRank,
  0 AS FMatched, 0 AS FAccountID2
 INTO #TCreditEntry FROM t_VoucherEntry e
 WHERE e.FVoucherID IN (SELECT FVoucherID FROM #TRestVoucher) AND ((e.FDC = 0 AND e.FAmount > 0) OR (e.FDC = 1 AND e.FAmount < 0))
UPDATE d SET d.FAccountID2 = c.FAccountID, d.FMatched = 1 FROM #TDebitEntry d
 INNER JOIN #TCreditEntry c ON c.FVoucherID = d.FVoucherID AND c.FMatchAmount = d.FMatchAmount AND c.FRank = d.FRank
UPDATE c SET c.FAccountID2 = d.FAccountID, c.FMatched = 1 FROM #TCreditEntry c
 INNER JOIN #TDebitEntry d ON d.FVoucherID = c.FVoucherID AND d.FMatchAmount = c.FMatchAmount AND d.FRank = c.FRank
)sql"
    // An entry left unmatched takes the first entry left unmatched on the
    // other side, if there is one.
    R"sql(IF OBJECT_ID('tempdb..#TFirstDebitLeft') IS NOT NULL DROP TABLE #TFirstDebitLeft
SELECT FVoucherID, MIN(FEntryID) AS FEntryID INTO #TFirstDebitLeft FROM #TDebitEntry WHERE FMatched = 0 GROUP BY FVoucherID
IF OBJECT_ID('tempdb..#TFirstCreditLeft') IS NOT NULL DROP TABLE #TFirstCreditLeft
SELECT FVoucherID, MIN(FEntryID) AS FEntryID INTO #TFirstCreditLeft FROM #TCreditEntry WHERE FMatched = 0 GROUP BY FVoucherID
UPDATE d SET d.FAccountID2 = c.FAccountID FROM #TDebitEntry d
 INNER JOIN #TFirstCreditLeft f ON f.FVoucherID = d.FVoucherID
 INNER JOIN #TCreditEntry c ON c.FVoucherID = f.FVoucherID AND c.FEntryID = f.FEntryID
 WHERE d.FMatched = 0
UPDATE c SET c.FAccountID2 = d.FAccountID FROM #TCreditEntry c
 INNER JOIN #TFirstDebitLeft f ON f.FVoucherID = c.FVoucherID
 INNER JOIN #TDebitEntry d ON d.FVoucherID = f.FVoucherID AND d.FEntryID = f.FEntryID
 WHERE c.FMatched = 0
UPDATE e SET e.FAccountID2 = d.FAccountID2 FROM t_VoucherEntry e
 INNER JOIN #TDebitEntry d ON d.FVoucherID = e.FVoucherID AND d.FEntryID = e.FEntryID
UPDATE e SET e.FAccountID2 = c.FAccountID2 FROM t_VoucherEntry e
 INNER JOIN #TCreditEntry c ON c.FVoucherID = e.FVoucherID AND c.FEntryID = e.FEntryID
DROP TABLE #TFirstDebitLeft
DROP TABLE #TFirstCreditLeft
DROP TABLE #TDebitEntry
DROP TABLE #TCreditEntry
DROP TABLE #TRestVoucher
SET NOCOUNT OFF)sql";

}  // namespace

bool clsEboGL::UpdateContraAccount(StepKit &kit, QString &errorText) {
    try {
        QString error;
        if (kit.execute(SqlBatch(kContraBatch), error)) return true;
        if (!errorText.isEmpty()) errorText += QStringLiteral("\r\n");
        errorText += QStringLiteral("更新凭证分录对方科目时发生错误：") + error + QStringLiteral("\r\n");
    } catch (const std::exception &e) {
        if (!errorText.isEmpty()) errorText += QStringLiteral("\r\n");
        errorText += QStringLiteral("更新凭证分录对方科目时发生错误：") + ErrorDescription(e) + QStringLiteral("\r\n");
    }
    return false;
}
