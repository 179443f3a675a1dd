// What the general ledger adds up past money's range, named for the
// operator: the server's overflow alone says neither account nor period.
#pragma once

#include <QString>

class StepKit;

namespace ledger {

// The accounts and periods whose balance rows of all currencies, or whose
// items' posted movements of a period, add up past what money holds:
// empty when there are none, else a line break and the list, to follow
// the failure the overflow caused.
QString accountsPastMoney(StepKit &kit);

}  // namespace ledger
