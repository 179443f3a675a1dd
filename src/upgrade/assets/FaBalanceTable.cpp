// The period balance table of the current year: the staged balances are
// copied into the work table TempBal, corrected with the alteration history
// (opening quantities, alteration amounts, dates, quantities and workloads)
// and moved into t_FABalance.
#include "foundation/SqlText.h"
#include "platform/ado/Recordset.h"
#include "upgrade/assets/FaBalanceLayout.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

namespace {

// The staged balances of the current year in the work table. The addition
// period of a card with an alteration folded in starts from the opening
// row's amounts (joined through the card's asset id); its year-to-date
// increase stays its own, the addition and the alteration folded into it.
const char *const kWorkRows = R"sql(
INSERT INTO TempBal (FAssetID, FYear, FPeriod, FDate, FAltDate, FCleared, FDeprPeriods, FWorkload, FOrgValP, FOrgValInc, FOrgValDec, FNumP, FNumAlter, FAccumDeprP, FAccumDeprInc, FAccumDeprDec, FDeprShould, FDepr, FDeprRate, FDeprShouldLP, FDeprRemain, FYtdOrgValInc, FYtdOrgValDec, FYtdDeprInc, FYtdDeprDec, FHasDepr, FDecPreP, FDecPreInc, FDecPreDec, FYtdDecPreInc, FYtdDecPreDec)
SELECT b.FZ8InterID, r.FCurrYear, b.FPeriod, '1990-01-01', '1990-01-01', 0, b.FPeriods, 0, b.FOrgVal, 0, 0, 1, 0, b.FAccumDepr, 0, 0, CASE WHEN b.FDepr > 0 THEN b.FDeprPerPeriod ELSE 0 END, b.FDepr, 0, 0, 0, b.FDebitOrg, b.FCreditOrg, b.FDebitDepr, b.FCreditDepr, 1, 0, 0, 0, CASE WHEN b.FYtdDevalue > 0 THEN b.FYtdDevalue ELSE 0 END, CASE WHEN b.FYtdDevalue > 0 THEN 0 ELSE -b.FYtdDevalue END FROM AIS_FABal b INNER JOIN AIS_GLPref r ON 1 = 1 WHERE b.FZ8InterID IS NOT NULL
UPDATE TempBal SET FNumP = 0 WHERE NOT EXISTS (SELECT 1 FROM t_FAAlter a WHERE a.FAssetID = TempBal.FAssetID AND a.FPeriod = 0 AND a.FNew = 1)
UPDATE t SET FOrgValP = z.FOrgValP, FAccumDeprP = z.FAccumDeprP, FDeprShould = z.FDeprShould, FDepr = z.FDepr FROM TempBal t INNER JOIN TempBal z ON z.FAssetID = t.FAssetID AND z.FPeriod = 0 WHERE EXISTS (SELECT 1 FROM AIS_FAVch a INNER JOIN AIS_FAVch o ON o.FAssetID = a.FAssetID AND o.FPeriod = a.FPeriod INNER JOIN AIS_FACard c ON c.FAssetID = a.FAssetID WHERE a.FType = 0 AND o.FType <> 0 AND c.FZ8InterID = t.FAssetID AND a.FPeriod = t.FPeriod)
)sql";

QString workTableBatch() { return FaOpenBalanceWorkTable(FaWorkTable::Target) + SqlBatch(kWorkRows); }

// The card rows of this asset (joined through its records).
const char *const kOpeningQuantity = R"sql(
DECLARE @Asset INT, @Year INT, @Period INT, @Num DECIMAL(23,6)
SET @Asset = {FAssetID} SET @Year = {FYear} SET @Period = {FPeriod}
SELECT TOP 1 @Num = c.FNum FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID WHERE a.FAssetID = @Asset AND a.FYear * 100 + a.FPeriod <= @Year * 100 + @Period ORDER BY a.FYear ASC, a.FPeriod DESC
UPDATE TempBal SET FNumP = @Num WHERE FAssetID = @Asset AND FYear = @Year AND FPeriod = @Period
)sql";

QString openingQuantityBatch(const ado::Recordset &rs) {
    return FaFromRecord(kOpeningQuantity, rs, {"FAssetID", "FYear", "FPeriod"}).str();
}

