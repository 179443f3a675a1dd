// Balances only: the vouchers of earlier periods are folded into the cards
// (cards added in the current period or disposed of before it leave), each
// asset gets an opening and a latest balance row with balance cards and
// details, and the cards take their accumulated depreciation and periods
// used from the balances.
#include "foundation/PeriodTable.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/ado/Recordset.h"
#include "upgrade/assets/FaBalanceLayout.h"
#include "upgrade/assets/FaCardColumns.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

namespace {

// A card that leaves, with its details.
const char *const kRemoveCard = R"sql(
        IF @A IS NOT NULL
        BEGIN
            DELETE FROM t_FADept WHERE FAlterID = @A
            DELETE FROM t_FAExpense WHERE FAlterID = @A
            DELETE FROM t_FAOrgFor WHERE FAlterID = @A
            DELETE FROM t_FACardItem WHERE FAlterID = @A
            DELETE FROM t_FADevice WHERE FAlterID = @A
            DELETE FROM t_FACard WHERE FAlterID = @A
            DELETE FROM t_FAAlter WHERE FAlterID = @A
        END
)sql";

// Batch 1. The cursor has a fixed order; every lookup is reset per row; a
// voucher of the card's addition period was already folded into the card
// by the original cards and is not merged again. A voucher whose card is
// gone changes no other card; a group, mode or life that is not found
// keeps the card's own.
const char *const kFoldVouchers = R"sql(
DECLARE @CurPeriod INT
SELECT @CurPeriod = FCurrPeriod FROM AIS_GLPref
UPDATE AIS_FABalDept SET FZ8InterID = i.FItemID FROM AIS_FABalDept d INNER JOIN t_Item i ON i.FItemClassID = 2 AND i.FShortNumber = REPLACE(d.FDeptObjID, '.', '')
UPDATE AIS_FABalExpense SET FZ8InterID = a.FZ8InterID FROM AIS_FABalExpense e INNER JOIN AIS_GLAcct a ON a.FAcctID = e.FExpenseAcctID
UPDATE AIS_FABalFor SET FZ8InterID = c.FZ8InterID FROM AIS_FABalFor f INNER JOIN AIS_GLCy c ON c.FCyID = f.FCyID
DECLARE @N VARCHAR(40), @Date DATETIME, @P INT, @Mode INT, @Grp INT, @Status INT, @OrgVal MONEY, @Salvage MONEY, @Method INT, @Accum MONEY, @Adj INT, @T INT
DECLARE @A INT, @I INT, @G INT, @S INT, @M INT, @D INT, @L DECIMAL(28, 10), @ExpCount INT
DECLARE curVch CURSOR FOR SELECT FAssetID, FDate, FPeriod, FAlterID, FGroupID, FStatus, FOrgVal, FSalvage, FDeprMethod, FAccumDepr, FAdjType, FType FROM AIS_FAVch ORDER BY FAssetID, FPeriod, FType
OPEN curVch
FETCH NEXT FROM curVch INTO @N, @Date, @P, @Mode, @Grp, @Status, @OrgVal, @Salvage, @Method, @Accum, @Adj, @T
WHILE @@FETCH_STATUS = 0
BEGIN
    SET @A = NULL
    IF @P = @CurPeriod AND @T = 0
    BEGIN
        SELECT @A = FAlterID FROM t_FACard WHERE FAssetNumber = @N
{removeCard}
    END
    ELSE IF @P <> @CurPeriod AND @T = 0
    BEGIN
        SELECT @A = c.FAlterID FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID WHERE c.FAssetNumber = @N AND a.FPeriod = 0
        UPDATE t_FACard SET FAccumDeprBuy = 0 WHERE FAlterID = @A
    END
    ELSE IF @P <> @CurPeriod AND @T = 10
    BEGIN
        SELECT @A = FAlterID FROM t_FACard WHERE FAssetNumber = @N
{removeCard}
    END
    ELSE IF @P <> @CurPeriod AND NOT EXISTS (SELECT 1 FROM AIS_FAVch WHERE FAssetID = @N AND FPeriod = @P AND FType = 0)
    BEGIN
        SET @I = NULL
        SELECT @I = FZ8InterID FROM AIS_FACard WHERE FAssetID = @N
        SELECT @A = FAlterID FROM t_FAAlter WHERE FAssetID = @I
        IF @A IS NOT NULL
        BEGIN
            UPDATE t_FAAlter SET FYear = {yearOfDate}, FPeriod = 0, FAlterNum = 0, FDate = @Date, FNeedVoucher = 0, FExplanation = '', FCleared = 0, FNew = 1, FOtherAlter = 0, FPreparer = '', FChecker = '' WHERE FAssetID = @I
            SET @G = NULL
            SET @S = NULL
            SELECT @G = FZ8InterID, @S = CASE WHEN @Status = 1 THEN 2 WHEN @Status = 2 THEN 7 WHEN @Status = 3 THEN 8 ELSE @Status END FROM AIS_FAGroup WHERE FGroupID = @Grp
            SET @M = NULL
            SELECT @M = FZ8InterID FROM AIS_FAAlter WHERE FAlterID = @Mode
            SET @D = CASE WHEN @Method = 1 THEN CASE WHEN @Adj > 1 THEN 1 ELSE 6 END WHEN @Method = 2 THEN 9 WHEN @Method = 3 THEN CASE WHEN @Adj > 1 THEN 5 ELSE 7 END WHEN @Method = 4 THEN CASE WHEN @Adj > 1 THEN 4 ELSE 8 END ELSE @Method END
            IF @D = 0
            BEGIN
                SET @S = 7
                SET @D = 1
            END
            SET @L = NULL
            IF EXISTS (SELECT 1 FROM AIS_FABal WHERE FAssetID = @N AND FPeriod = @P + 1)
                SELECT @L = FLifeA FROM AIS_FABal WHERE FAssetID = @N AND FPeriod = @P + 1
            ELSE
                SELECT @L = FLifeA FROM AIS_FABal WHERE FAssetID = @N AND FPeriod = @P
            UPDATE t_FACard SET FGroupID = ISNULL(@G, FGroupID), FStatusID = ISNULL(@S, FStatusID), FOrgVal = FOrgVal + @OrgVal, FAlterModeID = ISNULL(@M, FAlterModeID), FDeprMethodID = ISNULL(@D, FDeprMethodID), FLifePeriods = ISNULL(@L, FLifePeriods), FAccumDepr = FAccumDepr + @Accum, FResidueVal = FResidueVal + @Salvage WHERE FAlterID = @A
            DELETE FROM t_FADept WHERE FAlterID = @A
            INSERT INTO t_FADept SELECT @A, 2, FZ8InterID, FRate / 100 FROM AIS_FABalDept WHERE FAssetID = @N AND FPeriod = @P
            DELETE FROM t_FAExpense WHERE FAlterID = @A
            SELECT @ExpCount = COUNT(*) FROM AIS_FABalExpense WHERE FAssetID = @N AND FPeriod = @P
            INSERT INTO t_FAExpense {expenseRows}
            DELETE FROM t_FAOrgFor WHERE FAlterID = @A
            INSERT INTO t_FAOrgFor SELECT @A, FZ8InterID, FExchRate, FOrgValFor, FOrgVal FROM AIS_FABalFor WHERE FAssetID = @N AND FPeriod = @P
        END
    END
    FETCH NEXT FROM curVch INTO @N, @Date, @P, @Mode, @Grp, @Status, @OrgVal, @Salvage, @Method, @Accum, @Adj, @T
