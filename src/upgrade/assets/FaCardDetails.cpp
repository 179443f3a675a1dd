// The original cards' details: departments, depreciation-expense accounts,
// foreign-currency original values and devices, each one batch that empties
// its table and walks the staged rows of the cards' addition (or of the
// year start, else of their first balance period). Every lookup is reset
// for each row, so a code that maps nowhere gives NULL (reported
// afterwards), never the previous row's value. The departments the expense
// rows name get their combination first.
#include "foundation/ErrorText.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/ado/Recordset.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/ItemDetail.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

namespace {

// The rows of the cards' additions, else the card as it stood at the year
// start: its period-0 rows, else (a card without them) its rows of the
// table's first period above 0. A card with period-0 rows alone takes
// those, so no further selection is needed.
QString selection(const char *voucher, const char *balance, const QStringList &columns) {
    auto aliased = [&](const QString &alias) {
        QStringList out;
        for (const QString &column : columns) out << alias + QLatin1Char('.') + column;
        return out.join(QStringLiteral(", "));
    };
    return SqlText(
               "SELECT {v} FROM {voucher} v WHERE v.FType = 0 UNION ALL SELECT {b} FROM {balance} b WHERE b.FPeriod = "
               "0 AND NOT EXISTS (SELECT 1 FROM {voucher} v WHERE v.FAssetID = b.FAssetID AND v.FType = 0) UNION ALL "
               "SELECT {b} FROM {balance} b WHERE b.FPeriod = (SELECT MIN(m.FPeriod) FROM {balance} m WHERE m.FPeriod "
               "> 0) AND NOT EXISTS (SELECT 1 FROM {voucher} v WHERE v.FAssetID = b.FAssetID AND v.FType = 0) AND NOT "
               "EXISTS (SELECT 1 FROM {balance} z WHERE z.FAssetID = b.FAssetID AND z.FPeriod = 0)")
        .raw("v", aliased(QStringLiteral("v")))
        .raw("b", aliased(QStringLiteral("b")))
        .raw("voucher", QString::fromLatin1(voucher))
        .raw("balance", QString::fromLatin1(balance))
        .str();
}

QString departmentRows(const QStringList &columns) { return selection("AIS_FAVchDept", "AIS_FABalDept", columns); }
QString expenseRows(const QStringList &columns) { return selection("AIS_FAVchExpense", "AIS_FABalExpense", columns); }
QString foreignValueRows(const QStringList &columns) { return selection("AIS_FAVchFor", "AIS_FABalFor", columns); }

// The walk of one detail table's rows: the card number (@Asset) first, the
// rest into the batch's variables; a row whose card the original cards
// hold runs the body with @AlterID its original record.
const char *const kEachCardRow = R"sql(
DECLARE {cursor} CURSOR FOR {rows}
OPEN {cursor}
FETCH NEXT FROM {cursor} INTO {variables}
WHILE @@FETCH_STATUS = 0
BEGIN
    SET @AlterID = NULL
    SELECT @AlterID = FAlterID FROM t_FACard WHERE FAssetNumber = @Asset
    IF @AlterID IS NOT NULL
    BEGIN
{body}
    END
    FETCH NEXT FROM {cursor} INTO {variables}
END
CLOSE {cursor}
DEALLOCATE {cursor}
)sql";

// One detail table's batch: the table emptied and the variables declared
// (head), the walk, and what follows it (tail, may be null).
struct CardRowBatch {
    const char *head;
    const char *cursor;
    const char *variables;
    const char *body;
    const char *tail;
};

QString eachCardRow(const CardRowBatch &batch, const QString &rows) {
    return SqlBatch(batch.head) +
           SqlText(SqlBatch(kEachCardRow))
               .raw("cursor", QString::fromLatin1(batch.cursor))
               .raw("rows", rows)
               .raw("variables", QString::fromLatin1(batch.variables))
               .raw("body", SqlBatch(batch.body).chopped(2))
               .str() +
           (batch.tail ? SqlBatch(batch.tail) : QString());
}