// Several alterations of one asset in one period add up. The staged
// year-to-date decrease already holds a clearing's depreciation: it is not
// added a second time.
const char *const kAlterationAmounts = R"sql(
DECLARE @Asset INT, @Number VARCHAR(200), @Period INT, @Type INT, @Cost MONEY, @Depr MONEY, @FoldCost MONEY, @FoldDepr MONEY
SET @Asset = {FAsset} SET @Number = {FAssetID} SET @Period = {FPeriod} SET @Type = {FType} SET @Cost = {FOrgVal} SET @Depr = {FAccumDepr}
UPDATE TempBal SET FNumAlter = FNumAlter + CASE WHEN @Type = 0 THEN 1 WHEN @Type = 10 THEN -1 ELSE 0 END WHERE FAssetID = @Asset AND FPeriod = @Period
SELECT @FoldCost = SUM(FOrgVal), @FoldDepr = SUM(FAccumDepr) FROM AIS_FAVch WHERE FAssetID = @Number AND FPeriod = @Period AND FZ8InterID = -1
SET @Cost = @Cost + ISNULL(@FoldCost, 0)
SET @Depr = @Depr + ISNULL(@FoldDepr, 0)
IF @Cost > 0 UPDATE TempBal SET FOrgValInc = FOrgValInc + @Cost WHERE FAssetID = @Asset AND FPeriod = @Period
ELSE IF @Cost < 0 UPDATE TempBal SET FOrgValDec = FOrgValDec + ABS(@Cost) WHERE FAssetID = @Asset AND FPeriod = @Period
IF @Depr > 0 UPDATE TempBal SET FAccumDeprInc = FAccumDeprInc + @Depr, FYtdDeprInc = FYtdDeprInc + @Depr WHERE FAssetID = @Asset AND FPeriod = @Period
ELSE IF @Depr < 0 UPDATE TempBal SET FAccumDeprDec = FAccumDeprDec + ABS(@Depr), FYtdDeprDec = FYtdDeprDec + CASE WHEN @Type = 10 THEN 0 ELSE ABS(@Depr) END WHERE FAssetID = @Asset AND FPeriod = @Period
IF @Type = 10 UPDATE TempBal SET FCleared = 1 WHERE FAssetID = @Asset AND FPeriod = @Period
)sql";

// The card number compares with a varchar column: a non-Unicode literal.
QString alterationAmountsBatch(const ado::Recordset &rs) {
    return FaFromRecord(kAlterationAmounts, rs, {"FAsset", "FPeriod", "FType", "FOrgVal", "FAccumDepr"})
        .text("FAssetID", record::text(rs, QStringLiteral("FAssetID")))
        .str();
}

// Each period's alteration date, opening quantity and workload.
const char *const kDates = R"sql(
DECLARE @Asset INT, @Year INT, @Period INT, @BalID INT, @Num DECIMAL(23,6), @Date DATETIME
SET @Asset = {FAssetID} SET @Year = {FYear} SET @Period = {FPeriod}
SELECT @Date = MAX(FDate) FROM t_FAAlter WHERE FAssetID = @Asset AND FYear * 100 + FPeriod <= @Year * 100 + @Period
SET @Date = ISNULL(@Date, '1990-01-01')
UPDATE TempBal SET FAltDate = @Date WHERE FAssetID = @Asset AND FYear * 100 + FPeriod = @Year * 100 + @Period AND FAltDate = '1990-01-01'
UPDATE TempBal SET FDate = @Date WHERE FAssetID = @Asset AND FYear * 100 + FPeriod = @Year * 100 + @Period + 1 AND FDate = '1990-01-01'
IF EXISTS (SELECT 1 FROM t_FAAlter WHERE FNew = 1 AND FAssetID = @Asset AND FYear = @Year AND FPeriod = @Period)
    UPDATE TempBal SET FOrgValP = 0, FAccumDeprP = 0, FHasDepr = 0 WHERE FAssetID = @Asset AND FYear * 100 + FPeriod = @Year * 100 + @Period
IF EXISTS (SELECT 1 FROM TempBal WHERE FAssetID = @Asset AND FYear * 100 + FPeriod < @Year * 100 + @Period)
BEGIN
    SELECT TOP 1 @Num = FNumP + FNumAlter FROM TempBal WHERE FAssetID = @Asset AND FYear * 100 + FPeriod < @Year * 100 + @Period ORDER BY FYear ASC, FPeriod DESC
    UPDATE TempBal SET FNumP = @Num WHERE FAssetID = @Asset AND FYear * 100 + FPeriod = @Year * 100 + @Period
END
IF EXISTS (SELECT 1 FROM AIS_FAJob WHERE FZ8InterID = @Asset AND FPeriod = @Period)
    UPDATE t SET FWorkload = j.Fjob FROM TempBal t INNER JOIN AIS_FAJob j ON j.FZ8InterID = t.FAssetID AND j.FPeriod = t.FPeriod WHERE t.FPeriod = @Period
)sql";

QString datesBatch(const ado::Recordset &rs) {
    return FaFromRecord(kDates, rs, {"FAssetID", "FYear", "FPeriod"}).str();
}

const char *const kDatesCompletion = R"sql(
UPDATE TempBal SET FDate = FAltDate WHERE FDate = '1990-01-01' AND FAltDate <> '1990-01-01'
)sql";

