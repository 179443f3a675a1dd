// The fixed-asset checks of the data-check run: the staged tables' columns
// and the cards' accounts (fatal), the repair of NULL alteration modes, and
// four warnings (future service dates, expense allocation, cards cleared in
// an earlier year, cards added in the current period).
#include <optional>

#include "foundation/ErrorText.h"
#include "foundation/Messages.h"
#include "foundation/PeriodTable.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/ado/AdoError.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/assets/clsEboFa.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/TwinCodes.h"

namespace {

// label is the table name without its AIS_ prefix; columns is pasted into a probe as it stands.
struct SourceTable {
    const char *label;
    const char *columns;
};

// The staged tables and the columns the conversion reads, in probe order.
const SourceTable kSourceTables[] = {
    {"FACard",
     "FAssetID, FAssetName, FModel, FUse, FLocation, FRemark, FAlterID, FServiceDate, FOrgValService, FDeprService, "
     "FUseBeforeService, FBeginUseDate, FPeriodsBeforeService, FJobUnit, FDeprAll, FFormularyType, FAssetAcID, "
     "FDeprAcID, FTaxAmount, FProduceFactory, FProduceDate, FDevalueService, FDevalueAcID, FZ8InterID"},
    {"FABal",
     "FPeriod, FAssetID, FDebitOrg, FCreditOrg, FDebitDepr, FCreditDepr, FDepr, FYtdDebitOrg, FYtdCreditOrg, "
     "FYtdDebitDepr, FYtdCreditDepr, FYtdDepr, FGroupID, FStatus, FDeprMethod, FLife, FPeriods, FOrgVal, FAccumDepr, "
     "FSalvage, FLifeA, FPeriodsA, FOrgValA, FAccumDeprA, FDeprPerPeriod, FPost, FService, FTaxAmount, FDevalue, "
     "FDebitDevalue, FCreditDevalue, FYtdDebitDevalue, FYtdCreditDevalue, FYtdDevalue, FYtdDevalue2, FAccumDevalue, "
     "FAccumDevalue2, FPreDevalue, FFormularyType, FZ8InterID"},
    {"FABalExpense", "FPeriod, FAssetID, FExpenseAcctID, FExpenseClsID, FExpenseObjID, FRate, FDepr, FZ8InterID"},
    {"FABalDept", "FPeriod, FAssetID, FDeptClsID, FDeptObjID, FRate, FDepr, FDevalueRate, FDevalue, FZ8InterID"},
    {"FABalDevalue", "FPeriod, FAssetID, FDevAcctID, FDevClsID, FDevObjID, FRate, FDevalue, FZ8InterID"},
    {"FABalFor", "FPeriod, FAssetID, FCyID, FExchRate, FOrgValFor, FOrgVal, FZ8InterID"},
    {"FAExtra", "FAssetID, FRowID, FName, FModel, FUnit, FQty, FAmount, FZ8InterID"},
    {"FAInitBal", "FAssetID, FDebitOrg, FCreditOrg, FDebitDepr, FCreditDepr, FYtdDepr, FYtdDevalue, FZ8InterID"},
    {"FAJob", "FPeriod, FAssetID, FJob, FZ8InterID"},
    {"FAVch", "FSerial, FDate, FPeriod, FType, FTypeNum, FAssetID, FGroup, FNum, FGroupID, FAlterID, FStatus, FOrgVal, "
              "FAccumDepr, FSalvage, FDeprMethod, FLife, FAdjType, FAdjAccumDepr, FEnterDeprAlter, FPosted, FPreparer, "
              "FChecker, FPoster, FTaxAmount, FAccumDevalue, FZ8InterID"},
    {"FAVchExpense",
     "FPeriod, FType, FTypeNum, FAssetID, FExpenseAcctID, FExpenseClsID, FExpenseObjID, FRate, FZ8InterID"},
    {"FAVchDept", "FPeriod, FType, FTypeNum, FAssetID, FDeptClsID, FDeptObjID, FRate, FDevalueRate, FZ8InterID"},
    {"FAVchDevalue", "FPeriod, FType, FTypeNum, FAssetID, FDevAcctID, FDevClsID, FDevObjID, FRate, FZ8InterID"},
    {"FAVchFor", "FPeriod, FType, FTypeNum, FAssetID, FCyID, FExchRate, FOrgValFor, FOrgVal, FZ8InterID"},
    {"FAAlter", "FAlterID, FAlterName, FMode, FAcctID, FVchGroup, FExp, FZ8InterID"},
    {"FAGroup", "FGroupID, FGroupName, FDeprMethod, FSalvageRate, FZ8InterID"},
};

// The provider code on which a failed probe is fatal; any other probe error only logs a warning.
constexpr quint32 kNameMissing = 0x80040E14u;
// The caption under which each entry with a packed detail table is logged.
const QString kDetail = QStringLiteral("详细信息");

// A warning's query; a failing one is logged with its reason and gives no
// warning.
std::optional<ado::Recordset> warningQuery(StepKit &kit, const QString &sql, const QString &project) {
    // The failure is logged at level 1 under the warning's own project.
    try {
        return kit.query(sql);
    } catch (const std::exception &e) {
        WriteUpgradeLog(project, QStringLiteral("检测时出错：") + ErrorDescription(e), QString(), 1);
        return std::nullopt;
    }
}

// One warning: a detail table of the rows, their card list in the
// description between prefix and suffix. False when the query gave no
// recordset (the check ends).
bool cardWarning(StepKit &kit, const QString &sql, const QString &title, const QStringList &captions,
                 const QStringList &columns, const QString &project, const QString &prefix, const QString &suffix) {
    // Each row adds one detail line and its card code; the entry is written once, after all rows.
    auto rs = warningQuery(kit, sql, project);
    if (!rs) return false;
    // No rows gives true and no entry, so the next warning still runs.
    if (rs->Eof()) return true;
    DetailTable detail(title, captions);
    FaCardList cards;
    for (; !rs->Eof(); rs->MoveNext()) {
        detail.addRecord(*rs, columns);
        cards.add(record::text(*rs, QStringLiteral("FAssetID")));
    }
    // A null prefix (QString()) drops the card list and logs the suffix alone. An empty but
    // non-null prefix would still insert the list.
    const QString description = prefix.isNull() ? suffix : prefix + cards.text() + suffix;
    WriteUpgradeLog(project, description, kDetail, 1, detail.packed());
    return true;
}

// Check 3: NULL alteration modes take the card's own mode. True when a
// repair took place (the warnings are then not made); raises when the
// alteration query or a card's mode query fails.
std::optional<bool> repairAlterationModes(StepKit &kit) {
    // FType 2 shows as '其他', 10 as '减少', and anything else as '增加'. An error in this query
    // propagates to CheckData.
    auto rs = kit.query(QStringLiteral(
        "SELECT FAssetID, FPeriod, CASE WHEN FType = 2 THEN '其他' WHEN FType = 10 THEN '减少' ELSE '增加' END AS "
        "FTypeText FROM AIS_FAVch WHERE FAlterID IS NULL"));
    // CheckData treats nullopt like a repair and ends the warnings.
    if (!rs) return std::nullopt;
    // With no NULL modes the result is false, so the warnings run.
    if (rs->Eof()) return false;
    DetailTable detail(QStringLiteral("固定资产变动方式检测"),
                       {QStringLiteral("固定资产代码"), QStringLiteral("变动期间"), QStringLiteral("变动方式类别"),
                        QStringLiteral("修复后变动方式")});
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = record::text(*rs, QStringLiteral("FAssetID"));
        QStringList cells = {code, record::text(*rs, QStringLiteral("FPeriod")),
                             record::text(*rs, QStringLiteral("FTypeText"))};
        QString modeName;
        // A card's mode that cannot be read raises: the row would stay unrepaired.
        auto mode = kit.query(SqlText("SELECT c.FAlterID, a.FAlterName FROM AIS_FACard c INNER JOIN AIS_FAAlter a "
                                      "ON c.FAlterID = a.FAlterID WHERE c.FAssetID = {FAssetID}")
                                  .text("FAssetID", code));
        // A card absent from AIS_FACard, or whose mode has no AIS_FAAlter row, stays unrepaired
        // and shows an empty repaired-mode cell.
        if (mode && !mode->Eof()) {
            modeName = record::text(*mode, QStringLiteral("FAlterName"));
            QString ignored;
            // Sets every NULL row of the card at once, so a later row of the same card updates
            // nothing but still shows the name. The execute's error text is discarded.
            kit.execute(
                SqlText("UPDATE AIS_FAVch SET FAlterID={FAlterID} where FAssetID={FAssetID} AND FAlterID is null")
                    .arg("FAlterID", record::value(*mode, QStringLiteral("FAlterID")))
                    .text("FAssetID", code),
                ignored);
        }
        cells << modeName;
        detail.add(cells);
    }
    // One level-1 entry lists every NULL row with the mode it received.
    WriteUpgradeLog(QStringLiteral("固定资产变动方式检测"),
                    QStringLiteral("固定资产变动方式存在不合法的NULL值，默认修复为原始卡片的变动方式。"), kDetail, 1,
                    detail.packed());
    return true;
}