END
CLOSE curVch
DEALLOCATE curVch
)sql";

// Fills the three placeholders of the cursor batch with raw text, so each spliced fragment must
// use the variable names the batch declares: @A (the card's alteration id), @N (the voucher's
// asset number), @P (its period), @Date and @ExpCount. The card-removal block is spliced twice:
// once in the current-period addition branch and once in the earlier-period clearing branch.
// chopped(2) cuts the last two characters of its wrapped text before that text lands inside a
// BEGIN ... END.
QString foldVouchersBatch() {
    // The year expression divides the period key that PeriodKeyHolding builds from @Date and @P by
    // 100, and the result becomes FYear of a folded card's alteration. The expense fragment is
    // inserted right after @ExpCount is counted from AIS_FABalExpense for @N and @P, so the
    // fragment can read that count.
    return SqlText(SqlBatch(kFoldVouchers))
        .raw("removeCard", SqlBatch(kRemoveCard).chopped(2))
        .raw("yearOfDate", PeriodKeyHolding(QStringLiteral("@Date"), QStringLiteral("@P")) + QStringLiteral(" / 100"))
        .raw("expenseRows", FaCardExpenseRows(QStringLiteral("@A"), QStringLiteral("@N"), QStringLiteral("@P"),
                                              QStringLiteral("@ExpCount")))
        .str();
}

