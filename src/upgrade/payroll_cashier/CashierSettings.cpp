#include "upgrade/payroll_cashier/CashierSettings.h"

#include "foundation/Globals.h"
#include "platform/PnwDictionary.h"
#include "upgrade/common/StepKit.h"

bool CashierBalancesOnly() {
    // Read as a truth value. The cashier has no mode without a settings
    // record: reading the missing record raises its own error (9).
    const std::optional<QVariant> option = StepKit::UpgradeOption();
    if (!option) g_UpgradeSettings.DictionaryItem(1);
    return option.value_or(QVariant(0)).toInt() != 0;
}
