// The closing phases: a card's single expense row spread over its
// departments (balances only), the depreciated periods of the balance rows
// settled, and the entry that counts and lists the cards.
#include "foundation/ErrorText.h"
#include "foundation/UpgradeLog.h"
#include "platform/ado/Recordset.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/StepKit.h"

namespace {

// A card whose departments share one expense row gets an expense row per
// department at its rate; so do the current period's balance rows of the
// card's asset.
const char *const kAllocation = R"sql(
DECLARE @A VARCHAR(255), @X BIGINT, @K BIGINT, @D BIGINT, @R DECIMAL(10, 2), @T BIGINT, @B BIGINT, @M DECIMAL(28, 2), @Cur INT
SELECT @Cur = FValue FROM t_SystemProfile WHERE FCategory = 'FA' AND FKey = 'CurrentPeriod'
DECLARE curAlloc CURSOR FOR SELECT d.FAlterID FROM (SELECT FAlterID, COUNT(*) AS FCount FROM t_FADept GROUP BY FAlterID) d INNER JOIN (SELECT FAlterID, COUNT(*) AS FCount FROM t_FAExpense GROUP BY FAlterID) e ON e.FAlterID = d.FAlterID WHERE d.FCount > 1 AND e.FCount = 1
OPEN curAlloc
FETCH NEXT FROM curAlloc INTO @A
WHILE @@FETCH_STATUS = 0
BEGIN
    SELECT @X = FAcctID FROM t_FAExpense WHERE FAlterID = @A
    DECLARE curDept CURSOR FOR SELECT FItemClsID, FItemID, FRate FROM t_FADept WHERE FAlterID = @A ORDER BY FItemClsID, FItemID
    OPEN curDept
    FETCH NEXT FROM curDept INTO @K, @D, @R
    WHILE @@FETCH_STATUS = 0
    BEGIN
        IF EXISTS (SELECT 1 FROM t_FAExpense WHERE FAlterID = @A AND FDeptID = @D)
            UPDATE t_FAExpense SET FRate = @R WHERE FAlterID = @A AND FDeptID = @D
        ELSE
        BEGIN
            SET @T = NULL
            SELECT @T = FDetailID FROM t_ItemDetailV WHERE FItemClassID = @K AND FItemID = @D
            INSERT INTO t_FAExpense (FAlterID, FAcctID, FDetailID, FRate, FDeptID) VALUES (@A, @X, @T, @R, @D)
        END
        FETCH NEXT FROM curDept INTO @K, @D, @R
    END
    CLOSE curDept
    DEALLOCATE curDept
    DECLARE curBal CURSOR FOR SELECT d.FBalID FROM (SELECT FBalID, COUNT(*) AS FCount FROM t_FABalDept GROUP BY FBalID) d INNER JOIN (SELECT FBalID, COUNT(*) AS FCount FROM t_FABalExpense GROUP BY FBalID) e ON e.FBalID = d.FBalID INNER JOIN t_FABalance l ON l.FBalID = d.FBalID WHERE d.FCount > 1 AND e.FCount = 1 AND l.FPeriod = @Cur AND l.FAssetID = (SELECT FAssetID FROM t_FAAlter WHERE FAlterID = @A)
    OPEN curBal
    FETCH NEXT FROM curBal INTO @B
    WHILE @@FETCH_STATUS = 0
    BEGIN
        DECLARE curBalDept CURSOR FOR SELECT FItemClsID, FItemID, FRate, FAmount FROM t_FABalDept WHERE FBalID = @B
        OPEN curBalDept
        FETCH NEXT FROM curBalDept INTO @K, @D, @R, @M
        WHILE @@FETCH_STATUS = 0
        BEGIN
            IF EXISTS (SELECT 1 FROM t_FABalExpense WHERE FBalID = @B AND FDeptID = @D)
                UPDATE t_FABalExpense SET FRate = @R, FAmount = @M WHERE FBalID = @B AND FDeptID = @D
            ELSE
            BEGIN
                SET @T = NULL
                SELECT @T = FDetailID FROM t_ItemDetailV WHERE FItemClassID = @K AND FItemID = @D
                INSERT INTO t_FABalExpense (FBalID, FAcctID, FDetailID, FRate, FAmount, FDeptID) VALUES (@B, @X, @T, @R, @M, @D)
            END
            FETCH NEXT FROM curBalDept INTO @K, @D, @R, @M
        END
        CLOSE curBalDept
        DEALLOCATE curBalDept
        FETCH NEXT FROM curBal INTO @B
    END
    CLOSE curBal
    DEALLOCATE curBal
    FETCH NEXT FROM curAlloc INTO @A
END
CLOSE curAlloc
DEALLOCATE curAlloc
)sql";

