/*
 * Each call builds its dialog on the stack, hands it the input, shows it through
 * DialogSeam::showModal and copies the results out before the dialog is destroyed on return.
 */
#include "dialogs/DialogCalls.h"

#include "dialogs/DialogSeam.h"
#include "dialogs/frmBussinessUnits.h"
#include "dialogs/frmSubLedgerNature.h"
#include "dialogs/frmUnit.h"

namespace DialogCalls {

bool AskSubLedgerNatures(const QVariant &data, PnwList &answer) {
    frmSubLedgerNature dialog;
    dialog.setData(data);
    DialogSeam::showModal(dialog);
    answer = dialog.Data();
    return dialog.ResultOK();
}

bool AskQuantityUnits(PnwList &records) {
    frmUnit dialog;
    dialog.setData(QVariant::fromValue(records));
    DialogSeam::showModal(dialog);
    return dialog.ResultOK();
}

void AskBusinessUnits(const PnwList &undecided, PnwList &customers, PnwList &suppliers, QString &warning) {
    frmBussinessUnits dialog;
    dialog.setBussinessUnits(undecided);
    DialogSeam::showModal(dialog);
    customers = dialog.Customer();
    suppliers = dialog.Supplier();
    // No OK flag is returned; all three outputs are copied however the dialog was closed.
    warning = dialog.WarningMsg();
}

}  // namespace DialogCalls
