// Alteration cards: each staged fixed-asset voucher row becomes part of the
// target's alteration history. An addition ties the original card to its
// period and voucher; any other alteration gets a new record and card state
// (built on the asset's latest card) with its departments, expenses,
// foreign values and voucher link; an alteration in the addition's period
// is marked as folded into the original card.
#include "foundation/PeriodTable.h"
#include "foundation/SqlText.h"
#include "platform/ado/Recordset.h"
#include "upgrade/assets/FaCardColumns.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

namespace {

const QString kPrefix = QStringLiteral("升级【固定资产-变动卡片】时出错：");

const QString kVoucherQuery = QStringLiteral(
    "SELECT FAssetID, FDate, FPreparer, FChecker, FPeriod, FAlterID, FGroupID, FStatus, FLife, FOrgVal, FSalvage, "
    "ISNULL(FDeprMethod, 0) AS FDeprMethod, FAccumDepr, FAdjType, FType, FGroup, FNum FROM AIS_FAVch v WHERE EXISTS "
    "(SELECT 1 FROM AIS_FACard c WHERE c.FAssetID = v.FAssetID) ORDER BY FAssetID, FPeriod, FType");

// The row's values as batch variables: every value a literal (quotes
// doubled, Null as NULL).
const char *const kRowValues = R"sql(
DECLARE @AssetNumber VARCHAR(40), @Date DATETIME, @Preparer VARCHAR(80), @Checker VARCHAR(50)
DECLARE @Period INT, @Mode INT, @GroupID INT, @Status INT, @Life INT, @OrgVal MONEY, @Salvage MONEY, @DeprMethod INT, @AccumDepr MONEY
DECLARE @AdjType TINYINT, @Type TINYINT, @VchGroup NVARCHAR(10), @VchNum INT
DECLARE @AlterID INT, @VoucherID INT, @AssetID INT, @ModeID INT, @LifeA FLOAT, @LatestID INT, @ExpCount INT, @AlterKey INT
SET @AssetNumber = {FAssetID}
SET @Date = {FDate}
SET @Preparer = {FPreparer}
SET @Checker = {FChecker}
SET @Period = {FPeriod}
SET @Mode = {FAlterID}
SET @GroupID = {FGroupID}
SET @Status = {FStatus}
SET @Life = {FLife}
SET @OrgVal = {FOrgVal}
SET @Salvage = {FSalvage}
SET @DeprMethod = {FDeprMethod}
SET @AccumDepr = {FAccumDepr}
SET @AdjType = {FAdjType}
SET @Type = {FType}
SET @VchGroup = {FGroup}
SET @VchNum = {FNum}
)sql";

// The row's batch: its values, then the body. A missing preparer or
// checker is an empty text.
QString rowBatch(const ado::Recordset &rs, const QString &body) {
    const QString empty(QLatin1String(""));
    return FaFromRecord(kRowValues, rs,
                        {"FAssetID", "FDate", "FPeriod", "FAlterID", "FGroupID", "FStatus", "FLife", "FOrgVal",
                         "FSalvage", "FDeprMethod", "FAccumDepr", "FAdjType", "FType", "FGroup", "FNum"})
               .arg("FPreparer", record::value(rs, QStringLiteral("FPreparer"), empty))
               .arg("FChecker", record::value(rs, QStringLiteral("FChecker"), empty))
               .str() +
           body;
}

// An addition ties the original card to its period and voucher.
const char *const kAddition = R"sql(
SELECT @AlterID = a.FAlterID FROM t_FAAlter a INNER JOIN t_FACard c ON c.FAlterID = a.FAlterID WHERE a.FPeriod = 0 AND c.FAssetNumber = @AssetNumber
UPDATE t_FACard SET FAccumDeprBuy = 0 WHERE FAlterID = @AlterID
UPDATE t_FAAlter SET FPeriod = @Period, FPreparer = @Preparer WHERE FAlterID = @AlterID
UPDATE AIS_FAVch SET FZ8InterID = @AlterID WHERE FAssetID = @AssetNumber AND YEAR(FDate) = YEAR(@Date) AND FPeriod = @Period AND FType = @Type
SET @VoucherID = NULL
SELECT TOP 1 @VoucherID = FZ8InterID FROM AIS_GLVch WHERE FPeriod = @Period AND FGroup = @VchGroup AND FNum = @VchNum
INSERT INTO t_FAVoucher (FAlterID, FVoucherID, FUserModified) VALUES (@AlterID, @VoucherID, 0)
)sql";

