// The base-data step's mapping dialogs, each run through its whole calling
// protocol in one call: created, given its input, shown modally through
// DialogSeam, read back and released. The shapes fit the step's asker hooks.
// UI thread only.
#pragma once

#include <QString>
#include <QVariant>

#include "platform/PnwList.h"

namespace DialogCalls {

// The account natures: answer is the dialog's Data (the caller's own list
// when data holds one); true when the operator accepted with OK.
bool AskSubLedgerNatures(const QVariant &data, PnwList &answer);
// The measure units of the records (FUnit and FUnitName written into them);
// true when the operator accepted with OK.
bool AskQuantityUnits(PnwList &records);
// The kinds of the undecided business units.
void AskBusinessUnits(const PnwList &undecided, PnwList &customers, PnwList &suppliers, QString &warning);

}  // namespace DialogCalls