const CardRowBatch kDepartments = {R"sql(
TRUNCATE TABLE t_FADept
DECLARE @Asset NVARCHAR(20), @Dept NVARCHAR(40), @Rate FLOAT, @AlterID INT, @ItemID INT
)sql",
                                   "curDept", "@Asset, @Dept, @Rate", R"sql(
        SET @ItemID = NULL
        SELECT @ItemID = FItemID FROM t_Item WHERE FItemClassID = 2 AND FShortNumber = REPLACE(@Dept, '.', '')
        INSERT INTO t_FADept (FAlterID, FItemClsID, FItemID, FRate) VALUES (@AlterID, 2, @ItemID, @Rate / 100)
)sql",
                                   nullptr};

const CardRowBatch kExpenses = {R"sql(
TRUNCATE TABLE t_FAExpense
DECLARE @Asset NVARCHAR(20), @Acct NVARCHAR(40), @Cls INT, @Obj NVARCHAR(40), @Rate FLOAT
DECLARE @AlterID INT, @AcctID INT, @DetailID INT, @DeptID INT
)sql",
                                "curExp", "@Asset, @Acct, @Cls, @Obj, @Rate", R"sql(
        SET @AcctID = NULL
        SELECT @AcctID = FZ8InterID FROM AIS_GLAcct WHERE FAcctID = @Acct
        SET @DetailID = 0
        SET @DeptID = 0
        IF ISNULL(@Cls, 0) = 0
        BEGIN
            IF @Rate = 100 SELECT TOP 1 @DeptID = ISNULL(FItemID, 0) FROM t_FADept WHERE FAlterID = @AlterID
        END
        ELSE
        BEGIN
            SET @DeptID = NULL
            SELECT @DeptID = FZ8InterID FROM AIS_GLObj WHERE FClsID = @Cls AND FObjID = @Obj
            SET @DeptID = ISNULL(@DeptID, 0)
            SELECT TOP 1 @DetailID = v.FDetailID FROM t_ItemDetailV v INNER JOIN t_ItemDetail d ON d.FDetailID = v.FDetailID WHERE d.FDetailCount = 1 AND v.FItemID = @DeptID
        END
        INSERT INTO t_FAExpense (FAlterID, FAcctID, FDetailID, FRate, fdeptid) VALUES (@AlterID, @AcctID, @DetailID, 1, @DeptID)
)sql",
                                nullptr};

// Every alteration of the addition period adds its foreign value once.
const CardRowBatch kForeignValues = {R"sql(
TRUNCATE TABLE t_FAOrgFor
DECLARE @Asset NVARCHAR(20), @Cy NVARCHAR(10), @Rate FLOAT, @AmountFor MONEY, @Amount MONEY
DECLARE @AlterID INT, @CyID INT
)sql",
                                     "curFor", "@Asset, @Cy, @Rate, @AmountFor, @Amount", R"sql(
        SET @CyID = NULL
        SELECT @CyID = FZ8InterID FROM AIS_GLCy WHERE FCyID = @Cy
        INSERT INTO t_FAOrgFor VALUES (@AlterID, @CyID, @Rate, @AmountFor, @Amount)
)sql",
                                     R"sql(
UPDATE t_FAOrgFor SET FAmountFor = o.FAmountFor + x.FOrgValFor, FAmount = o.FAmount + x.FOrgVal FROM t_FAOrgFor o INNER JOIN t_FACard c ON c.FAlterID = o.FAlterID INNER JOIN (SELECT b.FAssetID, SUM(ISNULL(b.FOrgValFor, 0)) AS FOrgValFor, SUM(ISNULL(b.FOrgVal, 0)) AS FOrgVal FROM AIS_FAVchFor b WHERE b.FType <> 0 AND EXISTS (SELECT 1 FROM AIS_FAVchFor a WHERE a.FAssetID = b.FAssetID AND a.FPeriod = b.FPeriod AND a.FType = 0) GROUP BY b.FAssetID) x ON x.FAssetID = c.FAssetNumber
)sql"};

