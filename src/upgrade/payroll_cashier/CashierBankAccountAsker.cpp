/*
 * Keeps one process-wide bank-account asker, created on first use with CashierKeepAccountNames,
 * and defines that default, which confirms without asking and gives each account its name as its
 * number.
 */
#include "upgrade/payroll_cashier/CashierBankAccountAsker.h"

#include "platform/PnwDictionary.h"

CashierBankAccountAsker &CashierBankAccountAskerHook() {
    // A function-local static is created once, on the first call; callers swap the asker by
    // assigning through the returned reference.
    static CashierBankAccountAsker asker = CashierKeepAccountNames;
    return asker;
}

CashierBankAccountAnswer CashierKeepAccountNames(ado::Recordset &accounts) {
    CashierBankAccountAnswer answer;
    answer.ResultOK = true;
    // An empty recordset returns a confirmed answer with no rows, and the cursor is never moved.
    if (accounts.RecordCount() == 0) return answer;
    for (accounts.MoveFirst(); !accounts.Eof(); accounts.MoveNext()) {
        PnwDictionary record;
        record.setItem(QStringLiteral("FYHZH"), accounts.value(QStringLiteral("FKMmc")).toString());
        record.setItem(QStringLiteral("FKMID"), accounts.value(QStringLiteral("FKMID")).toString());
        record.setItem(QStringLiteral("FBB"), accounts.value(QStringLiteral("FBB")).toString());
        answer.returndata.Add(record);
    }
    return answer;
}
