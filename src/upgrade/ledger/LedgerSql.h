// Small pieces the general-ledger phases share: guarded drops of work
// tables and number texts for statements (values are read through
// upgrade/common/RecordValues.h).
#pragma once

#include <QString>
#include <QVariant>

class StepKit;

namespace ledger {

// " IF EXISTS(<user table named name>) DROP TABLE name ".
QString dropIfExists(const QString &table);
// Reloads g_StdVoucherGroupID and g_StdVoucherGroupName from the target's
// standard voucher group, when it has one.
void loadStandardVoucherGroup(StepKit &kit);

// A number in its plain text form for a statement ("0" for Null).
QString num(const QVariant &value);
QString num(double value);

}  // namespace ledger
