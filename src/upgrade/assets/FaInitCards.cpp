// Original cards: every staged card becomes an original alteration record
// (t_FAAlter), a card state (t_FACard) and a card item, one batch per card;
// a completion batch folds the opening values and same-period alterations
// in and writes each card's asset id back into AIS_FACard; the card details
// follow.
#include <iterator>
#include <vector>

#include <QDateTime>

#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "foundation/PeriodTable.h"
#include "foundation/UpgradeLog.h"
#include "platform/ado/Recordset.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

namespace {

const QString kCardQuery = QStringLiteral(
    "SELECT c.FAssetID, c.FAssetName, c.FAssetAcID, c.FDeprAcID, ISNULL(c.FModel, '') AS FModel, c.FServiceDate, "
    "ISNULL(c.FBEGINUseDate, c.FServiceDate) AS FBEGINUseDate, ISNULL(b.FFormularyType, c.FFormularyType) AS "
    "FFormularyType, ISNULL(c.FJobUnit, '') AS FJobUnit, c.FAlterID, ISNULL(c.FOrgValService, 0) AS FOrgValService, "
    "ISNULL(c.FDeprService, 0) AS FDeprService, CASE WHEN ISNULL(c.FLocation, '') = '' THEN '*' ELSE c.FLocation END "
    "AS FLocation, ISNULL(c.FProduceFactory, '') AS FProduceFactory, ISNULL(c.FRemark, '') AS FRemark, "
    "ISNULL(c.FTaxAmount, 0) AS FTaxAmount, ISNULL(c.FPeriodsBeforeService, 0) AS FPeriodsBeforeService "
    "FROM AIS_FACard c LEFT JOIN AIS_FABal b ON b.FAssetID = c.FAssetID AND b.FPeriod = 0");

// The asset name's width in the card batch (the target's column holds it).
constexpr int kAssetNameWidth = 40;

// The card's batch. The card's values are bound to its ? markers, its
// position is a literal (one translation serves every card); the
// fixed-width variables cut texts
// as the target's columns expect. Class, status and depreciation values
// come from the addition voucher, else from the earliest balance. The
// location is looked up through the same VARCHAR(40) cut its name was
// stored with.
const char *const kCardBatch = R"sql(
DECLARE @AssetNumber NVARCHAR(20), @AssetName NVARCHAR({width}), @AssetAc NVARCHAR(16), @DeprAc NVARCHAR(16), @Model NVARCHAR(60)
DECLARE @ServiceDate DATETIME, @BeginUseDate DATETIME, @FormularyType SMALLINT, @JobUnit NVARCHAR(60), @SrcAlterID INT
DECLARE @OrgVal MONEY, @DeprService MONEY, @Location NVARCHAR(20), @LocationName VARCHAR(40), @Factory NVARCHAR(40), @Remark NVARCHAR(60)
DECLARE @Tax MONEY, @PeriodsUsed DECIMAL(28,10), @AssetID INT, @GroupID INT, @Status TINYINT, @LocationID INT, @DeprMethod INT
DECLARE @Life DECIMAL(28,10), @AccumDepr MONEY, @AccumDevalue MONEY, @Salvage MONEY, @Year INT, @AssetAcctID INT, @DeprAcctID INT
DECLARE @AlterModeID INT, @Cleared INT, @AlterID INT
SET @AssetNumber = ?
SET @AssetName = ?
SET @AssetAc = ?
SET @DeprAc = ?
SET @Model = ?
SET @ServiceDate = ?
SET @BeginUseDate = ?
SET @FormularyType = ?
SET @JobUnit = ?
SET @SrcAlterID = ?
SET @OrgVal = ?
SET @DeprService = ?
SET @Location = ?
SET @LocationName = @Location
SET @Factory = ?
SET @Remark = ?
SET @Tax = ?
SET @PeriodsUsed = ?
SET @AssetID = {position}
IF EXISTS (SELECT 1 FROM AIS_FAVch v INNER JOIN AIS_FAGroup g ON g.FGroupID = v.FGroupID WHERE v.FAssetID = @AssetNumber AND v.FType = 0)
    SELECT TOP 1 @GroupID = g.FZ8InterID, @Status = v.Fstatus FROM AIS_FAVch v INNER JOIN AIS_FAGroup g ON g.FGroupID = v.FGroupID WHERE v.FAssetID = @AssetNumber AND v.FType = 0 ORDER BY v.FPeriod
ELSE
    SELECT TOP 1 @GroupID = g.FZ8InterID, @Status = b.Fstatus FROM AIS_FABal b LEFT JOIN AIS_FAGroup g ON g.FGroupID = b.FGroupID WHERE b.FAssetID = @AssetNumber ORDER BY b.FPeriod
SET @Status = CASE WHEN @Status = 1 THEN 2 WHEN @Status = 2 THEN 7 WHEN @Status = 3 THEN 8 ELSE @Status END
SELECT @LocationID = FID FROM t_FALocation WHERE FName = @LocationName
IF EXISTS (SELECT 1 FROM AIS_FAVch WHERE FAssetID = @AssetNumber AND FType = 0)
    SELECT TOP 1 @DeprMethod = FDeprMethod, @Life = FLife, @AccumDepr = FAccumDepr, @AccumDevalue = FAccumDevalue, @Salvage = FSalvage FROM AIS_FAVch WHERE FAssetID = @AssetNumber AND FType = 0 ORDER BY FPeriod
ELSE
    SELECT TOP 1 @DeprMethod = FDeprMethod, @Life = FLife, @AccumDepr = {FAccumDepr}, @AccumDevalue = FAccumDevalue, @Salvage = FSalvage FROM AIS_FABal WHERE FAssetID = @AssetNumber ORDER BY FPeriod
IF @DeprMethod = 0 SET @Status = 7
SET @DeprMethod = CASE WHEN @DeprMethod = 2 THEN 9 WHEN @DeprMethod = 3 THEN 5 WHEN @DeprMethod = 1 THEN CASE WHEN @FormularyType = 0 THEN 1 ELSE @FormularyType END WHEN @DeprMethod = 0 THEN 1 ELSE @DeprMethod END
SELECT @Year = FCurrYear FROM AIS_GLPref
SELECT @AssetAcctID = FZ8InterID FROM AIS_GLAcct WHERE FAcctID = @AssetAc
SELECT @DeprAcctID = FZ8InterID FROM AIS_GLAcct WHERE FAcctID = @DeprAc
SELECT @AlterModeID = FZ8InterID FROM AIS_FAAlter WHERE FAlterID = @SrcAlterID
WHILE EXISTS (SELECT 1 FROM t_FAAlter WHERE FAssetID = @AssetID AND FYear = @Year AND FPeriod = 0 AND FAlterNum = 0) SET @AssetID = @AssetID + 1
SET @Cleared = 0
IF EXISTS (SELECT 1 FROM AIS_FABal WHERE FAssetID = @AssetNumber AND FPost = 2) AND NOT EXISTS (SELECT 1 FROM AIS_FAVch WHERE FAssetID = @AssetNumber) SET @Cleared = 1
INSERT INTO t_FAAlter (FAssetID, FYear, FPeriod, FAlterNum, FDate, FNeedVoucher, FExplanation, FCleared, FNew, FOtherAlter, FPreparer, FChecker)
VALUES (@AssetID, @Year, 0, 0, @ServiceDate, 1 - @Cleared, CASE WHEN @Cleared = 1 THEN '/*此变动由清理功能生成*/' ELSE @Remark END, @Cleared, 1 - @Cleared, 0, ' ', ' ')
SELECT @AlterID = FAlterID FROM t_FAAlter WHERE FAssetID = @AssetID AND FYear = @Year AND FPeriod = 0 AND FAlterNum = 0
IF @Cleared = 1 SET @OrgVal = 0
INSERT INTO t_FACard (FAlterID, FAssetNumber, FAssetName, FAssetAcctID, FDeprAcctID, FModel, FGroupID, FStatusID, FUnit, FNum, FOrgVal, FJobUnit, FBeginUseDate, FAlterModeID, FOrgValBuy, FAccumDeprBuy, FEconomyUseID, FLocationID, FManufacturer, FProductingArea, FVender, FDeprMethodID, FLifePeriods, FAccumDepr, FAMiuValueRead, FResidueVal, FPeriodsUsed, FModule, FBuildVoucher, FAdjustOldDepr, FAXRZKVal)
VALUES (@AlterID, @AssetNumber, @AssetName, @AssetAcctID, @DeprAcctID, @Model, @GroupID, @Status, '', 1, @OrgVal, @JobUnit, @BeginUseDate, @AlterModeID, @OrgVal, @DeprService, '001', @LocationID, @Factory, '', '', @DeprMethod, @Life, @AccumDepr, ISNULL(@AccumDevalue, 0), @Salvage, @PeriodsUsed, '', 1, 0, ISNULL(@Tax, 0))
IF NOT EXISTS (SELECT 1 FROM t_FACardItem WHERE FAlterID = @AlterID) INSERT INTO t_FACardItem VALUES (@AlterID, 0)
)sql";