// The work rows of one period (0: the opening row, @Latest: the latest).
const char *const kWorkRows =
    "INSERT INTO #TempBal (FAssetID, FYear, FPeriod, FDate, FAltDate, FCleared, FDeprPeriods, FWorkload, FOrgValP, "
    "FOrgValInc, FOrgValDec, FNumP, FNumAlter, FAccumDeprP, FAccumDeprInc, FAccumDeprDec, FDeprShould, FDepr, "
    "FDeprRate, FDeprShouldLP, FDeprRemain, FYtdOrgValInc, FYtdOrgValDec, FYtdDeprInc, FYtdDeprDec, FHasDepr, "
    "FDecPreP, FDecPreInc, FDecPreDec, FYtdDecPreInc, FYtdDecPreDec) SELECT b.FZ8InterID, @CurYear, {FPeriod}, "
    "ISNULL((SELECT TOP 1 a.FDate FROM t_FAAlter a INNER JOIN t_FACard c ON c.FAlterID = a.FAlterID WHERE "
    "c.FAssetNumber = b.FAssetID AND a.FPeriod <= b.FPeriod ORDER BY a.FPeriod DESC), '1990-01-01'), ISNULL((SELECT "
    "TOP 1 a.FDate FROM t_FAAlter a INNER JOIN t_FACard c ON c.FAlterID = a.FAlterID WHERE c.FAssetNumber = "
    "b.FAssetID AND a.FPeriod <= b.FPeriod ORDER BY a.FPeriod DESC), '1990-01-01'), 0, ISNULL(b.FPeriodsA, 0), 0, "
    "b.FOrgVal, 0, 0, 1, 0, b.FAccumDepr, 0, 0, b.FDeprPerPeriod, b.FDepr, 0, 0, 0, b.FDebitOrg, b.FCreditOrg, "
    "b.FDebitDepr, b.FCreditDepr, 1, 0, 0, 0, CASE WHEN b.FYtdDevalue > 0 THEN b.FYtdDevalue ELSE 0 END, CASE WHEN "
    "b.FYtdDevalue > 0 THEN 0 ELSE -b.FYtdDevalue END FROM AIS_FABal b WHERE b.FPeriod = @Latest AND b.FZ8InterID IN "
    "(SELECT FAssetID FROM t_FAAlter)";

// Batch 2: the opening and latest balance rows. Opening values come from
// the asset's earlier card; a card cleared in an earlier year has none and
// is left as it is. Several vouchers of one period add up.
const char *const kBalanceRows = R"sql(
DECLARE @CurYear INT, @CurPeriod INT, @Latest INT, @I INT, @Y INT, @P INT, @Q DECIMAL(16, 6), @V MONEY, @T INT, @OrgVal MONEY, @Accum MONEY, @N VARCHAR(40), @MaxP INT
SELECT @CurYear = FCurrYear, @CurPeriod = FCurrPeriod FROM AIS_GLPref
SELECT @Latest = MAX(FPeriod) FROM AIS_FABal
{openingRows}
{latestRows}
UPDATE #TempBal SET FNumP = 0, FOrgValP = 0 WHERE NOT EXISTS (SELECT 1 FROM t_FAAlter a WHERE a.FAssetID = #TempBal.FAssetID AND a.FPeriod = 0 AND a.FNew = 1)
DECLARE curAlt CURSOR FOR SELECT FAssetID, FYear, FPeriod FROM t_FAAlter WHERE FNew = 0 ORDER BY FAlterID, FYear, FPeriod
OPEN curAlt
FETCH NEXT FROM curAlt INTO @I, @Y, @P
WHILE @@FETCH_STATUS = 0
BEGIN
    SET @Q = NULL
    SET @V = NULL
    SELECT TOP 1 @Q = c.FNum, @V = c.FOrgVal FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID WHERE a.FAssetID = @I AND a.FYear * 100 + a.FPeriod < @Y * 100 + @P ORDER BY a.FYear ASC, a.FPeriod DESC
    IF @Q IS NOT NULL UPDATE #TempBal SET FNumP = @Q, FOrgValP = @V WHERE FAssetID = @I AND FYear = @Y AND FPeriod = @P
    FETCH NEXT FROM curAlt INTO @I, @Y, @P
