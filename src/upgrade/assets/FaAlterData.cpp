// The alteration history (option "all data"): the staged detail rows are
// mapped, earlier alteration cards removed, the alteration cards built, the
// clearing records written, the period balances and balance cards built,
// and the multi-alteration tables filled.
#include "foundation/ErrorText.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/ado/Recordset.h"
#include "upgrade/assets/FaCardColumns.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

namespace {

// Departments are matched by their code without points, as base data
// stores them.
const char *const kMapping = R"sql(
UPDATE AIS_FABalDept SET FZ8InterID = i.FItemID FROM AIS_FABalDept d INNER JOIN t_Item i ON i.FItemClassID = 2 AND i.FShortNumber = REPLACE(d.FDeptObjID, '.', '')
UPDATE AIS_FABalExpense SET FZ8InterID = a.FZ8InterID FROM AIS_FABalExpense e INNER JOIN AIS_GLAcct a ON a.FAcctID = e.FExpenseAcctID
UPDATE AIS_FABalFor SET FZ8InterID = c.FZ8InterID FROM AIS_FABalFor f INNER JOIN AIS_GLCy c ON c.FCyID = f.FCyID
)sql";

// The alteration cards of an earlier run, and every clearing record.
const char *const kRemoval = R"sql(
TRUNCATE TABLE t_FAVoucher
DELETE FROM t_FADept WHERE FAlterID IN (SELECT FAlterID FROM t_FAAlter WHERE FNew = 0 AND FCleared = 0)
DELETE FROM t_FAExpense WHERE FAlterID IN (SELECT FAlterID FROM t_FAAlter WHERE FNew = 0 AND FCleared = 0)
DELETE FROM t_FAOrgFor WHERE FAlterID IN (SELECT FAlterID FROM t_FAAlter WHERE FNew = 0 AND FCleared = 0)
DELETE FROM t_FACardItem WHERE FAlterID IN (SELECT FAlterID FROM t_FAAlter WHERE FNew = 0 AND FCleared = 0)
DELETE FROM t_FACard WHERE FAlterID IN (SELECT FAlterID FROM t_FAAlter WHERE FNew = 0 AND FCleared = 0)
DELETE FROM t_FADevice WHERE FAlterID IN (SELECT FAlterID FROM t_FAAlter WHERE FNew = 0 AND FCleared = 0)
DELETE FROM t_FAAlter WHERE FNew = 0 AND FCleared = 0
TRUNCATE TABLE t_FAClear
)sql";

// One clearing record per clearing alteration, pointing at that clearing
// record (not at another alteration of the same period).
const char *const kClearingRecords = R"sql(
INSERT INTO t_FAClear (FAssetID, FYear, FPeriod, FDate, FAlterModeID, FNumCleared, FExpense, FResidueEarn, FExplanation, FPreparer, FChecker, FAlterID)
SELECT t.FAssetID, t.FYear, ais.FPeriod, ais.FDate, c.FAlterModeID, 1, 0, 0, '', ais.FPreparer, ISNULL(ais.FChecker, ''), t.FAlterID FROM AIS_FAVch ais INNER JOIN t_FACard c ON c.FAssetNumber = ais.FAssetID INNER JOIN t_FAAlter t ON t.FAlterID = c.FAlterID AND t.FPeriod = ais.FPeriod WHERE ais.FType = 10 AND t.FNew = 0 AND t.FCleared = 1
)sql";

// Cards cleared in an earlier year (a cleared balance, no voucher row): one
// record each, on their clearing record.
const char *const kEarlierClearings = R"sql(
INSERT INTO t_FAClear (FAssetID, FYear, FPeriod, FDate, FAlterModeID, FNumCleared, FExpense, FResidueEarn, FExplanation, FPreparer, FChecker, FAlterID)
SELECT DISTINCT a.FAssetID, a.FYear, a.FPeriod, a.FDate, (SELECT TOP 1 m.FID FROM t_FAAlterMode m WHERE m.FName = '其他减少' ORDER BY m.FID), 1, 0, 0, '', '', '', a.FAlterID FROM AIS_FABal bal INNER JOIN t_FACard c ON c.FAssetNumber = bal.FAssetID INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID WHERE bal.FPost = 2 AND a.FCleared = 1 AND NOT EXISTS (SELECT 1 FROM AIS_FAVch v WHERE v.FAssetID = bal.FAssetID)
)sql";