// Alteration rows of a card that the source does not hold have nothing to
// alter: the upgrade leaves them out, and says so here first.
void warnAlterationsWithoutCard(StepKit &kit) {
    // Its result is ignored, so a failing query here never ends the chain. It runs before the
    // repair, whose true result ends the remaining checks.
    cardWarning(kit,
                QStringLiteral("SELECT v.FAssetID, v.FPeriod, CASE WHEN v.FType = 2 THEN '其他' WHEN v.FType = 10 THEN "
                               "'减少' ELSE '增加' END AS FTypeText FROM AIS_FAVch v WHERE NOT EXISTS (SELECT 1 FROM "
                               "AIS_FACard c WHERE c.FAssetID = v.FAssetID) ORDER BY v.FAssetID, v.FPeriod"),
                QStringLiteral("固定资产变动记录没有对应卡片"),
                {QStringLiteral("固定资产代码"), QStringLiteral("变动期间"), QStringLiteral("变动方式类别")},
                {QStringLiteral("FAssetID"), QStringLiteral("FPeriod"), QStringLiteral("FTypeText")},
                QStringLiteral("固定资产变动记录检测"), QStringLiteral("固定资产"),
                QStringLiteral("的变动记录没有对应的固定资产卡片，本次升级将不处理这些变动记录。"));
}

