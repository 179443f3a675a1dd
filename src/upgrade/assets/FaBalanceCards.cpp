// The balance cards: for every balance row the card as it stood in that
// period (through the work table TempFACard) and the period's departments,
// expense allocation, foreign values, devices and item row.
#include "foundation/Globals.h"
#include "foundation/Progress.h"
#include "foundation/SqlText.h"
#include "platform/ado/Recordset.h"
#include "upgrade/assets/FaCardColumns.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/StepKit.h"

namespace {

// One card state per asset and period: the period's last alteration, so a
// period with several alterations still gives one balance card. The
// devices are mapped per card and name to their device number.
const char *const kCardWorkTable = R"sql(
IF EXISTS (SELECT * FROM sysobjects WHERE id = OBJECT_ID(N'[dbo].[TempFACard]') AND OBJECTPROPERTY(id, N'IsUserTable') = 1) DROP TABLE [dbo].[TempFACard]
CREATE TABLE TempFACard (FAssetID INT NULL, FPeriod INT NULL, {definitions})
CREATE INDEX ix_TempFACard_Asset ON TempFACard (FAssetID, FPeriod)
INSERT INTO TempFACard (FAssetID, FPeriod, {cardColumns}) SELECT a.FAssetID, a.FPeriod, {cardValues} FROM t_FAAlter a INNER JOIN t_FACard c ON c.FAlterID = a.FAlterID WHERE c.FAssetNumber IS NOT NULL AND a.FAlterID = (SELECT MAX(l.FAlterID) FROM t_FAAlter l INNER JOIN t_FACard lc ON lc.FAlterID = l.FAlterID WHERE l.FAssetID = a.FAssetID AND l.FPeriod = a.FPeriod) ORDER BY a.FAssetID, a.FPeriod
UPDATE AIS_FAExtra SET FZ8InterID = CAST(d.FNumber AS int) FROM AIS_FAExtra x INNER JOIN t_FACard c ON c.FAssetNumber = x.FAssetID INNER JOIN t_FADevice d ON d.FAlterID = c.FAlterID AND d.FName = x.FName
)sql";

QString cardWorkTableBatch() {
    return SqlText(SqlBatch(kCardWorkTable))
        .raw("definitions", FaCardColumnDefinitions(QStringLiteral("DECIMAL(23, 6)")))
        .raw("cardColumns", FaCardColumns())
        .raw("cardValues", FaCardColumns(QStringLiteral("c.")))
        .str();
}

// One balance row's card and details. The combination of an expense row
// (a: the expense row, c: the single-department combination of its
// department row) is none on an account without items, as on the card;
// else its own department's. With expenses of the departments' class each
// expense row goes to its own department; otherwise each expense row's
// share of the depreciation goes to each department by its share. A
// device keeps its own number (as on the card).
const char *const kBalanceCard = R"sql(
DECLARE @Asset INT, @Period INT, @BalID INT, @Number NVARCHAR(50), @ExpCls INT
SET @Asset = {FAssetID} SET @Period = {FPeriod} SET @BalID = {FBalID}
IF NOT EXISTS (SELECT 1 FROM TempFACard WHERE FAssetID = @Asset AND FPeriod = @Period)
    INSERT INTO TempFACard (FAssetID, FPeriod, {cardColumns}) SELECT FAssetID, @Period, {cardColumns} FROM TempFACard WHERE FAssetID = @Asset AND FPeriod = (SELECT MAX(m.FPeriod) FROM TempFACard m WHERE m.FAssetID = @Asset AND m.FPeriod < @Period)
INSERT INTO t_FABalCard (FBalID, {cardColumns}) SELECT @BalID, {cardColumns} FROM TempFACard WHERE FAssetID = @Asset AND FPeriod = @Period
SELECT @Number = FAssetID FROM AIS_FACard WHERE FZ8InterID = @Asset
INSERT INTO t_FABalDept (FBalID, FItemClsID, FItemID, FRate, FAmount) SELECT @BalID, FDeptClsID, FZ8InterID, FRate / 100, FDepr FROM AIS_FABalDept WHERE FAssetID = @Number AND FPeriod = @Period
SELECT @ExpCls = FExpenseClsID FROM AIS_FABalExpense WHERE FAssetID = @Number AND FPeriod = @Period
IF @ExpCls = 2
    INSERT INTO t_FABalExpense (FBalID, FAcctID, FDetailID, FRate, FAmount, FDeptID) SELECT @BalID, a.FZ8InterID, CASE WHEN ISNULL(a.FExpenseClsID, 0) = 0 THEN 0 ELSE ISNULL(c.FDetailID, 0) END, a.FRate / 100, a.FDepr * b.FRate / 100, b.FZ8InterID FROM AIS_FABalExpense a LEFT JOIN AIS_FABalDept b ON b.FAssetID = a.FAssetID AND b.FPeriod = a.FPeriod AND b.FDeptClsID = a.FExpenseClsID AND b.FDeptObjID = a.FExpenseObjID LEFT JOIN t_ItemDetail c ON c.FDetailCount = 1 AND c.F2 = b.FZ8InterID WHERE a.FAssetID = @Number AND a.FPeriod = @Period