// Every other alteration gets a multi-alteration record with the card as
// it stood before it; the detail tables follow their records.
const char *const kMultiAlterations = R"sql(
DECLARE @Asset INT, @Period INT, @AlterID INT
DECLARE curMul CURSOR FOR SELECT v.FZ8InterID, v.FPeriod FROM AIS_FAVch v WHERE v.FType = 2 AND NOT EXISTS (SELECT 1 FROM AIS_FAVch a INNER JOIN AIS_FAVch o ON o.FAssetID = a.FAssetID AND o.FPeriod = a.FPeriod WHERE a.FType = 0 AND o.FType = 2 AND a.FAssetID = v.FAssetID AND a.FPeriod = v.FPeriod) ORDER BY v.FZ8InterID, v.FPeriod
OPEN curMul
FETCH NEXT FROM curMul INTO @Asset, @Period
WHILE @@FETCH_STATUS = 0
BEGIN
    SET @AlterID = NULL
    SELECT @AlterID = FAlterID FROM t_FAAlter WHERE FAssetID = @Asset AND FPeriod = @Period
    INSERT INTO t_FACardMulAlter (FAMulAlterClassID, FAlterID, FYear, FPeriod, FDate, FPreparer, FExplanation, FDeprPeriods, FDeprAlter, FAccumDeprAlter, FOrgValAlter, FDecPreAlter, FAIsOldPeriod, {cardColumns})
    SELECT TOP 1 1, @AlterID, a.FYear, a.FPeriod, a.FDate, a.FPreparer, '', b.FDeprPeriods, b.FAccumDeprInc + b.FAccumDeprDec, b.FAccumDeprInc + b.FAccumDeprDec, c.FOrgVal, b.FYtdDecPreInc + b.FYtdDecPreDec, 0, {cardValues} FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID INNER JOIN t_FABalance b ON b.FAssetID = a.FAssetID AND b.FYear = a.FYear AND b.FPeriod = a.FPeriod WHERE a.FAssetID = @Asset AND a.FPeriod < @Period ORDER BY a.FPeriod DESC
    FETCH NEXT FROM curMul INTO @Asset, @Period
END
CLOSE curMul
DEALLOCATE curMul
TRUNCATE TABLE t_FADeptMulAlter
INSERT INTO t_FADeptMulAlter (FAMulAlterClassID, FAlterID, FItemClsID, FItemID, FRate) SELECT m.FAMulAlterClassID, d.FAlterID, d.FItemClsID, d.FItemID, d.FRate FROM t_FACardMulAlter m INNER JOIN t_FADept d ON d.FAlterID = m.FAlterID
TRUNCATE TABLE t_FADeviceMulAlter
INSERT INTO t_FADeviceMulAlter (FAMulAlterClassID, FAlterID, FNumber, FName, FModel, FLocationID, FDate, FUnit, FQty, FAmount, FRemark) SELECT m.FAMulAlterClassID, d.FAlterID, d.FNumber, d.FName, d.FModel, d.FLocationID, d.FDate, d.FUnit, d.FQty, d.FAmount, d.FRemark FROM t_FACardMulAlter m INNER JOIN t_FADevice d ON d.FAlterID = m.FAlterID
TRUNCATE TABLE t_FAExpenseMulAlter
INSERT INTO t_FAExpenseMulAlter (FAMulAlterClassID, FAlterID, FAcctID, FDetailID, FRate, FDeptID) SELECT m.FAMulAlterClassID, d.FAlterID, d.FAcctID, d.FDetailID, d.FRate, d.FDeptID FROM t_FACardMulAlter m INNER JOIN t_FAExpense d ON d.FAlterID = m.FAlterID
TRUNCATE TABLE t_FAOrgForMulAlter
INSERT INTO t_FAOrgForMulAlter (FAMulAlterClassID, FAlterID, FCyID, FExchRate, FAmountFor, FAmount) SELECT m.FAMulAlterClassID, d.FAlterID, d.FCyID, d.FExchRate, d.FAmountFor, d.FAmount FROM t_FACardMulAlter m INNER JOIN t_FAOrgFor d ON d.FAlterID = m.FAlterID
)sql";

