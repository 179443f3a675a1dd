// The driver of the fixed-asset upgrade: removes the staged cards that lie
// after the current period, runs the phases of the chosen option, rewrites
// the FA keys of t_SystemProfile between them and turns a failure into one
// log entry and one message.
#include "upgrade/assets/clsEboFa.h"

#include "foundation/Globals.h"
#include "foundation/Messages.h"
#include "foundation/PeriodTable.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwError.h"
#include "upgrade/assets/FaCommon.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

namespace {

const QString kProject = QStringLiteral("固定资产");

// The staged tables that hold rows of a card, in the order they are cleared.
const char *const kCardTables[] = {
    "AIS_FACard",    "AIS_FABal",        "AIS_FABalDept",    "AIS_FABalDevalue", "AIS_FABalExpense",
    "AIS_FABalFor",  "AIS_FAExtra",      "AIS_FAInitBal",    "AIS_FAJob",        "AIS_FAVch",
    "AIS_FAVchDept", "AIS_FAVchDevalue", "AIS_FAVchExpense", "AIS_FAVchFor",
};

const char *const kAllDataKeys = R"sql(
UPDATE t_SystemProfile SET FValue = (SELECT CAST(CASE WHEN FStartYear = FCurrYear THEN FStartPeriod ELSE 1 END AS varchar) FROM AIS_GLPref) WHERE FCategory = 'FA' AND FKey = 'StartPeriod'
UPDATE t_SystemProfile SET FValue = (SELECT CAST(FCurrYear AS varchar) FROM AIS_GLPref) WHERE FCategory = 'FA' AND FKey = 'StartYear'
UPDATE t_SystemProfile SET FValue = (SELECT CASE WHEN FDeprMade = 1 THEN '0' ELSE '1' END FROM AIS_GLPref) WHERE FCategory = 'FA' AND FKey = 'withoutDepr'
)sql";

const char *const kBalancesOnlyKeys = R"sql(
UPDATE t_SystemProfile SET FValue = '1' WHERE FCategory = 'FA' AND FKey = 'withoutDepr'
UPDATE t_SystemProfile SET FValue = (SELECT CAST(FCurrPeriod AS varchar) FROM AIS_GLPref) WHERE FCategory = 'FA' AND FKey = 'CurrentPeriod'
UPDATE t_SystemProfile SET FValue = (SELECT CAST(FCurrYear AS varchar) FROM AIS_GLPref) WHERE FCategory = 'FA' AND FKey = 'CurrentYear'
UPDATE t_SystemProfile SET FValue = (SELECT CAST(FCurrPeriod AS varchar) FROM AIS_GLPref) WHERE FCategory = 'FA' AND FKey = 'StartPeriod'
UPDATE t_SystemProfile SET FValue = (SELECT CAST(FCurrYear AS varchar) FROM AIS_GLPref) WHERE FCategory = 'FA' AND FKey = 'StartYear'
)sql";

// The staging copies carry no index; the per-card and per-row statements
// key into them by card number (and period) or by asset id. An index that
// is already there (a repeated run) is left as it is.
const char *const kStagingIndexes[] = {
    "CREATE INDEX ix_AIS_FACard_Asset ON AIS_FACard (FAssetID)",
    "CREATE INDEX ix_AIS_FACard_Inter ON AIS_FACard (FZ8InterID)",
    "CREATE INDEX ix_AIS_FABal_Asset ON AIS_FABal (FAssetID, FPeriod)",
    "CREATE INDEX ix_AIS_FABal_Inter ON AIS_FABal (FZ8InterID, FPeriod)",
    "CREATE INDEX ix_AIS_FABalDept_Asset ON AIS_FABalDept (FAssetID, FPeriod)",
    "CREATE INDEX ix_AIS_FABalExpense_Asset ON AIS_FABalExpense (FAssetID, FPeriod)",
    "CREATE INDEX ix_AIS_FABalFor_Asset ON AIS_FABalFor (FAssetID, FPeriod)",
    "CREATE INDEX ix_AIS_FAVch_Asset ON AIS_FAVch (FAssetID, FPeriod)",
    "CREATE INDEX ix_AIS_FAVchDept_Asset ON AIS_FAVchDept (FAssetID)",
    "CREATE INDEX ix_AIS_FAVchExpense_Asset ON AIS_FAVchExpense (FAssetID)",
    "CREATE INDEX ix_AIS_FAVchFor_Asset ON AIS_FAVchFor (FAssetID)",
    "CREATE INDEX ix_AIS_FAExtra_Asset ON AIS_FAExtra (FAssetID)",
    "CREATE INDEX ix_AIS_FAJob_Inter ON AIS_FAJob (FZ8InterID, FPeriod)",
    "CREATE INDEX ix_AIS_GLAcct_Code ON AIS_GLAcct (FAcctID)",
    "CREATE INDEX ix_AIS_GLVch_Voucher ON AIS_GLVch (FPeriod, FGroup, FNum)",
};

}  // namespace

