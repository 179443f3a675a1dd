// Which accounts of the chart the cashier keeps as cash and as bank
// accounts, and so which ones its bank-account dialog asks the numbers of.
// The cashier marks the accounts under the preferences' cash and bank
// accounts (UnderPreferenceAccount) over the chart's own flags, which the
// base data carried; a runner that asks the dialog's rows ahead, before the
// target's accounts exist, reads the same accounts from the staged chart
// (CashierBankAccountCondition).
#pragma once

#include <QString>

// The condition that the number (a column or expression) lies under the
// account that the source's preferences name in column preference
// (FCashAc, FBankAc): its first level is that account.
QString UnderPreferenceAccount(const QString &preference, const QString &number);

// The condition on a staged chart row (AIS_GLAcct aliased chart) that the
// account is a bank account whose number the dialog asks: a detail account
// flagged bank account and bank, or under the preferences' bank account,
// that is neither flagged cash nor under the preferences' cash account. An
// account numbered as cash (IsCashAccountNumber) is no bank account either:
// the staged code does not tell its number.
QString CashierBankAccountCondition(const QString &chart);