// Fills both placeholders of kMultiAlterations from the same FaCardColumns list: the plain names
// for the t_FACardMulAlter insert, and the "c."-prefixed names so the SELECT reads the same
// columns, in the same order, from the card state t_FACard c.
QString multiAlterationBatch() {
    return SqlText(SqlBatch(kMultiAlterations))
        .raw("cardColumns", FaCardColumns())
        .raw("cardValues", FaCardColumns(QStringLiteral("c.")))
        .str();
}

// Lists every alteration with an expense row whose department is 0 in one log entry, with the ids
// joined by "、". Finding none writes nothing, and any std::exception is swallowed.
void warnExpensesWithoutDepartment(StepKit &kit) {
    try {
        // GROUP BY names each alteration once, even when several of its expense rows lack a
        // department.
        auto rs = kit.query(QStringLiteral("SELECT FAlterID FROM t_FAExpense WHERE FDeptID = 0 GROUP BY FAlterID"));
        if (!rs || rs->Eof()) return;
        QStringList ids;
        for (; !rs->Eof(); rs->MoveNext()) ids << record::text(*rs, QStringLiteral("FAlterID"));
        WriteUpgradeLog(
            QStringLiteral("固定资产卡片"),
            QStringLiteral("卡片 ") + ids.join(QStringLiteral("、")) +
                QStringLiteral(" 需要指定折旧费用分配，请升级完成后在VEQ专业版中使用固定资产的进行卡片调整"),
            QString(), 1);
    } catch (const std::exception &) {
        // The warning is an aid; the phase goes on.
    }
}

}  // namespace

// Returns 0 on success and 2 on the first failing step, which skips every later step. The order
// matters: the mapping and removal prepare what the cards read and replace, and the clearing
// records, balance cards and multi-alteration records then read the cards.
int clsEboFa::UpgradeFAAlterData(StepKit &kit) {
    // Comes first because the alteration cards copy the FZ8InterID values mapped here from
    // AIS_FABalDept and AIS_FABalFor into t_FADept and t_FAOrgFor.
    if (!sendBatch(kit, SqlBatch(kMapping), QStringLiteral("升级【固定资产-变动数据】时出错："))) return 2;
    // Deletes the alteration cards with FNew = 0 and FCleared = 0, along with their detail rows,
    // and empties t_FAVoucher and t_FAClear. A repeated run therefore rebuilds these cards instead
    // of adding a second set.
    if (!sendBatch(kit, SqlBatch(kRemoval), QStringLiteral("升级【固定资产-清空固定资产变动卡片】时出错："))) return 2;
    try {
        // UpgradeFAAlterCards returns 2 only when a batch was refused; it returns 0 when there are
        // no voucher rows at all.
        if (UpgradeFAAlterCards(kit) == 2) return 2;
    } catch (const std::exception &e) {
        // The raised error's own text is the reason the driver logs.
        if (kit.failureText().isEmpty())
            kit.failWith(QStringLiteral("升级【固定资产-变动卡片】时出错：") + ErrorDescription(e));
        // A failure text that a refused batch already set is kept, so the logged reason is the
        // first one recorded.
        return 2;
    }
    // Needs the cards just built: it joins each FType 10 voucher row to that asset's alteration
    // with FCleared = 1 in the same period.
    if (!sendBatch(kit, SqlBatch(kClearingRecords), QStringLiteral("升级【固定资产-固定资产变动信息】时出错：")))
        return 2;
    // Runs once the alteration cards' expense rows exist; because it swallows its own errors, it
    // can never stop the phase.
    warnExpensesWithoutDepartment(kit);
    // BuildFABalanceCards reads every t_FABalance row together with the alteration cards, so it
    // follows both the cards and BuildFABalances.
    if (BuildFABalances(kit) == 2) return 2;
    if (BuildFABalanceCards(kit) == 2) return 2;
    kit.caption(QStringLiteral("正在更新处理情况表数据..."));
    // Covers only assets that have no AIS_FAVch row, while the earlier clearing records need one,
    // so no asset gets a record from both batches.
    if (!sendBatch(kit, SqlBatch(kEarlierClearings), QStringLiteral("升级【固定资产-处理情况】时出错："))) return 2;
    kit.progress(90);
    kit.caption(QStringLiteral("正在更新变动历史数据..."));
    // Runs last because it reads t_FABalance for the depreciation figures and copies the cards'
    // department, device, expense and foreign-value rows into the multi-alteration tables.
    if (!sendBatch(kit, multiAlterationBatch(), QStringLiteral("升级【固定资产-变动历史】时出错："))) return 2;
    return 0;
}
