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
    // The rest, entry by entry.
    R"sql(DECLARE @VoucherID BIGINT, @EntryID BIGINT, @MatchID BIGINT, @AccountID INTEGER, @MatchAccountID INTEGER,
  @Amount DECIMAL(28,2)
DECLARE TMultipleDC_Cursor CURSOR FORWARD_ONLY FOR SELECT m.FVoucherID FROM #TMultipleDC m
 WHERE NOT EXISTS (SELECT 1 FROM #TMultipleDC_OneByOneDebit p WHERE p.FVoucherID = m.FVoucherID)
   AND NOT EXISTS (SELECT 1 FROM #TMultipleDC_OneByOneCredit p WHERE p.FVoucherID = m.FVoucherID)
 ORDER BY m.FVoucherID
)sql"
    // The two work tables are made once and emptied for each voucher.
    R"sql(IF OBJECT_ID('tempdb..#TDebitEntry') IS NOT NULL DROP TABLE #TDebitEntry
SELECT e.FEntryID, e.FAccountID, e.FAmount, 0 AS FAccountID2, 0 AS FAmountMatch INTO #TDebitEntry
 FROM t_VoucherEntry e WHERE 1 = 0
IF OBJECT_ID('tempdb..#TCreditEntry') IS NOT NULL DROP TABLE #TCreditEntry
SELECT e.FEntryID, e.FAccountID, e.FAmount, 0 AS FAccountID2, 0 AS FAmountMatch INTO #TCreditEntry
 FROM t_VoucherEntry e WHERE 1 = 0
OPEN TMultipleDC_Cursor
FETCH NEXT FROM TMultipleDC_Cursor INTO @VoucherID
WHILE @@FETCH_STATUS = 0
BEGIN
  DELETE FROM #TDebitEntry
  INSERT INTO #TDebitEntry (FEntryID, FAccountID, FAmount, FAccountID2, FAmountMatch)
   SELECT e.FEntryID, e.FAccountID, e.FAmount, 0, 0
   FROM t_VoucherEntry e WHERE e.FVoucherID = @VoucherID AND ((e.FDC = 1 AND e.FAmount > 0) OR (e.FDC = 0 AND e.FAmount < 0))
  DELETE FROM #TCreditEntry
  INSERT INTO #TCreditEntry (FEntryID, FAccountID, FAmount, FAccountID2, FAmountMatch)
   SELECT e.FEntryID, e.FAccountID, e.FAmount, 0, 0
   FROM t_VoucherEntry e WHERE e.FVoucherID = @VoucherID AND ((e.FDC = 0 AND e.FAmount > 0) OR (e.FDC = 1 AND e.FAmount < 0))
)sql"
    // Amount pass: each credit entry is matched at most once.
    R"sql(  SET @EntryID = NULL
  SELECT @EntryID = MIN(FEntryID) FROM #TDebitEntry
  WHILE @EntryID IS NOT NULL
  BEGIN
    SELECT @AccountID = FAccountID, @Amount = ABS(FAmount) FROM #TDebitEntry WHERE FEntryID = @EntryID
    SET @MatchID = NULL
    SELECT @MatchID = MIN(FEntryID) FROM #TCreditEntry WHERE FAmountMatch = 0 AND ABS(FAmount) = @Amount
    IF @MatchID IS NOT NULL
    BEGIN
      SELECT @MatchAccountID = FAccountID FROM #TCreditEntry WHERE FEntryID = @MatchID
      UPDATE #TCreditEntry SET FAccountID2 = @AccountID, FAmountMatch = 1 WHERE FEntryID = @MatchID
      UPDATE #TDebitEntry SET FAccountID2 = @MatchAccountID, FAmountMatch = 1 WHERE FEntryID = @EntryID
    END
    SET @MatchID = @EntryID
    SET @EntryID = NULL
    SELECT @EntryID = MIN(FEntryID) FROM #TDebitEntry WHERE FEntryID > @MatchID
  END
)sql"
    // Debit pass and credit pass: the first entry left unmatched on the
    // other side, which is not used up.
    R"sql(  UPDATE #TDebitEntry SET FAccountID2 = (SELECT TOP 1 c.FAccountID FROM #TCreditEntry c
     WHERE c.FAmountMatch = 0 ORDER BY c.FEntryID)
   WHERE FAmountMatch = 0 AND EXISTS (SELECT 1 FROM #TCreditEntry c WHERE c.FAmountMatch = 0)
  UPDATE #TCreditEntry SET FAccountID2 = (SELECT TOP 1 d.FAccountID FROM #TDebitEntry d
     WHERE d.FAmountMatch = 0 ORDER BY d.FEntryID)
   WHERE FAmountMatch = 0 AND EXISTS (SELECT 1 FROM #TDebitEntry d WHERE d.FAmountMatch = 0)
)sql"
    // Both sides into the voucher's entries at once: an entry is in one work
    // table at most, and once in it (the entry numbers of a voucher differ).
    R"sql(  UPDATE t_VoucherEntry SET FAccountID2 =
     ISNULL((SELECT MAX(d.FAccountID2) FROM #TDebitEntry d WHERE d.FEntryID = t_VoucherEntry.FEntryID),
       (SELECT MAX(c.FAccountID2) FROM #TCreditEntry c WHERE c.FEntryID = t_VoucherEntry.FEntryID))
   WHERE FVoucherID = @VoucherID
     AND (EXISTS (SELECT 1 FROM #TDebitEntry d WHERE d.FEntryID = t_VoucherEntry.FEntryID)
       OR EXISTS (SELECT 1 FROM #TCreditEntry c WHERE c.FEntryID = t_VoucherEntry.FEntryID))
  FETCH NEXT FROM TMultipleDC_Cursor INTO @VoucherID
END
CLOSE TMultipleDC_Cursor
DEALLOCATE TMultipleDC_Cursor
DROP TABLE #TDebitEntry
DROP TABLE #TCreditEntry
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