// Cards in service after the current period, by the source's period table
// as staged: the check runs before the base-data step fills the target's.
bool warnFutureServiceDates(StepKit &kit) {
    // Style 23 renders the service date as yyyy-mm-dd text. The condition comes from
    // FaAfterCurrentPeriod over kStagedPeriodTable.
    const QString sql = SqlText("SELECT FAssetID, FAssetName, CONVERT(varchar(100), FServiceDate, 23) AS "
                                "FServiceDate FROM AIS_FACard WHERE {afterCurrentPeriod}")
                            .raw("afterCurrentPeriod", FaAfterCurrentPeriod(kit, kStagedPeriodTable));
    // With QString() as the prefix, the entry is the suffix alone, without the card list.
    return cardWarning(kit, sql, QStringLiteral("固定资产入账日期检测"),
                       {QStringLiteral("固定资产代码"), QStringLiteral("固定资产名称"), QStringLiteral("入账日期")},
                       {QStringLiteral("FAssetID"), QStringLiteral("FAssetName"), QStringLiteral("FServiceDate")},
                       QStringLiteral("固定资产入账日期检测"), QString(),
                       QStringLiteral("固定资产存在入账时间大于当前期间的数据，本次升级将不会处理。如果需要升级，请在"
                                      "标准版把入账时间修改正确。"));
}

