// The cashier step: its check refuses a balances-only upgrade while the
// source's current period still holds cashier rows; its upgrade decides
// whether the source used the cashier at all and then converts options,
// flags, cashier accounts, journals, statements, bank account numbers,
// opening balances, totals and the carry-forward, and in balances-only mode
// folds the journals into the opening balances. One object serves one call.
#pragma once

#include <QList>
#include <QString>

#include "accounts/interface.h"
#include "foundation/DetailLog.h"

class StepKit;

class clsCn : public interface {
public:
    // Balances-only conversion, the last phase when the settings ask for
    // balances only. 0 done, 2 failed (the failure's text left on the kit).
    int UpdateCNInfo(StepKit &kit);

    // 0 passed, 2 failed or cancelled.
    int CheckData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) override;
    // 0 done (or the module was not in use), 1 with warnings, 2 when a phase
    // failed (logged under "出纳管理"), so that the run ends as failed.
    int UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) override;
    // An upgrade converts the cashier (and asks for the bank account
    // numbers): its tables were staged and the source used the module.
    bool ConvertsCashier(StepKit &kit);

private:
    // The phases, in the order the driver runs them: 0 done, 2 failed; a
    // failed statement leaves its message and text on the kit (Run).
    // Options and flags (clsCnProfile.cpp).
    int UpgradeCnProfile(StepKit &kit);
    // Cash journal, bank journal and statement (clsCnJournals.cpp, their
    // statements CashierSql.cpp).
    int UpgradeCnJournals(StepKit &kit);
    // Bank account numbers and the opening balances (clsCnBankAccounts.cpp).
    int UpgradeCnBankAccounts(StepKit &kit);
    int UpgradeCnJournalBalance(StepKit &kit);
    int UpgradeCnStatementBalance(StepKit &kit);
    // Totals and the carry-forward (clsCnTotals.cpp); in balances-only mode
    // UpdateCNInfo follows (clsCnBalancesOnly.cpp).
    int UpgradeCnTotals(StepKit &kit);

    // The in-use probe: the source used the cashier module.
    bool CashierInUse(StepKit &kit);
    // Runs one statement; on failure the kit's failure text is message +
    // statement + the server's reason (StepKit::failWith), and false.
    bool Run(StepKit &kit, const QString &sql, const QString &message);
    // Reports journal rows whose base amounts could not be converted
    // (a dividing currency with a zero or missing rate); true when none.
    bool ReportUnconvertible(StepKit &kit, const QString &sql, const QString &what);
    // A column of a reported row: its caption and how its value reads.
    struct ReportColumn {
        enum Kind { Text, Date, Amount };
        QString caption;
        Kind kind = Text;
    };
    // Logs a warning with the rows of sql, a cell for each column, as its
    // detail table; finding holds "%1" for the row count. True when there
    // is no row.
    bool ReportRows(StepKit &kit, const QString &sql, const QString &title, const QList<ReportColumn> &columns,
                    const QString &finding);
    // The columns of a reported journal row: an identifying column, a date,
    // an explanation, a currency.
    static QList<ReportColumn> JournalColumns(const QString &firstCaption);
    // The finding of staged rows whose account and currency name no cashier
    // account, for ReportRows.
    static QString NoCashierAccountFinding(const QString &what);
    // Logs the staged rows of a journal or statement table (filter: more
    // conditions starting with AND over t1) that found no cashier account.
    void ReportUnconverted(StepKit &kit, const QString &table, const QString &what, const QString &filter);
    // Logs the opening balances of a balance table (AIS_TRBankJnlBal or
    // AIS_TRBankChkBal) that found no cashier account, since they are left
    // out: account, currency and amount.
    void ReportBalancesLeftOut(StepKit &kit, const QString &table, const QString &what);
    // Logs a warning of the step (with a packed detail table, if any).
    void Warn(const QString &finding, const DetailLog &detail = DetailLog());
    // Warns when the period table holds periods but not the cashier start
    // period, whose first day is then taken as the 1st of the month
    // numbered like it.
    void ReportStartOutsidePeriods(StepKit &kit);
    // One warning naming the converted lines whose date no period of the
    // target's table holds: they stand in their staged period, as their
    // vouchers.
    void ReportLinesOutsidePeriods(StepKit &kit);
    // A phase logged a warning of its own.
    bool m_warned = false;
};