// The card's values in the order of the batch's markers.
const char *const kCardValues[] = {
    "FAssetID",       "FAssetName",           "FAssetAcID",     "FDeprAcID",       "FModel",
    "FServiceDate",   "FBEGINUseDate",        "FFormularyType", "FJobUnit",        "FAlterID",
    "FOrgValService", "FDeprService",         "FLocation",      "FProduceFactory", "FRemark",
    "FTaxAmount",     "FPeriodsBeforeService"};

QString cardBatch(const QString &batch, int position, bool allData) {
    return SqlText(batch)
        .arg("width", kAssetNameWidth)
        .arg("position", position)
        // Without the alteration history the depreciation before service
        // adds the balance's own.
        .raw("FAccumDepr", allData ? QStringLiteral("@DeprService") : QStringLiteral("@DeprService + FAccumDepr"))
        .str();
}

std::vector<QVariant> cardValues(const ado::Recordset &rs) {
    std::vector<QVariant> values;
    values.reserve(std::size(kCardValues));
    for (const char *column : kCardValues) values.push_back(SqlLiteralValue(record::value(rs, QLatin1String(column))));
    return values;
}

// Names longer than the card batch holds are cut; one warning names each
// card with its name's length and the length kept (trailing blanks, which
// the cut loses harmlessly, do not count).
class CutNames {
public:
    void check(const QString &code, const QString &name) {
        qsizetype length = name.size();
        while (length > 0 && name.at(length - 1) == QLatin1Char(' ')) --length;
        if (length <= kAssetNameWidth) return;
        m_cards << code + QStringLiteral("（") + QString::number(length) + QStringLiteral("个字符）");
        m_detail.add({code, name, QString::number(length), QString::number(kAssetNameWidth)});
    }
    void report() const {
        if (m_cards.isEmpty()) return;
        const QString width = QString::number(kAssetNameWidth);
        WriteUpgradeLog(QStringLiteral("固定资产"),
                        QStringLiteral("固定资产名称超过") + width + QStringLiteral("个字符，已截断为前") + width +
                            QStringLiteral("个字符：") + m_cards.join(QStringLiteral("、")) + QStringLiteral("。"),
                        QStringLiteral("详细信息"), 1, m_detail.packed());
    }

private:
    QStringList m_cards;
    DetailTable m_detail{QStringLiteral("固定资产名称截断"),
                         {QStringLiteral("固定资产代码"), QStringLiteral("名称"), QStringLiteral("原长度"),
                          QStringLiteral("升级后长度")}};
};

