// The fixed-asset stage: checks the staged fixed-asset tables of the source
// and converts them into the target's fixed-asset tables. One object per
// call; every phase works on the call's step kit and leaves the reason of a
// failure there (StepKit::failWith), which the kit's table writes as the
// step's one entry. UI thread only.
#pragma once

#include <QString>

#include "accounts/interface.h"

namespace ado {
class Recordset;
}
class StepKit;

class clsEboFa : public interface {
public:
    // 0, or 2 when a fatal check failed (logged).
    int CheckData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) override;
    // 0 done or cancelled, 2 failed (logged and shown).
    int UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) override;

    // The phases, in the order the driver may call them: 0 done, 2 failed
    // or cancelled (the driver tells them apart by g_CancelRequested).
    // Base data: classes, alteration modes, devices (FaBaseData.cpp).
    int UpgradeFABaseData(StepKit &kit);
    // The original cards as they stood at the year start (FaInitCards.cpp,
    // their departments, expense rows and foreign values FaCardDetails.cpp).
    int UpgradeFAInitCards(StepKit &kit);
    // All data: the alteration history, period balances and balance cards
    // (FaAlterData.cpp, FaBalanceTable.cpp, FaBalanceCards.cpp).
    int UpgradeFAAlterData(StepKit &kit);
    // The alteration cards of the history (FaAlterCards.cpp).
    int UpgradeFAAlterCards(StepKit &kit);
    // Balances only: the cards at the current position (FaBalancesOnly.cpp).
    int UpgradeFABalanceData(StepKit &kit);
    // Closing: allocation, depreciated periods, the cards' report
    // (FaClosing.cpp).
    int UpdateFAAllocation(StepKit &kit);
    int AdjustFADeprPeriods(StepKit &kit);
    int ReportFACards(StepKit &kit);

    // The fatal checks.
    static bool CheckFASourceTables(StepKit &kit);
    static bool CheckFAAccounts(StepKit &kit);
    static bool CheckFAClasses(StepKit &kit);
    // Asset codes that differ only in ways the server ignores (case,
    // width, trailing blanks): refused, naming both.
    static bool CheckFACardTwins(StepKit &kit);
    // Indexes on the staged tables the checks' and phases' statements key
    // into by card number or asset id; one already there is left as it is.
    // The checks index only the fixed-asset tables (AIS_FA*): the ledger
    // makes its own indexes on the voucher table.
    static void IndexStagingCopies(StepKit &kit, bool fixedAssetTablesOnly = false);
    // True when the source staged none of the fixed-asset tables: it keeps
    // no fixed assets, and both the check and the upgrade pass over them.
    static bool NoFixedAssetTables(StepKit &kit);

private:
    // False when the cards after the current period cannot be read.
    static bool RemoveFutureCards(StepKit &kit);
    // The FA keys of t_SystemProfile each option rewrites between phases.
    int WriteAllDataKeys(StepKit &kit);
    int WriteBalancesOnlyKeys(StepKit &kit);
    int UpgradeFACardDetails(StepKit &kit);
    // Makes the single-department combination of every department a card's
    // or balance card's expense row names where none exists; false (error
    // text left on the kit) on failure.
    bool MakeExpenseDepartmentCombinations(StepKit &kit);
    // Steps of the alteration history: the period balance table and the
    // balance cards.
    int BuildFABalances(StepKit &kit);
    int BuildFABalanceCards(StepKit &kit);

    // Sends one batch; on failure the kit's failure text becomes prefix +
    // the server's error and the result is false.
    static bool sendBatch(StepKit &kit, const QString &batch, const QString &prefix);
    // A row step: reads its rows (a failing or empty query does nothing),
    // sends one batch per row, then moves caption and bar (base + span * i /
    // n) and tests the cancel flag. 2 on a failing batch (failure text =
    // prefix + the server's error) or a cancel, else 0.
    static int rowStep(StepKit &kit, const QString &query, QString (*batch)(const ado::Recordset &),
                       const QString &prefix, const QString &caption, int base, int span);
    // A closing batch: a raised error is a failure too, with its description.
    static int closingBatch(StepKit &kit, const QString &batch, const QString &prefix);
};
