// The base-data step's driver: the order of the checks and of the
// conversion phases, the fold of their results, captions and progress, and
// the driver's own two statements (the base-currency fix-up and the failure
// entry of the intelligent-closing defaults), both run as phases.
#include "upgrade/base/clsBaseSys.h"

#include <exception>

#include "foundation/Globals.h"
#include "foundation/UpgradeLog.h"
#include "upgrade/base/BaseSysKit.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/UpgradeGlobals.h"

int clsBaseSys::CheckData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    (void)PoBar, (void)LblObject;
    StepKit kit(nullptr, nullptr, SQLConnectString);
    // Natures answered in an earlier check run of this process are not
    // carried into this one.
    g_SubLedgerNatures = PnwDictionary();
    int state = 0;
    if (!CheckAccountPeriod(kit)) state = 2;
    if (!CheckPeriodMode(kit)) state = 2;
    if (!CheckItemCodeTwins(kit)) state = 2;
    if (state < 2 && !CheckUser(kit)) state = 1;
    if (state < 2 && !CheckCurrencyTwins(kit)) state = 2;
    if (state < 2 && !CheckAccountCodeTwins(kit)) state = 2;
    if (state < 2) {
        // All three run whatever each gives: the length check fills the
        // account structure the upgrade reads.
        const bool trans = CheckTransAccounts(kit);
        const bool quotes = CheckAccountNameQuote(kit);
        const bool lengths = CheckGLAccountLength(kit);
        if (!(trans && quotes && lengths))
            state = 2;
        else if (!CheckSubledgerNature(kit))
            state = 2;
    }
    if (state < 2 && !CheckSubledger(kit)) state = 1;
    if (state < 2 && !CheckDepartment(kit)) state = 1;
    if (state < 2 && !CheckCustomizeItem(kit)) state = 1;
    return state;
}

std::vector<PhaseRow<clsBaseSys>> clsBaseSys::Phases() {
    const bool withIntelTransfer = g_InstalledVersion >= QStringLiteral("14.1");
    return {
        {"升级账套选项...", "账套选项", 5, kEveryRun, &clsBaseSys::UpgradeOptions},
        {"升级会计期间..", "基础资料-会计期间", 10, kEveryRun, &clsBaseSys::UpgradePeriods},
        {"升级用户资料...", "用户资料", 15, kEveryRun, &clsBaseSys::UpgradeUsers},
        {"升级货币资料...", "基础资料-货币资料", 20, kEveryRun, &clsBaseSys::UpgradeCurrency},
        {"", "更新系统参数-本位币ID", -1, kEveryRun, &clsBaseSys::FixBaseCurrencyID},
        {"升级凭证字...", "凭证字", 22, kEveryRun, &clsBaseSys::UpgradeVoucherGroups},
        {"升级常用摘要...", "会计常用摘要", 25, kEveryRun, &clsBaseSys::UpgradeVoucherExplanations},
        {"升级结算方式...", "结算方式", 28, kEveryRun, &clsBaseSys::UpgradeSettlements},
        {"升级计量单位...", "计量单位", 30, kEveryRun, &clsBaseSys::UpgradeMeteringUnit},
        {"升级职员类别...", "辅助资料-职员类别", 32, kEveryRun, &clsBaseSys::UpgradeEmpGroups},
        {"升级职员职务...", "辅助资料-职员职务", 35, kEveryRun, &clsBaseSys::UpgradeDuties},
        {"升级文化程度...", "辅助资料-文化程度", 38, kEveryRun, &clsBaseSys::UpgradeDegrees},
        {"检查校正核算项目信息...", "检查校正核算项目信息", 40, kEveryRun, &clsBaseSys::RepairItemFullPath},
        {"升级部门...", "基础资料-部门", 42, kEveryRun, &clsBaseSys::UpgradeDepartment},
        {"升级职员...", "基础资料-职员", 45, kEveryRun, &clsBaseSys::UpgradeEmployee},
        {"升级往来单位...", "核算项目-往来单位", 50, kEveryRun, &clsBaseSys::UpgradeBusinessUnits},
        {"升级自定义核算项目...", "自定义核算项目", 60, kEveryRun, &clsBaseSys::UpgradeCustomItems},
        {"升级会计科目...", "会计科目", withIntelTransfer ? 95 : 100, kEveryRun, &clsBaseSys::UpgradeAccounts},
        {"设置智能结账默认参数...", "智能结账参数", 100, kEveryRun,
         withIntelTransfer ? &clsBaseSys::UpgradeIntelTransferDefaults : nullptr},
    };
}

int clsBaseSys::UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    StepKit kit(PoBar, LblObject, SQLConnectString);
    try {
        kit.caption(QStringLiteral("开始升级基础资料..."));
        kit.initProgress(100);
        kit.runPhases(Phases(), *this);
        kit.caption(QString());
        kit.progress(100);
        return kit.result();
    } catch (const std::exception &e) {
        LogRaised(QStringLiteral("基础资料"), e);
        kit.caption(QString());
        return 2;
    }
}

int clsBaseSys::FixBaseCurrencyID(StepKit &kit) {
    // The base currency's code in GL/FBWB becomes its target identifier.
    const QString fixUp = QStringLiteral(
        "UPDATE t_SystemProfile SET FValue = T2.FCurrencyID FROM t_SystemProfile T1 INNER JOIN T_Currency T2 "
        "ON T1.FValue = T2.FNumber WHERE T1.FKey = N'FBWB' AND T1.FCategory = N'GL'");
    QString error;
    if (kit.execute(fixUp, error)) return 0;
    WriteUpgradeLog(QStringLiteral("更新系统参数-本位币ID"),
                    QStringLiteral("发生错误: ") + fixUp + QStringLiteral("\r\n") + error, QString(), 2);
    return 2;
}