// Expense allocations the departments do not match one to one.
bool warnExpenseAllocation(StepKit &kit) {
    // Lists each card's expense rows from its latest balance period when any of its rows has a
    // rate other than 100 in a class other than 2, and the card has no FType 10 alteration. A card
    // split 60/40 in class 0 shows both rows, with the rate as text such as '60%'. A row with a
    // NULL class fails <> 2, so it never triggers the warning.
    return cardWarning(
        kit,
        QStringLiteral(
            "SELECT e.FAssetID, c.FAssetName, e.FExpenseAcctID, a.FAcctName, e.FExpenseObjID, o.FObjName, "
            "CAST(e.FRate AS varchar) + '%' AS FRateText FROM AIS_FABalExpense e "
            "LEFT JOIN AIS_FACard c ON c.FAssetID = e.FAssetID "
            "LEFT JOIN AIS_GLAcct a ON a.FAcctID = e.FExpenseAcctID "
            "LEFT JOIN AIS_GLObj o ON o.FObjID = e.FExpenseObjID AND o.FClsID = e.FExpenseClsID "
            "WHERE e.FPeriod = (SELECT MAX(m.FPeriod) FROM AIS_FABalExpense m WHERE m.FAssetID = e.FAssetID) "
            "AND EXISTS (SELECT 1 FROM AIS_FABalExpense x WHERE x.FAssetID = e.FAssetID AND x.FRate <> 100 "
            "AND x.FExpenseClsID <> 2) "
            "AND NOT EXISTS (SELECT 1 FROM AIS_FAVch v WHERE v.FAssetID = e.FAssetID AND v.FType = 10) "
            "ORDER BY e.FAssetID"),
        QStringLiteral("固定资产折旧费用分配需要整理"),
        {QStringLiteral("固定资产代码"), QStringLiteral("固定资产名称"), QStringLiteral("折旧费用分配科目代码"),
         QStringLiteral("折旧费用分配科目名称"), QStringLiteral("核算项目代码"), QStringLiteral("核算项目名称"),
         QStringLiteral("折旧费用分配比例")},
        {QStringLiteral("FAssetID"), QStringLiteral("FAssetName"), QStringLiteral("FExpenseAcctID"),
         QStringLiteral("FAcctName"), QStringLiteral("FExpenseObjID"), QStringLiteral("FObjName"),
         QStringLiteral("FRateText")},
        QStringLiteral("固定资产折旧费用分配需要整理"), QStringLiteral("固定资产"),
        QStringLiteral("使用部门与折旧费用科目无法一一对应，不符合专业版规则，请升级后在固定资产中进行调整。"));
}

// Cards cleared in an earlier year.
bool warnClearedEarlier(StepKit &kit) {
    // Finds cards with a balance row of FPost 2 and no alteration row at all. A card with several
    // such balance rows is listed once per row.
    return cardWarning(
        kit,
        QStringLiteral("SELECT b.FAssetID, c.FAssetName FROM AIS_FABal b INNER JOIN AIS_FACard c ON "
                       "c.FAssetID = b.FAssetID WHERE b.FPost = 2 AND NOT EXISTS (SELECT 1 FROM AIS_FAVch "
                       "v WHERE v.FAssetID = c.FAssetID)"),
        QStringLiteral("固定资产以前年度清理的卡片不升级"),
        {QStringLiteral("固定资产代码"), QStringLiteral("固定资产名称")},
        {QStringLiteral("FAssetID"), QStringLiteral("FAssetName")}, QStringLiteral("固定资产以前年度清理的卡片"),
        QStringLiteral("固定资产"), QStringLiteral("是以前年度期间进行清理的，本次升级将不处理。"));
}

// Cards added in the current period (balances only).
void warnAddedThisPeriod(StepKit &kit) {
    // Finds cards with an FType 0 alteration in the period that AIS_GLPref names as current.
    cardWarning(kit,
                QStringLiteral("SELECT c.FAssetID, c.FAssetName, CONVERT(varchar(100), c.FServiceDate, 23) AS "
                               "FServiceDate FROM AIS_FACard c WHERE EXISTS (SELECT 1 FROM AIS_FAVch v INNER JOIN "
                               "AIS_GLPref r ON v.FPeriod = r.FCurrPeriod WHERE v.FAssetID = c.FAssetID AND "
                               "v.FType = 0)"),
                QStringLiteral("固定资产只升级余额不处理卡片"),
                {QStringLiteral("固定资产代码"), QStringLiteral("固定资产名称"), QStringLiteral("入账日期")},
                {QStringLiteral("FAssetID"), QStringLiteral("FAssetName"), QStringLiteral("FServiceDate")},
                QStringLiteral("固定资产只升级余额不处理卡片"), QStringLiteral("固定资产"),
                QStringLiteral("在当前期间增加，在本次升级中不进行处理。"));
}

}  // namespace

