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
    if (state < 2 && !CheckUser(kit)) state = 1;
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

int clsBaseSys::UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    StepKit kit(PoBar, LblObject, SQLConnectString);
    try {
        kit.caption(QStringLiteral("开始升级基础资料..."));
        kit.initProgress(100);
        const bool withIntelTransfer = g_InstalledVersion >= QStringLiteral("14.1");

        struct Phase {
            const char *caption;  // "": none
            int progress;         // -1: none
            int (clsBaseSys::*run)(StepKit &);
        };
        const Phase phases[] = {
            {"升级账套选项...", 5, &clsBaseSys::UpgradeOptions},
            {"升级会计期间..", 10, &clsBaseSys::UpgradePeriods},
            {"升级用户资料...", 15, &clsBaseSys::UpgradeUsers},
            {"升级货币资料...", 20, &clsBaseSys::UpgradeCurrency},
            {"", -1, &clsBaseSys::FixBaseCurrencyID},
            {"升级凭证字...", 22, &clsBaseSys::UpgradeVoucherGroups},
            {"升级常用摘要...", 25, &clsBaseSys::UpgradeVoucherExplanations},
            {"升级结算方式...", 28, &clsBaseSys::UpgradeSettlements},
            {"升级计量单位...", 30, &clsBaseSys::UpgradeMeteringUnit},
            {"升级职员类别...", 32, &clsBaseSys::UpgradeEmpGroups},
            {"升级职员职务...", 35, &clsBaseSys::UpgradeDuties},
            {"升级文化程度...", 38, &clsBaseSys::UpgradeDegrees},
            {"检查校正核算项目信息...", 40, &clsBaseSys::RepairItemFullPath},
            {"升级部门...", 42, &clsBaseSys::UpgradeDepartment},
            {"升级职员...", 45, &clsBaseSys::UpgradeEmployee},
            {"升级往来单位...", 50, &clsBaseSys::UpgradeBusinessUnits},
            {"升级自定义核算项目...", 60, &clsBaseSys::UpgradeCustomItems},
            {"升级会计科目...", withIntelTransfer ? 95 : 100, &clsBaseSys::UpgradeAccounts},
            {"设置智能结账默认参数...", 100, withIntelTransfer ? &clsBaseSys::UpgradeIntelTransferDefaults : nullptr},
        };
        for (const Phase &phase : phases)
            if (phase.run)
                kit.runPhase(QString::fromUtf8(phase.caption), phase.progress, [&] { return (this->*phase.run)(kit); });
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