// Any other alteration: marked as folded into the original card in the
// addition's period, else a new record, in the period that holds its date
// (a year may begin in December), and card state built on the asset's
// latest card. The life is the next period's balance's, else this
// period's, else the latest one's; the INT variable cuts a fraction.
const char *const kAlteration = R"sql(
IF EXISTS (SELECT 1 FROM AIS_FAVch WHERE FAssetID = @AssetNumber AND FPeriod = @Period AND FType = 0)
    UPDATE AIS_FAVch SET FZ8InterID = -1 WHERE FAssetID = @AssetNumber AND YEAR(FDate) = YEAR(@Date) AND FPeriod = @Period AND FType = @Type
ELSE
BEGIN
SELECT @AlterID = ISNULL(MAX(FAlterID), 0) + 1 FROM t_FAAlter
SELECT @AssetID = FZ8InterID FROM AIS_FACard WHERE FAssetID = @AssetNumber
SET @AlterKey = {alterKey}
SET IDENTITY_INSERT t_FAAlter ON
INSERT INTO t_FAAlter (FAlterID, FAssetID, FYear, FPeriod, FAlterNum, FDate, FNeedVoucher, FExplanation, FCleared, FNew, FOtherAlter, FPreparer, FChecker)
VALUES (@AlterID, @AssetID, @AlterKey / 100, @AlterKey - @AlterKey / 100 * 100, 0, @Date, 0, '', CASE WHEN @Type = 10 THEN 1 ELSE 0 END, 0, 1, @Preparer, @Checker)
SET IDENTITY_INSERT t_FAAlter OFF
IF NOT EXISTS (SELECT 1 FROM t_FACardItem WHERE FAlterID = @AlterID)
BEGIN
    INSERT INTO t_FACardItem VALUES (@AlterID, 0)
    IF @Type <> 10 INSERT INTO t_FACardItem VALUES (@AlterID, 1)
END
UPDATE AIS_FAVch SET FZ8InterID = @AssetID WHERE FAssetID = @AssetNumber AND YEAR(FDate) = YEAR(@Date) AND FPeriod = @Period AND FType = @Type
IF EXISTS (SELECT 1 FROM AIS_FAGroup WHERE FGroupID = @GroupID)
BEGIN
    SELECT @GroupID = FZ8InterID FROM AIS_FAGroup WHERE FGroupID = @GroupID
    SET @Status = CASE WHEN @Status = 1 THEN 2 WHEN @Status = 2 THEN 7 WHEN @Status = 3 THEN 8 ELSE @Status END
END
SELECT @ModeID = FZ8InterID FROM AIS_FAAlter WHERE FAlterID = @Mode
IF @DeprMethod = 0 SET @Status = 7
SET @DeprMethod = CASE WHEN @DeprMethod = 2 THEN 9 WHEN @DeprMethod = 3 THEN CASE WHEN @AdjType > 1 THEN 5 ELSE 7 END WHEN @DeprMethod = 1 THEN CASE WHEN @AdjType > 1 THEN 1 ELSE 6 END WHEN @DeprMethod = 4 THEN CASE WHEN @AdjType > 1 THEN 4 ELSE 8 END WHEN @DeprMethod = 0 THEN 1 ELSE @DeprMethod END
IF EXISTS (SELECT 1 FROM AIS_FABal WHERE FAssetID = @AssetNumber AND FPeriod = @Period + 1)
    SELECT @LifeA = FLifeA FROM AIS_FABal WHERE FAssetID = @AssetNumber AND FPeriod = @Period + 1
ELSE IF EXISTS (SELECT 1 FROM AIS_FABal WHERE FAssetID = @AssetNumber AND FPeriod = @Period)
    SELECT @LifeA = FLifeA FROM AIS_FABal WHERE FAssetID = @AssetNumber AND FPeriod = @Period
ELSE
    SELECT TOP 1 @LifeA = FLifeA FROM AIS_FABal WHERE FAssetID = @AssetNumber ORDER BY FPeriod DESC