// True only when none of the 16 AIS_ tables exists in sysobjects. A partial set goes on to
// CheckFASourceTables, and an error from the count query propagates.
bool clsEboFa::NoFixedAssetTables(StepKit &kit) {
    QStringList names;
    for (const SourceTable &table : kSourceTables) names << SqlString(QStringLiteral("AIS_") + table.label);
    const QVariant count = kit.scalar(
        SqlText("SELECT COUNT(*) FROM sysobjects WHERE name IN ({names})").raw("names", names.join(QLatin1Char(','))));
    return count.toInt() == 0;
}

bool clsEboFa::CheckFASourceTables(StepKit &kit) {
    try {
        for (const SourceTable &table : kSourceTables) {
            // TOP 0 returns no rows, so the probe tests only that the table and each listed column
            // can be named.
            const QString probe = SqlText("SELECT top 0 {columns} FROM AIS_{table}")
                                      .raw("columns", QString::fromLatin1(table.columns))
                                      .raw("table", QString::fromLatin1(table.label));
            try {
                kit.query(probe);
            } catch (const ado::AdoError &e) {
                const QString text =
                    QStringLiteral("源帐套数据表") + QString::fromLatin1(table.label) + e.description();
                // Only kNameMissing is fatal: level 2, a message box, and false. Other ADO errors
                // log level 1 and the next table is probed.
                if (e.providerCode() != kNameMissing) {
                    // The table has its columns as far as the probe can
                    // tell; the reason it failed is kept.
                    WriteUpgradeLog(QStringLiteral("固定资产数据检测"), text, QString(), 1);
                    continue;
                }
                WriteUpgradeLog(QStringLiteral("固定资产数据检测"), text, QString(), 2);
                ShowMessage(text, 16, kMessageTitle);
                return false;
            } catch (const std::exception &e) {
                // Non-ADO errors also log at level 1, and probing goes on.
                WriteUpgradeLog(QStringLiteral("固定资产数据检测"),
                                QStringLiteral("源帐套数据表") + QString::fromLatin1(table.label) + ErrorDescription(e),
                                QString(), 1);
            }
        }
        // Every table was probed without a fatal error.
        return true;
    } catch (const std::exception &e) {
        // Anything that escapes the loop is fatal at level 2.
        WriteUpgradeLog(QStringLiteral("固定资产数据检测"), QStringLiteral("检测时出错：") + ErrorDescription(e),
                        QString(), 2);
        return false;
    }
}

// Any card missing its asset or depreciation account fails the check with a level-2 entry, and
// NULL shows as '<空>'. No recordset or no rows passes, and a query error fails.
bool clsEboFa::CheckFAAccounts(StepKit &kit) {
    const QString project = QStringLiteral("固定资产会计科目设置检测");
    try {
        auto rs = kit.query(QStringLiteral(
            "SELECT DISTINCT FAssetID AS FAssetNumber, FAssetName, ISNULL(FAssetAcID, '<空>') AS FAssetAcctID, "
            "ISNULL(FDeprAcID, '<空>') AS FDeprAcctID FROM AIS_FACard WHERE FAssetAcID IS NULL OR FDeprAcID IS NULL "
            "ORDER BY FAssetNumber"));
        if (!rs || rs->Eof()) return true;
        DetailTable detail(project, {QStringLiteral("固定资产编码"), QStringLiteral("固定资产名称"),
                                     QStringLiteral("资产科目"), QStringLiteral("折旧科目")});
        for (; !rs->Eof(); rs->MoveNext())
            detail.addRecord(*rs, {QStringLiteral("FAssetNumber"), QStringLiteral("FAssetName"),
                                   QStringLiteral("FAssetAcctID"), QStringLiteral("FDeprAcctID")});
        WriteUpgradeLog(project, QStringLiteral("固定资产相关科目缺失，请更正后再重新升级。"), kDetail, 2,
                        detail.packed());
        return false;
    } catch (const std::exception &e) {
        WriteUpgradeLog(project, QStringLiteral("检测时出错：") + ErrorDescription(e), QString(), 2);
        return false;
    }
}