// Devices are numbered per card: "001", "002", ... and on past "999".
const CardRowBatch kDevices = {R"sql(
TRUNCATE TABLE t_FADevice
DECLARE @Asset NVARCHAR(20), @Name NVARCHAR(255), @Model NVARCHAR(255), @Unit NVARCHAR(255)
DECLARE @Qty FLOAT, @Amount MONEY, @AlterID INT, @N INT
)sql",
                               "curDev", "@Asset, @Name, @Model, @Unit, @Qty, @Amount", R"sql(
        SELECT @N = COUNT(*) + 1 FROM t_FADevice WHERE FAlterID = @AlterID
        INSERT INTO t_FADevice (FAlterID, FNumber, FName, FModel, FLocationID, FDate, FUnit, FQty, FAmount, FRemark)
        VALUES (@AlterID, CASE WHEN @N < 1000 THEN RIGHT('000' + CAST(@N AS varchar), 3) ELSE CAST(@N AS varchar) END, @Name, @Model, 0, getdate(), @Unit, @Qty, @Amount, '')
)sql",
                               nullptr};

// Detail rows whose code found no target row: one warning naming them.
void reportUnmapped(StepKit &kit) {
    const QString sql =
        SqlText("SELECT d.FAssetID, '使用部门' AS FKind, d.FDeptObjID AS FCode FROM ({departments}) d WHERE EXISTS "
                "(SELECT 1 FROM t_FACard c WHERE c.FAssetNumber = d.FAssetID) AND NOT EXISTS (SELECT 1 FROM t_Item i "
                "WHERE i.FItemClassID = 2 AND i.FShortNumber = REPLACE(d.FDeptObjID, '.', '')) UNION ALL SELECT "
                "e.FAssetID, '折旧费用科目', e.FExpenseAcctID FROM ({expenses}) e WHERE EXISTS (SELECT 1 FROM "
                "t_FACard c WHERE c.FAssetNumber = e.FAssetID) AND NOT EXISTS (SELECT 1 FROM AIS_GLAcct a WHERE "
                "a.FAcctID = e.FExpenseAcctID AND a.FZ8InterID IS NOT NULL) UNION ALL SELECT f.FAssetID, '币别', "
                "f.FCyID FROM ({currencies}) f WHERE EXISTS (SELECT 1 FROM t_FACard c WHERE c.FAssetNumber = "
                "f.FAssetID) AND NOT EXISTS (SELECT 1 FROM AIS_GLCy y WHERE y.FCyID = f.FCyID AND y.FZ8InterID IS "
                "NOT NULL)")
            .raw("departments", departmentRows({QStringLiteral("FAssetID"), QStringLiteral("FDeptObjID")}))
            .raw("expenses", expenseRows({QStringLiteral("FAssetID"), QStringLiteral("FExpenseAcctID")}))
            .raw("currencies", foreignValueRows({QStringLiteral("FAssetID"), QStringLiteral("FCyID")}))
            .str();
    try {
        auto rs = kit.query(sql);
        if (!rs || rs->Eof()) return;
        DetailTable detail(QStringLiteral("固定资产卡片明细未对应"),
                           {QStringLiteral("固定资产代码"), QStringLiteral("明细"), QStringLiteral("代码")});
        FaCardList cards;
        for (; !rs->Eof(); rs->MoveNext()) {
            detail.addRecord(*rs, {QStringLiteral("FAssetID"), QStringLiteral("FKind"), QStringLiteral("FCode")});
            cards.add(record::text(*rs, QStringLiteral("FAssetID")));
        }
        WriteUpgradeLog(QStringLiteral("固定资产"),
                        QStringLiteral("固定资产") + cards.text() +
                            QStringLiteral("的使用部门、折旧费用科目或币别在新账套中没有对应项目，已留空，请升级后在"
                                           "固定资产中补充。"),
                        QStringLiteral("详细信息"), 1, detail.packed());
    } catch (const std::exception &) {
        // The report is an aid; the cards are converted either way.
    }
}

