// The base-data step: checks the staged source's options, users, accounts
// and items in the check run, and converts options, periods, users,
// currencies, voucher groups, explanations, settlement methods, measure
// units, auxiliary lists, departments, employees, business units, custom
// item classes and the chart of accounts in the upgrade run. One object per
// call; each call makes one StepKit (one clsDataInfo and the connection
// string) and hands it to every check and phase. Every phase logs its own
// results; the driver logs only its own statements. UI thread only.
#pragma once

#include <vector>

#include <QString>

#include "accounts/interface.h"
#include "upgrade/common/StepKit.h"

class ProgressBar;
class QLabel;
class StepKit;

// The source options that later phases build on, read by UpgradeOptions.
struct SourceOptions {
    int startYear = 0;
    int yearBeginMonth = 0;
    int yearBeginDay = 0;
    int periodByMonth = 0;  // -1 calendar months, 0 fixed days, 1 copy
    int periodsPerYear = 0;
    int daysPerPeriod = 0;
    int currentPeriod = 0;
    QString baseCurrency;
};

class clsBaseSys : public interface {
public:
    int CheckData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) override;
    int UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) override;

private:
    // Tests reach the checks and phases one by one through this class.
    friend class clsBaseSysTestAccess;

    // The upgrade's phase table, in its order (the intelligent-closing
    // defaults only where the installed version has them).
    static std::vector<PhaseRow<clsBaseSys>> Phases();

    // Checks (true: passed; false: a finding was logged or the check failed).
    bool CheckAccountPeriod(StepKit &kit);
    // The period mode: -1, 0 or 1, the modes the periods phase knows.
    bool CheckPeriodMode(StepKit &kit);
    // Business units and employees whose codes differ only in ways the
    // server ignores: refused, naming both.
    bool CheckItemCodeTwins(StepKit &kit);
    bool CheckUser(StepKit &kit);
    // Currencies whose codes or names differ only by case, width or
    // trailing blanks: refused, naming them.
    bool CheckCurrencyTwins(StepKit &kit);
    // Account codes the same way.
    bool CheckAccountCodeTwins(StepKit &kit);
    bool CheckTransAccounts(StepKit &kit);
    bool CheckAccountNameQuote(StepKit &kit);
    bool CheckGLAccountLength(StepKit &kit);
    bool CheckSubledgerNature(StepKit &kit);
    bool CheckSubledger(StepKit &kit);
    bool CheckDepartment(StepKit &kit);
    bool CheckCustomizeItem(StepKit &kit);

    // Phases, in the order the upgrade runs them; each returns 0 done,
    // 1 done with warnings, 2 failed.
    // 1: the options row; m_options is set only on success.
    int UpgradeOptions(StepKit &kit);
    // 2: the accounting periods of m_options (-1 calendar months, 0 fixed
    // days, 1 copy).
    int UpgradePeriods(StepKit &kit);
    // 3: user groups and users.
    int UpgradeUsers(StepKit &kit);
    // 4: currencies, m_options' base currency moved to identifier 1.
    int UpgradeCurrency(StepKit &kit);
    // 5: the driver's base-currency fix-up (after a currency phase that
    // gave 0).
    int FixBaseCurrencyID(StepKit &kit);
    // 6-8: voucher groups, voucher explanations, settlement methods.
    int UpgradeVoucherGroups(StepKit &kit);
    int UpgradeVoucherExplanations(StepKit &kit);
    int UpgradeSettlements(StepKit &kit);
    // 9-12 (clsBaseSysUnits.cpp): measure units, employee categories,
    // duties, degrees.
    int UpgradeMeteringUnit(StepKit &kit);
    int UpgradeEmpGroups(StepKit &kit);
    int UpgradeDuties(StepKit &kit);
    int UpgradeDegrees(StepKit &kit);
    // 13 and 16 (clsBaseSysBusinessUnits.cpp): repair of item paths, business
    // units.
    int RepairItemFullPath(StepKit &kit);
    int UpgradeBusinessUnits(StepKit &kit);
    // 14-15 (clsBaseSysDepartments.cpp): departments, employees.
    int UpgradeDepartment(StepKit &kit);
    int UpgradeEmployee(StepKit &kit);
    // 17 (clsBaseSysCustomItems.cpp): custom item classes.
    int UpgradeCustomItems(StepKit &kit);
    // 18 (clsBaseSysAccounts.cpp): chart of accounts, with the kit's bar and
    // label.
    int UpgradeAccounts(StepKit &kit);
    // 19: the intelligent-closing defaults (from version "14.1"); false with
    // errorText on failure.
    bool SetIntelTransferDefaults(StepKit &kit, QString &errorText);
    // 19 as a phase: a failure is logged under "智能结账参数".
    int UpgradeIntelTransferDefaults(StepKit &kit);

    // The start day (MMDD) of every period of the year, in date order.
    QString GetPeriodStartDays(StepKit &kit, int year);

    SourceOptions m_options;
};