bool clsEboFa::CheckFAClasses(StepKit &kit) {
    const QString project = QStringLiteral("固定资产类别检测");
    try {
        DetailTable detail(project, {QStringLiteral("固定资产代码"), QStringLiteral("固定资产名称"),
                                     QStringLiteral("固定资产类别"), QStringLiteral("变动期间")});
        // FaCardsWithoutClass fills detail and returns the entry's text; an empty text means no
        // card lacks its class.
        const QString cards = FaCardsWithoutClass(kit, kStagedPeriodTable, &detail);
        if (cards.isEmpty()) return true;
        WriteUpgradeLog(project, cards, kDetail, 2, detail.packed());
        return false;
    } catch (const std::exception &e) {
        WriteUpgradeLog(project, QStringLiteral("检测时出错：") + ErrorDescription(e), QString(), 2);
        return false;
    }
}

// RefuseTwinCodes decides the result; only an exception is handled here, logged at level 2 as a
// failure.
bool clsEboFa::CheckFACardTwins(StepKit &kit) {
    const QString project = QStringLiteral("固定资产编码检测");
    try {
        // Every table of the assets names its card by the code: a twin
        // would take the other's balances, departments and devices.
        return RefuseTwinCodes(kit.data(), kit.connectString(), project, QStringLiteral("AIS_FACard"),
                               QStringLiteral("FAssetID"), QStringLiteral("固定资产编码"),
                               QStringLiteral("固定资产的余额、部门、费用、变动和附属设备按编码找卡片"),
                               QStringLiteral("固定资产卡片（FACard）"));
    } catch (const std::exception &e) {
        WriteUpgradeLog(project, QStringLiteral("检测时出错：") + ErrorDescription(e), QString(), 2);
        return false;
    }
}

// The fatal checks run first, each returning 2 on failure: source tables, accounts, twin codes,
// then classes after the staging copies are indexed. The warnings follow and never change the
// result, which is 0 from then on. The progress bar and label are unused, and the kit gets nulls
// for them.
int clsEboFa::CheckData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    (void)PoBar, (void)LblObject;
    StepKit kit(nullptr, nullptr, SQLConnectString);
    // With no fixed-asset tables at all, one level-1 entry is written and the check passes.
    if (NoFixedAssetTables(kit)) {
        WriteUpgradeLog(QStringLiteral("固定资产数据检测"),
                        QStringLiteral("源帐套没有固定资产数据表，跳过固定资产检测。"), QString(), 1);
        return 0;
    }
    if (!CheckFASourceTables(kit)) return 2;
    if (!CheckFAAccounts(kit)) return 2;
    if (!CheckFACardTwins(kit)) return 2;
    // The checks below look up each card's rows.
    IndexStagingCopies(kit, true);
    // A card without its class cannot become a card: the operator restores
    // the class in the source first.
    if (!CheckFAClasses(kit)) return 2;
    warnAlterationsWithoutCard(kit);
    // A repair, or a warning whose rows cannot be read, ends the warnings.
    const std::optional<bool> repaired = repairAlterationModes(kit);
    // nullopt or true returns 0 here; only false goes on to the warnings.
    if (!repaired || *repaired) return 0;
    // A warning whose query gave no recordset ends the warnings after it.
    if (!warnFutureServiceDates(kit)) return 0;
    if (!warnExpenseAllocation(kit)) return 0;
    if (!warnClearedEarlier(kit)) return 0;
    // Runs only when FaOption() is not 0.
    if (FaOption() != 0) warnAddedThisPeriod(kit);
    return 0;
}
