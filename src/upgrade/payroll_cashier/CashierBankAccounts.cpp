/*
 * Builds SQL condition text that picks the cashier's bank accounts: a prefix test against a
 * preference account, combined with a chart row's own bank and cash flags.
 */
#include "upgrade/payroll_cashier/CashierBankAccounts.h"

#include "foundation/SqlText.h"

QString UnderPreferenceAccount(const QString &preference, const QString &number) {
    // Left by p.FAcLen1 takes the number's first level, so 100201 with FAcLen1 4 matches a
    // preference account 1002.
    return SqlText("EXISTS (SELECT 1 FROM AIS_GLPref p WHERE p.{preference} = Left({number}, p.FAcLen1))")
        .raw("preference", preference)
        .raw("number", number)
        .str();
}

QString CashierBankAccountCondition(const QString &chart) {
    const QString code = chart + QStringLiteral(".FAcctID");
    return SqlText("{a}.FDetail <> 0 AND (({a}.FIsBankAc <> 0 AND {a}.FBank <> 0) OR {bank}) AND "
                   "ISNULL({a}.FIsCash, 0) = 0 AND NOT {cash}")
        .raw("a", chart)
        .raw("bank", UnderPreferenceAccount(QStringLiteral("FBankAc"), code))
        .raw("cash", UnderPreferenceAccount(QStringLiteral("FCashAc"), code))
        .str();
}
