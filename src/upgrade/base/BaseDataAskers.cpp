/*
 * Holds the defaults behind the operator hooks: each undecided business unit goes to both lists
 * with a warning, and the unit question stays unconfirmed. Each hook is one function-local static,
 * so assigning or resetting it changes what every later call sees.
 */
#include "upgrade/base/BaseDataAskers.h"

#include "foundation/SqlText.h"

namespace {

BusinessUnitChoice bothKinds(const PnwList &undecided) {
    BusinessUnitChoice choice;
    // Items are read by index 1 through Count().
    for (int i = 1; i <= undecided.Count(); ++i) {
        choice.customers.Add(undecided.Item(i));
        choice.suppliers.Add(undecided.Item(i));
    }
    choice.warning = QStringLiteral("用户未指定往来单位的性质，因此系统将所有往来单位同时升级为客户和供应商。");
    return choice;
}

bool notConfirmed(PnwList &) { return false; }

}  // namespace

QString QuantityAccountsWithoutUnitQuery() {
    return SqlBatch(R"sql( SELECT FAcctID, FAcctName, '' AS FUnit, '' AS FUnitName
 FROM AIS_GLAcct 
 WHERE FQtyAux <> 0 AND (FUnit = '' OR FUnit = '*'))sql");
}

BusinessUnitAsker &BusinessUnitAskerHook() {
    static BusinessUnitAsker hook = bothKinds;
    return hook;
}

QuantityUnitAsker &QuantityUnitAskerHook() {
    static QuantityUnitAsker hook = notConfirmed;
    return hook;
}

void ResetBaseDataAskers() {
    BusinessUnitAskerHook() = bothKinds;
    QuantityUnitAskerHook() = notConfirmed;
}