END
CLOSE curAlt
DEALLOCATE curAlt
DECLARE curAdj CURSOR FOR SELECT FAssetID, FPeriod, FType, FOrgVal, FAccumDepr FROM AIS_FAVch WHERE FPeriod < (SELECT MAX(FPeriod) FROM AIS_FAVch) ORDER BY FAlterID, FPeriod
OPEN curAdj
FETCH NEXT FROM curAdj INTO @N, @P, @T, @OrgVal, @Accum
WHILE @@FETCH_STATUS = 0
BEGIN
    SET @I = NULL
    SELECT @I = FZ8InterID FROM AIS_FACard WHERE FAssetID = @N
    UPDATE #TempBal SET FNumAlter = FNumAlter + CASE WHEN @T = 0 THEN 1 WHEN @T = 10 THEN -1 ELSE 0 END WHERE FAssetID = @I AND FPeriod = @P
    IF @OrgVal > 0 UPDATE #TempBal SET FOrgValInc = FOrgValInc + @OrgVal WHERE FAssetID = @I AND FPeriod = @P
    ELSE IF @OrgVal < 0 UPDATE #TempBal SET FOrgValDec = FOrgValDec + ABS(@OrgVal) WHERE FAssetID = @I AND FPeriod = @P
    IF @Accum > 0 UPDATE #TempBal SET FAccumDeprInc = FAccumDeprInc + @Accum, FYtdDeprInc = FYtdDeprInc + @Accum WHERE FAssetID = @I AND FPeriod = @P
    ELSE IF @Accum < 0 UPDATE #TempBal SET FAccumDeprDec = FAccumDeprDec + ABS(@Accum), FYtdDeprDec = FYtdDeprDec + ABS(@Accum) WHERE FAssetID = @I AND FPeriod = @P
    FETCH NEXT FROM curAdj INTO @N, @P, @T, @OrgVal, @Accum
