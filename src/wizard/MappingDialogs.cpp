/*
 * Installs the dialog-based askers into the upgrade hooks, so the upgrade stages ask the operator
 * about sub-ledger natures, quantity units, business units, payroll data types and cashier bank
 * accounts.
 */
#include "wizard/MappingDialogs.h"

#include "dialogs/DialogCalls.h"
#include "upgrade/base/BaseDataAskers.h"
#include "upgrade/base/SubLedgerNatureAsker.h"
#include "upgrade/payroll_cashier/CashierBankAccountAsker.h"
#include "upgrade/payroll_cashier/PayrollDataTypeAsker.h"

void InstallMappingDialogs() {
    SubLedgerNatureAskerHook() = DialogCalls::AskSubLedgerNatures;
    QuantityUnitAskerHook() = DialogCalls::AskQuantityUnits;
    // Fills the three output parts of a BusinessUnitChoice from the one dialog call and returns
    // them together.
    BusinessUnitAskerHook() = [](const PnwList &undecided) {
        BusinessUnitChoice choice;
        DialogCalls::AskBusinessUnits(undecided, choice.customers, choice.suppliers, choice.warning);
        return choice;
    };
    SetPayrollDataTypeAsker(AskPayrollDataTypesInDialog);
    CashierBankAccountAskerHook() = CashierAskBankAccountDialog;
}