// The departments an expense row with an item names, on a card or on a
// balance card: the item of a department's class, and the departments of
// the card and period of any expense row with an item.
const char *const kExpenseDepartments = R"sql(
SELECT i.FItemID, i.FShortNumber FROM t_Item i WHERE i.FItemClassID = 2 AND NOT EXISTS (SELECT 1 FROM t_ItemDetail c WHERE c.FDetailCount = 1 AND c.F2 = i.FItemID) AND (i.FItemID IN (SELECT o.FZ8InterID FROM AIS_GLObj o WHERE o.FClsID = 2 AND (o.FObjID IN (SELECT FExpenseObjID FROM AIS_FAVchExpense WHERE FExpenseClsID = 2) OR o.FObjID IN (SELECT FExpenseObjID FROM AIS_FABalExpense WHERE FExpenseClsID = 2))) OR i.FShortNumber IN (SELECT REPLACE(d.FDeptObjID, '.', '') FROM AIS_FABalDept d WHERE EXISTS (SELECT 1 FROM AIS_FABalExpense e WHERE e.FAssetID = d.FAssetID AND e.FPeriod = d.FPeriod AND ISNULL(e.FExpenseClsID, 0) <> 0))) ORDER BY i.FItemID
)sql";

}  // namespace

// The expense rows of the cards and balance cards name their department's
// combination. At a year start no voucher may have made it yet: it is made
// here, as every step makes a combination, before any row looks it up,
// by the department's id: short numbers compare without case or dots, so
// two departments can share one.
bool clsEboFa::MakeExpenseDepartmentCombinations(StepKit &kit) {
    const QString prefix = QStringLiteral("升级【固定资产-初始化数据-折旧费用】时出错：");
    std::optional<ado::Recordset> departments;
    try {
        departments = kit.query(SqlBatch(kExpenseDepartments));
    } catch (const std::exception &e) {
        kit.failWith(prefix + ErrorDescription(e));
        return false;
    }
    for (; departments && !departments->Eof(); departments->MoveNext()) {
        const QString number = record::text(*departments, QStringLiteral("FShortNumber"));
        const int item = record::integer(*departments, QStringLiteral("FItemID"));
        QString message;
        if (HookItemDetailByID(kit.data(), kit.connectString(), 2, item, message) < 0) {
            kit.failWith(prefix + QStringLiteral("部门") + number + QStringLiteral("的核算项目组合：") + message);
            return false;
        }
    }
    return true;
}

int clsEboFa::UpgradeFACardDetails(StepKit &kit) {
    struct DetailBatch {
        QString caption;
        QString batch;
        QString prefix;
        int progress;
    };
    const QStringList departments = {QStringLiteral("FAssetID"), QStringLiteral("FDeptObjID"), QStringLiteral("FRate")};
    const QStringList expenses = {QStringLiteral("FAssetID"), QStringLiteral("FExpenseAcctID"),
                                  QStringLiteral("FExpenseClsID"), QStringLiteral("FExpenseObjID"),
                                  QStringLiteral("FRate")};
    const QStringList foreignValues = {QStringLiteral("FAssetID"), QStringLiteral("FCyID"), QStringLiteral("FExchRate"),
                                       QStringLiteral("FOrgValFor"), QStringLiteral("FOrgVal")};
    const DetailBatch batches[] = {
        {QStringLiteral("正在更新原始卡片使用部门..."), eachCardRow(kDepartments, departmentRows(departments)),
         QStringLiteral("升级【固定资产-初始化数据-使用部门】时出错："), 20},
        {QStringLiteral("正在更新原始卡片折旧费用..."), eachCardRow(kExpenses, expenseRows(expenses)),
         QStringLiteral("升级【固定资产-初始化数据-折旧费用】时出错："), 24},
        {QStringLiteral("正在更新原始卡片原值..."), eachCardRow(kForeignValues, foreignValueRows(foreignValues)),
         QStringLiteral("升级【固定资产-初始化数据-原值】时出错："), 30},
        {QStringLiteral("正在更新原始卡片附属设备..."),
         eachCardRow(kDevices, QStringLiteral("SELECT FAssetID, FName, FModel, FUnit, Fqty, FAmount FROM AIS_FAExtra")),
         QStringLiteral("升级【固定资产-初始化数据-附属设备】时出错："), 35},
    };
    if (!MakeExpenseDepartmentCombinations(kit)) return 2;
    for (const DetailBatch &detail : batches) {
        kit.caption(detail.caption);
        if (!sendBatch(kit, detail.batch, detail.prefix)) return 2;
        if (FaProgressThenCancelled(kit, detail.progress)) return 2;
    }
    reportUnmapped(kit);
    return 0;
}