END
CLOSE curAdj
DEALLOCATE curAdj
DECLARE curWork CURSOR FOR SELECT FAssetID, FYear, FPeriod FROM #TempBal ORDER BY FAssetID, FYear, FPeriod
OPEN curWork
FETCH NEXT FROM curWork INTO @I, @Y, @P
WHILE @@FETCH_STATUS = 0
BEGIN
    IF EXISTS (SELECT 1 FROM #TempBal WHERE FAssetID = @I AND FYear * 100 + FPeriod < @Y * 100 + @P)
    BEGIN
        SELECT TOP 1 @Q = FNumP + FNumAlter, @V = FOrgValP + FOrgValInc - FOrgValDec FROM #TempBal WHERE FAssetID = @I AND FYear * 100 + FPeriod < @Y * 100 + @P ORDER BY FYear ASC, FPeriod DESC
        UPDATE #TempBal SET FNumP = @Q, FOrgValP = @V WHERE FAssetID = @I AND FPeriod = @P
    END
    IF EXISTS (SELECT 1 FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID WHERE a.FAssetID = @I AND c.FStatusID = 7)
        UPDATE #TempBal SET FDeprShould = 0, FDepr = 0 WHERE FAssetID = @I
    IF EXISTS (SELECT 1 FROM AIS_FAVch v INNER JOIN AIS_FACard c ON c.FAssetID = v.FAssetID WHERE v.FType = 0 AND v.FPeriod = @P AND c.FZ8InterID = @I)
        UPDATE #TempBal SET FAccumDeprP = 0 WHERE FAssetID = @I AND FPeriod = @P
    IF EXISTS (SELECT 1 FROM t_FAAlter WHERE FAssetID = @I AND FNew = 1 AND FYear = @Y AND FPeriod = @P)
        UPDATE #TempBal SET FHasDepr = 0 WHERE FAssetID = @I AND FPeriod = @P
    IF EXISTS (SELECT 1 FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID WHERE a.FAssetID = @I AND c.FStatusID = 7)
    BEGIN
        IF EXISTS (SELECT 1 FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID WHERE a.FAssetID = @I AND c.FStatusID = 7 AND a.FNew = 0)
        BEGIN
            SELECT @MaxP = MAX(a.FPeriod) FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID WHERE a.FAssetID = @I AND c.FStatusID = 7 AND a.FNew = 0
            IF @P <= @MaxP UPDATE #TempBal SET FHasDepr = 0 WHERE FAssetID = @I AND FPeriod = @P
        END
        ELSE
            UPDATE #TempBal SET FHasDepr = 0 WHERE FAssetID = @I AND FPeriod = @P
    END
    IF EXISTS (SELECT 1 FROM AIS_FAJob WHERE FZ8InterID = @I AND FPeriod < @CurPeriod)
        UPDATE #TempBal SET FWorkload = (SELECT SUM(FJob) FROM AIS_FAJob WHERE FZ8InterID = @I AND FPeriod < @CurPeriod) WHERE FAssetID = @I AND FPeriod = 0
    IF EXISTS (SELECT 1 FROM AIS_FAJob WHERE FZ8InterID = @I AND FPeriod = @CurPeriod)
        UPDATE #TempBal SET FWorkload = (SELECT TOP 1 FJob FROM AIS_FAJob WHERE FZ8InterID = @I AND FPeriod = @P) WHERE FAssetID = @I AND FPeriod = @P
    FETCH NEXT FROM curWork INTO @I, @Y, @P
END
CLOSE curWork
DEALLOCATE curWork
INSERT INTO t_FABalance ({columns}) SELECT {columns} FROM #TempBal
DROP TABLE #TempBal
)sql";

// The work table is opened in the same text as the rows that fill it, so #TempBal exists when the
// inserts run, and the closing DROP TABLE of kBalanceRows removes it. kWorkRows is spliced twice,
// after @CurYear and @Latest are declared and set. Both copies read the AIS_FABal rows of period
// @Latest whose asset appears in t_FAAlter, and they differ only in the FPeriod written: 0 or
// @Latest. The curAlt and curWork cursors then rewrite FNumP and FOrgValP of these rows.
QString balanceRowsBatch() {
    // {columns} gets the same list on both sides of the final INSERT ... SELECT, so each #TempBal
    // column lands in the t_FABalance column of the same name.
    return FaOpenBalanceWorkTable(FaWorkTable::Temporary) +
           SqlText(SqlBatch(kBalanceRows))
               .raw("openingRows", SqlText(kWorkRows).raw("FPeriod", QStringLiteral("0")).str())
               .raw("latestRows", SqlText(kWorkRows).raw("FPeriod", QStringLiteral("@Latest")).str())
               .raw("columns", FaBalanceColumns())
               .str();
}

