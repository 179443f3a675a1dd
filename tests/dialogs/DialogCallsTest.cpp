/*
 * Scripts three mapping dialogs by type, runs the three DialogCalls that show them, and checks
 * what each hands back. The script's count at the end shows each scripted dialog was shown once.
 */
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "dialogs/DialogCalls.h"
#include "dialogs/DialogScript.h"
#include "dialogs/frmBussinessUnits.h"
#include "dialogs/frmSubLedgerNature.h"
#include "dialogs/frmUnit.h"
#include "platform/MessageScript.h"
#include "support/QtApp.h"

namespace {

// Each call shows its dialog through the seam and hands back what the
// operator left in it.
TEST(DialogCalls, EachCallRunsItsDialogAndReadsItBack) {
    ensureQtApp();
    DialogScript script;
    script.add<frmSubLedgerNature>([](frmSubLedgerNature &d) {
        // Ticks the supplier box on every row, so the one account comes back with FIsSupplier 1.
        click(d.btn_SelectAllSP());
        click(d.btn_OK());
    });
    script.add<frmUnit>([](frmUnit &d) {
        EXPECT_EQ(d.GridUnit()->MaxRows(), 0);
        click(d.btn_OK());  // no account: accepted at once
    });
    script.add<frmBussinessUnits>([](frmBussinessUnits &d) {
        // Moves the unit to the customer tree only, so customers gets one record and suppliers
        // none.
        click(d.btnCustomer(1));
        click(d.btn_OK());
    });

    PnwList natures;
    natures.Add(record({{"FAcctID", "1"}, {"FAcctName", "甲"}, {"FIsCustomer", 0}, {"FIsSupplier", 0}}));
    PnwList answer;
    EXPECT_TRUE(DialogCalls::AskSubLedgerNatures(QVariant::fromValue(natures), answer));
    // The answer is the natures list itself, so the tick is read back from natures.
    EXPECT_TRUE(answer.isSameAs(natures));
    EXPECT_EQ(recordAt(natures, 1).Item("FIsSupplier").toInt(), 1);

    PnwList none;
    EXPECT_TRUE(DialogCalls::AskQuantityUnits(none));

    PnwList units;
    units.Add(record(
        {{"FObjID", "01"}, {"FObjName", "甲"}, {"FParentID", "0"}, {"FFullObjName", "甲"}, {"FFullPath", "01"}}));
    PnwList customers, suppliers;
    // Starts non-empty so the empty check below shows the call cleared it.
    QString warning = "x";
    DialogCalls::AskBusinessUnits(units, customers, suppliers, warning);
    EXPECT_EQ(customers.Count(), 1);
    EXPECT_EQ(suppliers.Count(), 0);
    EXPECT_EQ(warning, "");

    EXPECT_EQ(script.count(), 3);
}

}  // namespace