// The start period is the fixed-asset start of the target's options: the
// source's start period in its start year, else 1. The year-start row
// holds the position at the year start, as the staged period-0 row has it
// (never the end of period 1, which holds that period's changes); a set
// started later in its first year starts from its start period's row.
// Depreciation due, depreciation and rate come from the start period's row
// either way (a row without one keeps its own). The
// clearing period's year-to-date decrease: the year's decreases before it
// plus the period's own, the cleared value (the period's staged original
// value is already the value after the clearing).
const char *const kBalanceTable = R"sql(
DECLARE @Start INT
SELECT @Start = CASE WHEN FStartYear = FCurrYear THEN FStartPeriod ELSE 1 END FROM AIS_GLPref
UPDATE t SET FOrgValP = CASE WHEN b.FZ8InterID IS NULL THEN s.FOrgValP ELSE b.FOrgVal END, FAccumDeprP = CASE WHEN b.FZ8InterID IS NULL THEN s.FAccumDeprP ELSE b.FAccumDepr END, FDeprShould = ISNULL(s.FDeprShould, t.FDeprShould), FDepr = ISNULL(s.FDepr, t.FDepr), FDeprRate = ISNULL(s.FDeprRate, t.FDeprRate), FDeprPeriods = CASE WHEN b.FZ8InterID IS NULL THEN s.FDeprPeriods ELSE b.FPeriods END FROM TempBal t LEFT JOIN TempBal s ON s.FAssetID = t.FAssetID AND s.FYear = t.FYear AND s.FPeriod = @Start LEFT JOIN AIS_FABal b ON @Start = 1 AND b.FZ8InterID = t.FAssetID AND b.FPeriod = 0 WHERE t.FPeriod = 0 AND t.FDate <> '1990-01-01' AND (s.FAssetID IS NOT NULL OR b.FZ8InterID IS NOT NULL)
DELETE FROM TempBal WHERE FPeriod = 0 AND FDate = '1990-01-01'
DELETE FROM TempBal WHERE FPeriod BETWEEN 1 AND @Start - 1
UPDATE t SET FYtdOrgValDec = ISNULL((SELECT TOP 1 p.FYtdOrgValDec FROM TempBal p WHERE p.FAssetID = t.FAssetID AND p.FPeriod > 0 AND p.FYear * 100 + p.FPeriod < t.FYear * 100 + t.FPeriod ORDER BY p.FYear DESC, p.FPeriod DESC), 0) + t.FOrgValDec FROM TempBal t WHERE t.FCleared = 1
UPDATE TempBal SET FDeprShould = 0, FDepr = 0 WHERE FHasDepr = 0
INSERT INTO t_FABalance ({columns}) SELECT {columns} FROM TempBal
DROP TABLE TempBal
)sql";

}  // namespace

int clsEboFa::BuildFABalances(StepKit &kit) {
    kit.caption(QStringLiteral("正在构建卡片余额临时表..."));
    if (!sendBatch(kit, workTableBatch(), QStringLiteral("升级【固定资产-变动数据】构建临时表时出错："))) return 2;
    if (rowStep(
            kit,
            QStringLiteral("SELECT FAssetID, FYear, FPeriod FROM t_FAAlter WHERE FNew = 0 ORDER BY FAlterID, FYear, "
                           "FPeriod"),
            openingQuantityBatch, QStringLiteral("升级【固定资产-变动数据】更新期初原值和期初数量时出错："),
            QStringLiteral("正在更新余额表期初原值和期初数量("), 35, 10) == 2)
        return 2;
    if (rowStep(kit,
                QStringLiteral("SELECT c.FZ8InterID AS FAsset, v.FAssetID, v.FPeriod, v.FAccumDepr, v.FOrgVal, v.FType "
                               "FROM AIS_FAVch v INNER JOIN AIS_FACard c ON c.FAssetID = v.FAssetID WHERE "
                               "v.FZ8InterID > 0 AND c.FZ8InterID IS NOT NULL ORDER BY c.FZ8InterID, v.FPeriod"),
                alterationAmountsBatch, QStringLiteral("升级【固定资产-变动数据】更新调整数据时出错："),
                QStringLiteral("正在更新余额表变动调整数据("), 45, 10) == 2)
        return 2;
    const QString datesPrefix = QStringLiteral("升级【固定资产-变动数据】更新余额表每期原值和数量时出错：");
    if (rowStep(kit, QStringLiteral("SELECT FAssetID, FYear, FPeriod FROM TempBal ORDER BY FAssetID, FYear, FPeriod"),
                datesBatch, datesPrefix, QStringLiteral("正在更新余额表每期原值和数量("), 55, 5) == 2)
        return 2;
    if (!sendBatch(kit, SqlBatch(kDatesCompletion), datesPrefix)) return 2;
    if (!sendBatch(kit, SqlText(SqlBatch(kBalanceTable)).raw("columns", FaBalanceColumns()).str(),
                   QStringLiteral("升级【固定资产-余额数据】时出错：")))
        return 2;
    if (FaProgressThenCancelled(kit, 76)) return 2;
    return 0;
}