// Opening values of earlier years' cards, the alterations of the addition
// period (all of them, summed) and the identity write-back.
const char *const kCompletion = R"sql(
UPDATE t_FACard SET FOrgVal = b.FOrgVal FROM t_FACard c INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID INNER JOIN AIS_FACard s ON s.FAssetID = c.FAssetNumber INNER JOIN AIS_FABal b ON b.FAssetID = s.FAssetID AND b.FPeriod = 0 INNER JOIN AIS_GLPref r ON YEAR(s.FServiceDate) <> r.FCurrYear WHERE a.FPeriod = 0
UPDATE t_FACard SET FOrgVal = c.FOrgVal + x.FOrgVal, FOrgValBuy = c.FOrgValBuy + x.FOrgVal, FResidueVal = c.FResidueVal + x.FSalvage, FAccumDepr = c.FAccumDepr + x.FAccumDepr, FAccumDeprBuy = c.FAccumDeprBuy + x.FAccumDepr, FLifePeriods = c.FLifePeriods + x.FLife
FROM t_FACard c INNER JOIN (SELECT b.FAssetID, SUM(ISNULL(b.FOrgVal, 0)) AS FOrgVal, SUM(ISNULL(b.FSalvage, 0)) AS FSalvage, SUM(ISNULL(b.FAccumDepr, 0)) AS FAccumDepr, SUM(ISNULL(b.FLife, 0)) AS FLife FROM AIS_FAVch b WHERE b.FType <> 0 AND EXISTS (SELECT 1 FROM AIS_FAVch a WHERE a.FAssetID = b.FAssetID AND a.FPeriod = b.FPeriod AND a.FType = 0) GROUP BY b.FAssetID) x ON x.FAssetID = c.FAssetNumber
UPDATE AIS_FACard SET FZ8InterID = a.FAssetID FROM AIS_FACard s INNER JOIN t_FACard c ON c.FAssetNumber = s.FAssetID INNER JOIN t_FAAlter a ON a.FAlterID = c.FAlterID
)sql";