ELSE
    INSERT INTO t_FABalExpense (FBalID, FAcctID, FDetailID, FRate, FAmount, FDeptID) SELECT DISTINCT @BalID, a.FZ8InterID, CASE WHEN ISNULL(a.FExpenseClsID, 0) = 0 THEN 0 ELSE ISNULL(c.FDetailID, 0) END, a.FRate / 100, a.FDepr * a.FRate / 100 * b.FRate / 100, b.FZ8InterID FROM AIS_FABalExpense a LEFT JOIN AIS_FABalDept b ON b.FAssetID = a.FAssetID AND b.FPeriod = a.FPeriod LEFT JOIN t_ItemDetail c ON c.FDetailCount = 1 AND c.F2 = b.FZ8InterID WHERE a.FAssetID = @Number AND a.FPeriod = @Period
INSERT INTO t_FABalOrgFor (FBalID, FCyID, FExchRate, FAmountFor, FAmount) SELECT @BalID, FZ8InterID, FExchRate, FOrgValFor, FOrgVal FROM AIS_FABalFor WHERE FAssetID = @Number AND FPeriod = @Period
INSERT INTO t_FABalDevice (FBalID, FDeviceID, FNumber, FName, FModel, FLocationID, FDate, FUnit, FQty, FAmount, FRemark) SELECT @BalID, FZ8InterID, CASE WHEN FZ8InterID < 1000 THEN RIGHT('000' + CAST(FZ8InterID AS varchar), 3) ELSE CAST(FZ8InterID AS varchar) END, FName, FModel, 0, getdate(), FUnit, FQty, FAmount, '' FROM AIS_FAExtra WHERE FAssetID = @Number
INSERT INTO t_FABalCardItem (FBalID) VALUES (@BalID)
)sql";

QString balanceCardBatch(const ado::Recordset &rs) {
    return FaFromRecord(kBalanceCard, rs, {"FAssetID", "FPeriod", "FBalID"}).raw("cardColumns", FaCardColumns()).str();
}

const char *const kClearedForeignValues = R"sql(
UPDATE t_FABalOrgFor SET FAmountFor = 0, FAmount = 0 FROM t_FABalOrgFor o INNER JOIN t_FABalance b ON b.FBalID = o.FBalID WHERE b.FCleared = 1
)sql";

// The combination of a balance row's expense comes from the expense row of
// the same account and department on the asset's card state in that period
// (joined through the asset id): each department keeps its own. A row
// that no card row matches keeps the combination it was written with.
const char *const kExpenseLinks = R"sql(
DROP TABLE TempFACard
UPDATE x SET FDetailID = ISNULL((SELECT TOP 1 e.FDetailID FROM t_FAExpense e INNER JOIN t_FAAlter a ON a.FAlterID = e.FAlterID WHERE a.FAssetID = b.FAssetID AND e.FAcctID = x.FAcctID AND e.FDeptID = x.FDeptID AND a.FYear * 100 + a.FPeriod <= b.FYear * 100 + b.FPeriod ORDER BY a.FYear DESC, a.FPeriod DESC, a.FAlterID DESC), x.FDetailID) FROM t_FABalExpense x INNER JOIN t_FABalance b ON b.FBalID = x.FBalID
)sql";

}  // namespace

int clsEboFa::BuildFABalanceCards(StepKit &kit) {
    const QString batch = cardWorkTableBatch();
    QString error;
    if (!kit.execute(batch, error)) {
        kit.failWith(QStringLiteral("升级【固定资产-余额】时出错：") + error + batch);
        return 2;
    }
    LetEventsRun();
    if (g_CancelRequested) return 2;
    if (rowStep(kit,
                QStringLiteral("SELECT FAssetID, FPeriod, FBalID FROM t_FABalance ORDER BY FBalID, FAssetID, FPeriod"),
                balanceCardBatch, QStringLiteral("升级【固定资产-变动数据】余额卡片时出错："),
                QStringLiteral("正在升级余额卡片数据("), 76, 10) == 2)
        return 2;
    kit.failWith(QString());
    if (!sendBatch(kit, SqlBatch(kClearedForeignValues),
                   QStringLiteral("升级【固定资产-更新清理期间卡片原值】时出错：")))
        return 2;
    kit.caption(QStringLiteral("正在更新变动卡片折旧费用分配数据..."));
    if (!sendBatch(kit, SqlBatch(kExpenseLinks), QStringLiteral("升级【固定资产-变动卡片折旧费用分配数据】时出错：")))
        return 2;
    return 0;
}