// Batch 3: the balance cards and details. Devices keep their own number
// (matched per card and name); an expense row of the departments' class
// with no department row of its own takes the card's department rows, and
// so does an expense row without item, which names no combination (as on
// its card).
const char *const kBalanceCards = R"sql(
IF OBJECT_ID(N'tempdb..[#TempFACard]') IS NOT NULL DROP TABLE #TempFACard
CREATE TABLE #TempFACard (FAssetID INT NULL, FPeriod INT NULL, {definitions})
CREATE INDEX ix_TempFACard_Asset ON #TempFACard (FAssetID, FPeriod)
INSERT INTO #TempFACard (FAssetID, FPeriod, {cardColumns}) SELECT a.FAssetID, a.FPeriod, {cardValues} FROM t_FAAlter a LEFT JOIN t_FACard c ON c.FAlterID = a.FAlterID ORDER BY a.FAssetID, a.FPeriod
UPDATE AIS_FAExtra SET FZ8InterID = CAST(d.FNumber AS int) FROM AIS_FAExtra x INNER JOIN t_FACard c ON c.FAssetNumber = x.FAssetID INNER JOIN t_FADevice d ON d.FAlterID = c.FAlterID AND d.FName = x.FName
DECLARE @I INT, @P INT, @B INT, @N NVARCHAR(50), @DeptP INT, @ExpP INT, @ForP INT
SELECT @DeptP = MAX(FPeriod) FROM AIS_FABalDept
SELECT @ExpP = MAX(FPeriod) FROM AIS_FABalExpense
SELECT @ForP = MAX(FPeriod) FROM AIS_FABalFor
DECLARE curBal CURSOR FOR SELECT FAssetID, FPeriod, FBalID FROM t_FABalance ORDER BY FBalID, FAssetID, FPeriod
OPEN curBal
FETCH NEXT FROM curBal INTO @I, @P, @B
WHILE @@FETCH_STATUS = 0
BEGIN
    IF @P > (SELECT MIN(FPeriod) FROM #TempFACard WHERE FAssetID = @I) AND NOT EXISTS (SELECT 1 FROM #TempFACard WHERE FAssetID = @I AND FPeriod = @P)
        INSERT INTO #TempFACard (FAssetID, FPeriod, {cardColumns}) SELECT FAssetID, @P, {cardColumns} FROM #TempFACard WHERE FAssetID = @I AND FPeriod = (SELECT MAX(m.FPeriod) FROM #TempFACard m WHERE m.FAssetID = @I AND m.FPeriod < @P)
    INSERT INTO t_FABalCard (FBalID, {cardColumns}) SELECT @B, {cardColumns} FROM #TempFACard WHERE FAssetID = @I AND FPeriod = @P
    SET @N = NULL
    SELECT @N = FAssetID FROM AIS_FACard WHERE FZ8InterID = @I
    INSERT INTO t_FABalDept (FBalID, FItemClsID, FItemID, FRate, FAmount) SELECT @B, FDeptClsID, FZ8InterID, FRate / 100, FDepr FROM AIS_FABalDept WHERE FAssetID = @N AND FPeriod = @DeptP
    INSERT INTO t_FABalExpense (FBalID, FAcctID, FDetailID, FRate, FAmount, FDeptID) SELECT @B, e.FZ8InterID, ISNULL(c.FDetailID, 0), e.FRate / 100, e.FDepr * d.FRate / 100, d.FZ8InterID FROM AIS_FABalExpense e LEFT JOIN AIS_FABalDept d ON d.FAssetID = e.FAssetID AND d.FPeriod = e.FPeriod AND d.FDeptClsID = e.FExpenseClsID AND d.FDeptObjID = e.FExpenseObjID LEFT JOIN t_ItemDetail c ON c.FDetailCount = 1 AND c.F2 = d.FZ8InterID WHERE e.FAssetID = @N AND e.FPeriod = @ExpP AND d.FAssetID IS NOT NULL
    INSERT INTO t_FABalExpense (FBalID, FAcctID, FDetailID, FRate, FAmount, FDeptID) SELECT DISTINCT @B, e.FZ8InterID, CASE WHEN ISNULL(e.FExpenseClsID, 0) = 0 THEN 0 ELSE ISNULL(c.FDetailID, 0) END, e.FRate / 100, e.FDepr * d.FRate / 100, d.FZ8InterID FROM AIS_FABalExpense e LEFT JOIN AIS_FABalDept d ON d.FAssetID = e.FAssetID AND d.FPeriod = e.FPeriod LEFT JOIN t_ItemDetail c ON c.FDetailCount = 1 AND c.F2 = d.FZ8InterID WHERE e.FAssetID = @N AND e.FPeriod = @ExpP AND NOT EXISTS (SELECT 1 FROM AIS_FABalDept x WHERE x.FAssetID = e.FAssetID AND x.FPeriod = e.FPeriod AND x.FDeptClsID = e.FExpenseClsID AND x.FDeptObjID = e.FExpenseObjID)
    INSERT INTO t_FABalOrgFor (FBalID, FCyID, FExchRate, FAmountFor, FAmount) SELECT @B, FZ8InterID, FExchRate, FOrgValFor, FOrgVal FROM AIS_FABalFor WHERE FAssetID = @N AND FPeriod = @ForP
    INSERT INTO t_FABalDevice (FBalID, FDeviceID, FNumber, FName, FModel, FLocationID, FDate, FUnit, FQty, FAmount, FRemark) SELECT @B, FZ8InterID, CASE WHEN FZ8InterID < 1000 THEN RIGHT('000' + CAST(FZ8InterID AS varchar), 3) ELSE CAST(FZ8InterID AS varchar) END, FName, FModel, 0, getdate(), FUnit, FQty, FAmount, '' FROM AIS_FAExtra WHERE FAssetID = @N
    INSERT INTO t_FABalCardItem (FBalID) VALUES (@B)
    FETCH NEXT FROM curBal INTO @I, @P, @B
END
CLOSE curBal
DEALLOCATE curBal
)sql";