const char *const kEmptyCards = R"sql(
TRUNCATE TABLE t_FACard
TRUNCATE TABLE t_FACardItem
DELETE FROM t_FAAlter
)sql";

}  // namespace

int clsEboFa::UpgradeFAInitCards(StepKit &kit) {
    const QString prefix = QStringLiteral("升级【固定资产-原始卡片-基本入账信息】时出错：");
    // The check names cards whose class is gone; should the upgrade meet
    // one anyway, it says which, before any card is written.
    try {
        const QString withoutClass = FaCardsWithoutClass(kit, kTargetPeriodTable);
        if (!withoutClass.isEmpty()) {
            kit.failWith(prefix + withoutClass);
            return 2;
        }
    } catch (const std::exception &e) {
        kit.failWith(prefix + ErrorDescription(e));
        return 2;
    }
    QString emptyError;
    if (!kit.execute(SqlBatch(kEmptyCards), emptyError)) {
        kit.failWith(prefix + emptyError);
        return 2;
    }
    std::optional<ado::Recordset> cards;
    try {
        cards = kit.query(kCardQuery);
    } catch (const std::exception &e) {
        kit.failWith(prefix + ErrorDescription(e));
        return 2;
    }
    const bool allData = FaOption() == 0;
    CutNames cutNames;
    const QString batch = SqlBatch(kCardBatch);
    if (cards) {
        const int count = cards->RecordCount();
        int position = 0;
        for (; !cards->Eof(); cards->MoveNext()) {
            ++position;
            const QString code = record::text(*cards, QStringLiteral("FAssetID"));
            cutNames.check(code, record::text(*cards, QStringLiteral("FAssetName")));
            QString error;
            if (!kit.execute(cardBatch(batch, position, allData), cardValues(*cards), error)) {
                kit.failWith(prefix + error + QStringLiteral("（固定资产代码：") + code + QStringLiteral("）"));
                return 2;
            }
            FaRowProgress(kit, QStringLiteral("正在升级固定资产原始卡片("), position, count, 5, 10);
            if (g_CancelRequested) return 2;
        }
    }
    cutNames.report();
    if (!sendBatch(kit, SqlBatch(kCompletion), prefix)) return 2;
    return UpgradeFACardDetails(kit);
}
