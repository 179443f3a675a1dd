#include "upgrade/payroll_cashier/clsEboPa.h"

#include "foundation/ErrorText.h"
#include "foundation/UpgradeLog.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/payroll_cashier/PayrollSession.h"

int clsEboPa::CheckData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    (void)PoBar, (void)LblObject;
    StepKit kit(nullptr, nullptr, SQLConnectString);
    return CheckPayItemNames(kit);
}

int clsEboPa::UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    StepKit kit(PoBar, LblObject, SQLConnectString);
    // Each phase works on what the earlier ones left, so a failed one does
    // not keep the others from running; it still fails the step, so that the
    // run does not go on as if the payroll had arrived.
    kit.runPhasesAfterFailure();
    // The caption (when given) names what follows, so it and the bar move
    // after the phase.
    constexpr const char *kDone = "正在升级工资管理- ...";
    static const PhaseRow<clsEboPa> phases[] = {
        {kDone, "工资管理", 15, kEveryRun, &clsEboPa::UpgradePayCategory},
        {kDone, "工资管理", 25, kEveryRun, &clsEboPa::UpgradePayDepartments},
        {kDone, "工资管理", 40, kEveryRun, &clsEboPa::UpgradePayEmpGroups},
        {kDone, "工资管理", 50, kEveryRun, &clsEboPa::UpgradePayEmployees},
        {kDone, "工资管理", 65, kEveryRun, &clsEboPa::UpgradePayItems},
        {kDone, "工资管理", 85, kEveryRun, &clsEboPa::UpgradePayFormula},
        {"", "工资管理", 100, kEveryRun, &clsEboPa::UpgradePayData},
    };
    PhaseRoute route;
    route.captionAfter = true;
    kit.runPhases(phases, *this, route);
    return kit.result();
}

int clsEboPa::CheckPayItemNames(StepKit &kit) {
    try {
        PayrollSession session(kit);
        ado::Recordset rs = session.execute(
            QStringLiteral("SELECT FitemName FROM ais_PAItem where left(FitemName,80) in(select FitemName "
                           "from t_PAitem)"));
        // The detail names each item, so the operator can find the ones meant.
        DetailTable items(QStringLiteral("与专业版名称相同的工资项目"), {QStringLiteral("工资项目")});
        for (; !rs.Eof(); rs.MoveNext()) items.addRecord(rs, {QStringLiteral("FitemName")});
        if (!items.isEmpty())
            WriteUpgradeLog(QStringLiteral("工资项目检测"),
                            QStringLiteral("存在") + QString::number(items.count()) +
                                QStringLiteral("条工资项目与专业版名称相同，不再重复升级，直接取专业版中的数据"),
                            QStringLiteral("与专业版名称相同的工资项目列表"), 1, items.packed());
        return 0;
    } catch (const std::exception &e) {
        WriteUpgradeLog(QStringLiteral("工资项目检测"), QStringLiteral("检测工资项目时出错：") + ErrorDescription(e),
                        QString(), 2);
        return 1;
    }
}