// Fills three placeholders: the column definitions of #TempFACard; the card column list, used for
// #TempFACard, for t_FABalCard and for the period copies; and the same list prefixed with "c.",
// the alias of t_FACard in the seeding select.
QString balanceCardsBatch() {
    // Because the seeding select uses a LEFT JOIN, an alteration without a card still gets a
    // #TempFACard row, with NULL card values. That row can then be copied into a balance card like
    // any other.
    return SqlText(SqlBatch(kBalanceCards))
        .raw("definitions", FaCardColumnDefinitions(QStringLiteral("DECIMAL(16, 6)")))
        .raw("cardColumns", FaCardColumns())
        .raw("cardValues", FaCardColumns(QStringLiteral("c.")))
        .str();
}

// Batch 4: the card's accumulated depreciation is the whole of it, as its
// balance row of the latest period holds it (earlier years included), and
// its periods used those of its balance rows.
const char *const kCardTotals = R"sql(
UPDATE t_FACard SET FAccumDepr = ISNULL(b.FAccumDepr, c.FAccumDepr) FROM t_FACard c INNER JOIN AIS_FABal b ON b.FAssetID = c.FAssetNumber AND b.FPeriod = (SELECT MAX(FPeriod) FROM AIS_FABal)
UPDATE t_FACard SET FPeriodsUsed = b.FDeprPeriods FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID INNER JOIN t_FABalance b ON b.FAssetID = a.FAssetID
)sql";

// A card with staged balances but none in the latest balance period gets
// no balance rows, and batch 4 leaves it the accumulated depreciation of
// its original card: one warning names those cards.
void reportCardsWithoutLatestBalance(StepKit &kit) {
    // Any std::exception from the query, the reads or the log write ends the check without a
    // message; the caller's result does not depend on it.
    try {
        // Selects the cards whose asset number has AIS_FABal rows but none in AIS_FABal's highest
        // period. FLatest repeats that highest period on every row, and the rows come in
        // asset-number order.
        auto rs = kit.query(QStringLiteral(
            "SELECT c.FAssetNumber, (SELECT MAX(FPeriod) FROM AIS_FABal) AS FLatest FROM t_FACard c WHERE EXISTS "
            "(SELECT 1 FROM AIS_FABal b WHERE b.FAssetID = c.FAssetNumber) AND NOT EXISTS (SELECT 1 FROM AIS_FABal b "
            "WHERE b.FAssetID = c.FAssetNumber AND b.FPeriod = (SELECT MAX(FPeriod) FROM AIS_FABal)) ORDER BY "
            "c.FAssetNumber"));
        // With no recordset or no matching card, nothing is logged.
        if (!rs || rs->Eof()) return;
        // Read once from the first row, since the uncorrelated subquery gives the same period on
        // every row.
        const QString latest = record::text(*rs, QStringLiteral("FLatest"));
        FaCardList cards;
        // Gathers every returned asset number before the single log call, so all such cards share
        // one message.
        for (; !rs->Eof(); rs->MoveNext()) cards.add(record::text(*rs, QStringLiteral("FAssetNumber")));
        // The message names the cards and the latest staged period. It says their balances were
        // not converted and their accumulated depreciation is still the original card's, to be
        // checked in the fixed-asset module after the upgrade.
        WriteUpgradeLog(QStringLiteral("固定资产"),
                        QStringLiteral("固定资产") + cards.text() + QStringLiteral("在最近的余额期间（第") + latest +
                            QStringLiteral("期）没有余额记录，未升级其余额，卡片的累计折旧仍为原始卡片的数值，请升级后"
                                           "在固定资产中核对。"),
                        QString(), 1);
    } catch (const std::exception &) {
        // The warning is an aid; the cards are converted either way.
    }
}

}  // namespace

