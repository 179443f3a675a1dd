#include "upgrade/payroll_cashier/clsEboPa.h"

#include "foundation/ErrorText.h"
#include "foundation/UpgradeLog.h"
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
    // The caption (when given) and the bar move after the phase.
    struct Phase {
        const char *captionAfter;
        int progressAfter;
        int (clsEboPa::*run)(StepKit &);
    };
    constexpr const char *kDone = "正在升级工资管理- ...";
    static const Phase phases[] = {
        {kDone, 15, &clsEboPa::UpgradePayCategory},  {kDone, 25, &clsEboPa::UpgradePayDepartments},
        {kDone, 40, &clsEboPa::UpgradePayEmpGroups}, {kDone, 50, &clsEboPa::UpgradePayEmployees},
        {kDone, 65, &clsEboPa::UpgradePayItems},     {kDone, 85, &clsEboPa::UpgradePayFormula},
        {nullptr, 100, &clsEboPa::UpgradePayData},
    };
    for (const Phase &phase : phases) {
        kit.runPhase(QString(), -1, [&] { return (this->*phase.run)(kit); });
        if (phase.captionAfter) kit.caption(QString::fromUtf8(phase.captionAfter));
        kit.progress(phase.progressAfter);
    }
    return kit.result();
}

int clsEboPa::CheckPayItemNames(StepKit &kit) {
    try {
        PayrollSession session(kit);
        ado::Recordset rs = session.execute(
            QStringLiteral("SELECT FitemName FROM ais_PAItem where left(FitemName,80) in(select FitemName "
                           "from t_PAitem)"));
        const int count = rs.RecordCount();
        if (count >= 1)
            WriteUpgradeLog(QStringLiteral("工资项目检测"),
                            QStringLiteral("存在") + QString::number(count) +
                                QStringLiteral("条工资项目与专业版名称相同，不再重复升级，直接取专业版中的数据"),
                            QString(), 1);
        return 0;
    } catch (const std::exception &e) {
        WriteUpgradeLog(QStringLiteral("工资项目检测"), QStringLiteral("检测工资项目时出错：") + ErrorDescription(e),
                        QString(), 2);
        return 1;
    }
}