SET @Life = @LifeA
SELECT @LatestID = MAX(FAlterID) FROM t_FACard WHERE FAssetNumber = @AssetNumber
INSERT INTO t_FACard (FAlterID, {cardColumns})
SELECT @AlterID, @AssetNumber, FAssetName, FEconomyUseID, FLocationID, @GroupID, @ModeID, @Status, FUnit, FModel, FManufacturer, FProductingArea, FVender, FBeginUseDate, FNum, FOrgVal + @OrgVal, FOrgValBuy, FResidueVal + @Salvage, @DeprMethod, FAccumDepr + @AccumDepr, FAccumDeprBuy, @Life, FPeriodsUsed, FJobUnit, FAssetAcctID, FDeprAcctID, FModule, FBuildVoucher, FAdjustOldDepr, FAMiuValueRead, FAXRZKVal FROM t_FACard WHERE FAlterID = @LatestID
INSERT INTO t_FADept (FAlterID, FItemClsID, FItemID, FRate) SELECT @AlterID, 2, FZ8InterID, FRate / 100 FROM AIS_FABalDept WHERE FAssetID = @AssetNumber AND FPeriod = @Period
SELECT @ExpCount = COUNT(*) FROM AIS_FABalExpense WHERE FAssetID = @AssetNumber AND FPeriod = @Period
INSERT INTO t_FAExpense (FAlterID, FAcctID, FDetailID, FRate, fdeptid) {expenseRows}
INSERT INTO t_FAOrgFor SELECT @AlterID, FZ8InterID, FExchRate, FOrgValFor, FOrgVal FROM AIS_FABalFor WHERE FAssetID = @AssetNumber AND FPeriod = @Period
SET @VoucherID = NULL
SELECT TOP 1 @VoucherID = FZ8InterID FROM AIS_GLVch WHERE FPeriod = @Period AND FGroup = @VchGroup AND FNum = @VchNum
INSERT INTO t_FAVoucher (FAlterID, FVoucherID, FUserModified) VALUES (@AlterID, @VoucherID, 0)
END
)sql";

QString alterationBody() {
    return SqlText(SqlBatch(kAlteration))
        .raw("alterKey", PeriodKeyHolding(QStringLiteral("@Date"), QStringLiteral("@Period")))
        .raw("cardColumns", FaCardColumns())
        .raw("expenseRows", FaCardExpenseRows(QStringLiteral("@AlterID"), QStringLiteral("@AssetNumber"),
                                              QStringLiteral("@Period"), QStringLiteral("@ExpCount")))
        .str();
}

// A card cleared in an earlier year (its clearing record stands in for the
// original card) asks for no voucher: that year is closed.
const char *const kVoucherFlags = R"sql(
UPDATE t_FAAlter SET FNeedVoucher = 1 FROM t_FAAlter a LEFT JOIN t_FAVoucher v ON v.FAlterID = a.FAlterID WHERE a.FNew = 0 AND v.FVoucherID IS NULL AND a.FAssetID NOT IN (SELECT r.FAssetID FROM t_FAAlter r INNER JOIN t_FAVoucher w ON w.FAlterID = r.FAlterID) AND NOT (a.FCleared = 1 AND a.FOtherAlter = 0)
)sql";

const char *const kClearedValues = R"sql(
UPDATE t_FAOrgFor SET FAmount = 0, FAmountFor = 0 FROM t_FAOrgFor o INNER JOIN t_FAAlter a ON a.FAlterID = o.FAlterID WHERE a.FCleared = 1
UPDATE t_FACard SET FResidueVal = 0, FNum = 0 FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID WHERE a.FCleared = 1
)sql";

}  // namespace

int clsEboFa::UpgradeFAAlterCards(StepKit &kit) {
    FaReportAlterationsWithoutCard(kit);
    auto rows = kit.query(kVoucherQuery);
    if (!rows || rows->Eof()) return 0;
    const QString addition = SqlBatch(kAddition);
    const QString alteration = alterationBody();
    const int count = rows->RecordCount();
    int position = 0;
    for (; !rows->Eof(); rows->MoveNext()) {
        ++position;
        const QVariant type = record::value(*rows, QStringLiteral("FType"));
        const bool isAddition = !type.isNull() && type.toInt() == 0;
        const QString batch = rowBatch(*rows, isAddition ? addition : alteration);
        FaRowProgress(kit, QStringLiteral("正在升级固定资产变动卡片("), position, count, 35, 10);
        if (!sendBatch(kit, batch, kPrefix)) return 2;
    }
    if (!sendBatch(kit, SqlBatch(kVoucherFlags), kPrefix)) return 2;
    if (!sendBatch(kit, SqlBatch(kClearedValues), kPrefix)) return 2;
    return 0;
}
