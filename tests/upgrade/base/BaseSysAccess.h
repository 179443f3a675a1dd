// Reaches the base-data step's checks and phases one by one in tests.
#pragma once

#include <span>

#include "foundation/Globals.h"
#include "upgrade/base/clsBaseSys.h"
#include "upgrade/common/StepKit.h"

class clsBaseSysTestAccess {
public:
    clsBaseSys step;

    bool CheckAccountPeriod() { return call(&clsBaseSys::CheckAccountPeriod); }
    bool CheckPeriodMode() { return call(&clsBaseSys::CheckPeriodMode); }
    bool CheckUser() { return call(&clsBaseSys::CheckUser); }
    bool CheckTransAccounts() { return call(&clsBaseSys::CheckTransAccounts); }
    bool CheckAccountNameQuote() { return call(&clsBaseSys::CheckAccountNameQuote); }
    bool CheckGLAccountLength() { return call(&clsBaseSys::CheckGLAccountLength); }
    bool CheckSubledgerNature() { return call(&clsBaseSys::CheckSubledgerNature); }
    bool CheckSubledger() { return call(&clsBaseSys::CheckSubledger); }
    bool CheckDepartment() { return call(&clsBaseSys::CheckDepartment); }
    bool CheckCustomizeItem() { return call(&clsBaseSys::CheckCustomizeItem); }

    // The options phase; its outputs read back from the step (-7 / "unset"
    // until it succeeds).
    int UpgradeOptions() {
        step.m_options = SourceOptions{-7, -7, -7, -7, -7, -7, -7, QStringLiteral("unset")};
        const int result = call(&clsBaseSys::UpgradeOptions);
        const SourceOptions &o = step.m_options;
        startYear = o.startYear, yearBeginMonth = o.yearBeginMonth, yearBeginDay = o.yearBeginDay;
        periodByMonth = o.periodByMonth, periodsPerYear = o.periodsPerYear, daysPerPeriod = o.daysPerPeriod;
        currentPeriod = o.currentPeriod, baseCurrency = o.baseCurrency;
        return result;
    }
    int startYear = -7, yearBeginMonth = -7, yearBeginDay = -7, periodByMonth = -7, periodsPerYear = -7,
        daysPerPeriod = -7, currentPeriod = -7;
    QString baseCurrency = QStringLiteral("unset");

    int UpgradePeriods(int startYear, int periodsPerYear, int mode, int beginMonth, int beginDay, int days) {
        step.m_options.startYear = startYear;
        step.m_options.periodsPerYear = periodsPerYear;
        step.m_options.periodByMonth = mode;
        step.m_options.yearBeginMonth = beginMonth;
        step.m_options.yearBeginDay = beginDay;
        step.m_options.daysPerPeriod = days;
        return call(&clsBaseSys::UpgradePeriods);
    }
    int UpgradeUsers() { return call(&clsBaseSys::UpgradeUsers); }
    int UpgradeCurrency(int currentPeriod, const QString &base) {
        step.m_options.currentPeriod = currentPeriod;
        step.m_options.baseCurrency = base;
        return call(&clsBaseSys::UpgradeCurrency);
    }
    int UpgradeVoucherGroups() { return call(&clsBaseSys::UpgradeVoucherGroups); }
    int UpgradeVoucherExplanations() { return call(&clsBaseSys::UpgradeVoucherExplanations); }
    int UpgradeSettlements() { return call(&clsBaseSys::UpgradeSettlements); }
    bool SetIntelTransferDefaults(QString &errorText) {
        StepKit kit(nullptr, nullptr, QString());
        return step.SetIntelTransferDefaults(kit, errorText);
    }

    int UpgradeMeteringUnit() { return call(&clsBaseSys::UpgradeMeteringUnit); }
    int UpgradeEmpGroups() { return call(&clsBaseSys::UpgradeEmpGroups); }
    int UpgradeDuties() { return call(&clsBaseSys::UpgradeDuties); }
    int UpgradeDegrees() { return call(&clsBaseSys::UpgradeDegrees); }
    int RepairItemFullPath() { return call(&clsBaseSys::RepairItemFullPath); }
    int UpgradeBusinessUnits() { return call(&clsBaseSys::UpgradeBusinessUnits); }
    int UpgradeDepartment() { return call(&clsBaseSys::UpgradeDepartment); }
    int UpgradeEmployee() { return call(&clsBaseSys::UpgradeEmployee); }
    int UpgradeCustomItems() { return call(&clsBaseSys::UpgradeCustomItems); }
    int UpgradeAccounts() { return call(&clsBaseSys::UpgradeAccounts); }

private:
    // One call on the current target (g_TargetConnectString), without a bar
    // or a label. A phase of the table runs through its row, as the upgrade
    // runs it (an error it raises is logged under the row's project); any
    // other member (a check) is called as the check run calls it.
    int call(int (clsBaseSys::*member)(StepKit &)) {
        StepKit kit(nullptr, nullptr, QString());
        for (const PhaseRow<clsBaseSys> &row : clsBaseSys::Phases())
            if (row.run == member) {
                kit.runPhases(std::span(&row, 1), step);
                return kit.result();
            }
        return (step.*member)(kit);
    }
    // A check that answers with its own type, called directly.
    template <typename Result>
    Result call(Result (clsBaseSys::*member)(StepKit &)) {
        StepKit kit(nullptr, nullptr, QString());
        return (step.*member)(kit);
    }
};