// Runs four SQL batches in a fixed order, each reading what the one before wrote. Batch 1 folds
// vouchers into t_FACard and turns a folded card's alteration into a period-0 FNew = 1 row. Batch
// 2 builds balance rows from those alterations into t_FABalance. Batch 3 walks t_FABalance by
// FBalID to add balance cards and details. Batch 4 reads t_FABalance for the periods used. The
// method returns 2 at the first failed batch, leaving the later ones unsent, and 0 otherwise.
int clsEboFa::UpgradeFABalanceData(StepKit &kit) {
    // One prefix serves all four batches, so an error message alone does not tell which batch
    // failed.
    const QString prefix = QStringLiteral("升级【固定资产-余额】时出错：");
    // Runs before batch 1 deletes or rewrites any card or alteration, so it sees them as they were
    // before this phase.
    FaReportAlterationsWithoutCard(kit);
    kit.progress(80);
    // Batch 1 walks AIS_FAVch by asset number, period and type. A current-period addition (type 0)
    // removes the card; an earlier addition only zeroes FAccumDeprBuy of the period-0 card; an
    // earlier clearing (type 10) removes the card. Any other earlier voucher in a period without
    // an addition adds its value, depreciation and salvage to the card. Status 1 becomes 2, 2
    // becomes 7 and 3 becomes 8. Method 3 with adjustment type 2 gives method 5, with type 1 it
    // gives 7; method 0 gives method 1 and status 7.
    if (!sendBatch(kit, foldVouchersBatch(), prefix)) return 2;
    kit.progress(80);
    // Batch 2 fills #TempBal and adds each voucher, except those of AIS_FAVch's highest period, to
    // its period row. It then chains each asset's rows in period order: a row with an earlier row
    // takes FNumP and FOrgValP from it. Example: an opening row with FNumP 1, FNumAlter 0,
    // FOrgValP 1000, FOrgValInc 200 and FOrgValDec 50 gives the latest row FNumP 1 and FOrgValP
    // 1150. An asset with any card of status 7 gets FDeprShould and FDepr zeroed on every row.
    if (!sendBatch(kit, balanceRowsBatch(), prefix)) return 2;
    kit.progress(90);
    // Batch 3 copies each alteration's card into #TempFACard. For every t_FABalance row it then
    // writes a balance card; department, expense, foreign-currency and device rows; and an empty
    // card-item row. A balance period with no card copy takes the nearest earlier copy: copies at
    // periods 0 and 3 and a balance row at 5 add a period-5 copy of the period-3 card. Expense
    // amount is expense depreciation times department rate: 300 at 40 gives 120. Device number 7
    // is written as 007.
    if (!sendBatch(kit, balanceCardsBatch(), prefix)) return 2;
    // Batch 4 sets each card's FAccumDepr from the AIS_FABal row of the highest staged period,
    // matched by asset number; a card without such a row keeps its value. It sets FPeriodsUsed
    // from FDeprPeriods of a t_FABalance row of the card's asset.
    if (!sendBatch(kit, SqlBatch(kCardTotals), prefix)) return 2;
    // Runs after batch 4, so it describes the cards as that batch left them; whatever it finds,
    // the method still returns 0.
    reportCardsWithoutLatestBalance(kit);
    return 0;
}