void clsEboFa::IndexStagingCopies(StepKit &kit, bool fixedAssetTablesOnly) {
    // The data check made some already before an upgrade.
    for (const char *sql : kStagingIndexes) {
        if (fixedAssetTablesOnly && !QString::fromLatin1(sql).contains(QLatin1String(" ON AIS_FA"))) continue;
        kit.indexStagedCopy(QString::fromLatin1(sql));
    }
}

bool clsEboFa::RemoveFutureCards(StepKit &kit) {
    auto cards = kit.query(SqlText("SELECT FAssetID FROM AIS_FACard WHERE {afterCurrentPeriod}")
                               .raw("afterCurrentPeriod", FaAfterCurrentPeriod(kit, kTargetPeriodTable)));
    if (!cards) return false;
    QStringList ids;
    for (; !cards->Eof(); cards->MoveNext()) ids << record::text(*cards, QStringLiteral("FAssetID"));
    cards->Close();
    for (const QString &id : ids) {
        QString batch;
        for (const char *table : kCardTables)
            batch += SqlText("DELETE FROM {table} WHERE FAssetID = {FAssetID}\r\n")
                         .raw("table", QString::fromLatin1(table))
                         .text("FAssetID", id)
                         .str();
        QString error;
        if (!kit.execute(batch, error))
            throw PnwError(-1, QStringLiteral("clsEboFa.RemoveFutureCards"),
                           QStringLiteral("删除当前期间以后的固定资产卡片（") + id + QStringLiteral("）时发生错误：") +
                               error);
    }
    return true;
}

namespace {

// The assets' keys of the system profile; a refused write raises with the
// server's cause (the set would otherwise keep the base set's keys).
void writeKeys(StepKit &kit, const char *batch) {
    QString error;
    if (!kit.execute(SqlBatch(batch), error))
        throw PnwError(-1, QStringLiteral("clsEboFa.WriteKeys"),
                       QStringLiteral("写入固定资产系统参数时发生错误：") + error);
}

}  // namespace

int clsEboFa::WriteAllDataKeys(StepKit &kit) {
    writeKeys(kit, kAllDataKeys);
    return 0;
}

int clsEboFa::WriteBalancesOnlyKeys(StepKit &kit) {
    writeKeys(kit, kBalancesOnlyKeys);
    return 0;
}

int clsEboFa::UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    StepKit kit(PoBar, LblObject, SQLConnectString);
    try {
        if (NoFixedAssetTables(kit)) {
            WriteUpgradeLog(kProject, QStringLiteral("源帐套没有固定资产数据表，跳过固定资产升级。"), QString(), 1);
            return 0;
        }
        // Without the list of cards after the current period no card can be
        // told apart: the step ends as done, and says why.
        if (!RemoveFutureCards(kit)) {
            WriteUpgradeLog(kProject,
                            QStringLiteral("无法读取入账时间大于当前期间的固定资产卡片，本次升级未处理固定资产。"),
                            QString(), 1);
            return 0;
        }
        IndexStagingCopies(kit);
        // The phases of each option in their order; a phase without caption
        // leaves the label as it is, and none moves the bar on its own. A
        // failure is the step's one entry under kProject (the route's
        // stepEntry), so the rows name no project.
        static const PhaseRow<clsEboFa> phases[] = {
            {"正在升级固定资产-基础资料...", nullptr, -1, kEveryRun, &clsEboFa::UpgradeFABaseData},
            {"正在升级固定资产-初始化数据...", nullptr, -1, kEveryRun, &clsEboFa::UpgradeFAInitCards},
            {"正在升级固定资产-变动数据...", nullptr, -1, kAllDataRun, &clsEboFa::UpgradeFAAlterData},
            {"", nullptr, -1, kAllDataRun, &clsEboFa::WriteAllDataKeys},
            {"", nullptr, -1, kBalancesOnlyRun, &clsEboFa::WriteBalancesOnlyKeys},
            {"正在升级固定资产-余额数据...", nullptr, -1, kBalancesOnlyRun, &clsEboFa::UpgradeFABalanceData},
            {"", nullptr, -1, kBalancesOnlyRun, &clsEboFa::UpdateFAAllocation},
            {"正在调整已折旧期间数...", nullptr, -1, kEveryRun, &clsEboFa::AdjustFADeprPeriods},
            {"", nullptr, -1, kEveryRun, &clsEboFa::ReportFACards},
        };
        PhaseRoute route;
        route.mode = FaOption() == 0 ? kAllDataRun : kBalancesOnlyRun;
        route.stepEntry = kProject;
        kit.runPhases(phases, *this, route);
        // A phase returns 2 for a cancel as for a failure (the log takes no
        // error entry after a cancel): the cancel is the run's to tell.
        if (!kit.failed() || g_CancelRequested) return 0;
    } catch (const std::exception &e) {
        // Raised by the looks before the phases (a phase's error reaches the
        // kit through the route): the step ends the same way.
        if (g_CancelRequested) return 0;
        kit.failWith(e);
        kit.logStepFailure(kProject);
    }
    ShowMessage(kit.stepFailure(), 16, kMessageTitle);
    return 2;
}