// A key without its row leaves its variable NULL, so the statements that
// depend on it change nothing. A period counts one more only when the card
// depreciated in it; a period without depreciation keeps the count of the
// card's period before it (period 1 the year-start row's, the period a
// card enters its own), taken in period order so that a run of them keeps
// one count and the count never falls. A card fully depreciated or cleared
// in an earlier year keeps its count, and the opening row gives back only
// what its start period added.
const char *const kDeprPeriods = R"sql(
DECLARE @S INT, @C INT, @P INT, @Last INT
SELECT @S = ISNULL(FValue, 1) FROM t_SystemProfile WHERE FCategory = 'FA' AND FKey = 'StartPeriod'
SELECT @C = ISNULL(FValue, 1) FROM t_SystemProfile WHERE FCategory = 'FA' AND FKey = 'CurrentPeriod'
UPDATE t_FABalance SET FDeprPeriods = FDeprPeriods + 1 WHERE FHasDepr = 1 AND FDepr <> 0 AND FPeriod > 0 AND FPeriod <> @C
SELECT @P = 1
SELECT @Last = ISNULL(MAX(FPeriod), 0) FROM t_FABalance
WHILE @P <= @Last
BEGIN
    IF @P <> @C
        UPDATE t SET FDeprPeriods = p.FDeprPeriods FROM t_FABalance t INNER JOIN t_FABalance p ON p.FAssetID = t.FAssetID AND p.FYear = t.FYear AND p.FPeriod = @P - 1 WHERE t.FPeriod = @P AND (t.FHasDepr = 0 OR t.FDepr = 0)
    SET @P = @P + 1
END
IF @C > 1
    UPDATE t SET FDeprPeriods = p.FDeprPeriods FROM t_FABalance t INNER JOIN t_FABalance p ON p.FAssetID = t.FAssetID AND p.FYear = t.FYear AND p.FPeriod = @C - 1 WHERE t.FPeriod = @C
IF @C > @S
    UPDATE t SET FDeprPeriods = CASE WHEN p.FHasDepr = 0 OR p.FDepr = 0 THEN p.FDeprPeriods WHEN p.FDeprPeriods - 1 < 0 THEN 0 ELSE p.FDeprPeriods - 1 END FROM t_FABalance t INNER JOIN t_FABalance p ON p.FAssetID = t.FAssetID AND p.FYear = t.FYear AND p.FPeriod = @S WHERE t.FPeriod = 0
)sql";

const QStringList kReportCaptions = {
    QStringLiteral("卡片代码"),       QStringLiteral("卡片名称"), QStringLiteral("规格型号"),
    QStringLiteral("资产类别"),       QStringLiteral("使用状况"), QStringLiteral("入账日期"),
    QStringLiteral("变动方式"),       QStringLiteral("经济用途"), QStringLiteral("折旧方法"),
    QStringLiteral("预计使用期间数"), QStringLiteral("存放地点")};
const QStringList kReportColumns = {
    QStringLiteral("FAssetNumber"), QStringLiteral("FAssetName"),  QStringLiteral("FModel"),
    QStringLiteral("FCroupName"),   QStringLiteral("FStatus"),     QStringLiteral("FBeginUseDate"),
    QStringLiteral("FAAlterMode"),  QStringLiteral("FEconomyUse"), QStringLiteral("FDeprMethod"),
    QStringLiteral("FLifePeriods"), QStringLiteral("FLocation")};

}  // namespace

int clsEboFa::closingBatch(StepKit &kit, const QString &batch, const QString &prefix) {
    try {
        return sendBatch(kit, batch, prefix) ? 0 : 2;
    } catch (const std::exception &e) {
        kit.failWith(prefix + ErrorDescription(e));
        return 2;
    }
}

int clsEboFa::UpdateFAAllocation(StepKit &kit) {
    return closingBatch(kit, SqlBatch(kAllocation), QStringLiteral("更新【固定资产-分配表】时出错："));
}

int clsEboFa::AdjustFADeprPeriods(StepKit &kit) {
    return closingBatch(kit, SqlBatch(kDeprPeriods), QStringLiteral("更新【固定资产-调整已折旧期间数】时出错："));
}

int clsEboFa::ReportFACards(StepKit &kit) {
    int count = 0;
    DetailLog detail;
    try {
        // A row per card, walked once: streamed, so only the report's text
        // is held.
        auto rs = kit.stream(QStringLiteral(
            "SELECT c.FAssetNumber, c.FAssetName, c.FModel, g.FName AS FCroupName, s.FName AS FStatus, "
            "CONVERT(varchar(100), c.FBeginUseDate, 23) AS FBeginUseDate, m.FName AS FAAlterMode, '经营用' AS "
            "FEconomyUse, d.FName AS FDeprMethod, c.FLifePeriods, CASE WHEN l.FName = '*' THEN '' ELSE l.FName END AS "
            "FLocation FROM t_FACard c LEFT OUTER JOIN t_FAGroup g ON g.FID = c.FGroupID LEFT OUTER JOIN t_FAStatus s "
            "ON s.FID = c.FStatusID LEFT OUTER JOIN t_FAAlterMode m ON m.FID = c.FAlterModeID LEFT OUTER JOIN "
            "T_FaDeprMethod d ON d.FID = c.FDeprMethodID LEFT OUTER JOIN t_FaLocation l ON l.FID = c.FLocationID"));
        if (rs && !rs->Eof()) {
            DetailTable table(QStringLiteral("固定资产卡片"), kReportCaptions);
            for (; !rs->Eof(); rs->MoveNext()) table.addRecord(*rs, kReportColumns);
            count = table.count();
            detail = table.packed();
        }
    } catch (const std::exception &e) {
        // Cards that cannot be read are no count of converted cards.
        kit.failWith(QStringLiteral("读取升级后的固定资产卡片时出错：") + ErrorDescription(e));
        return 2;
    }
    WriteUpgradeLog(QStringLiteral("固定资产卡片"),
                    QStringLiteral("升级固定资产卡片成功数目：") + QString::number(count),
                    count > 0 ? QStringLiteral("查看详细") : QString(), 0, detail);
    kit.progress(100);
    return 0;
}
