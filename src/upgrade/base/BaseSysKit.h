// What the base-data step's checks and phases share beside the common kit
// (StepKit, record:: readers, DetailTable): a recordset that must come back,
// the text of a failed statement and T_ItemDetail's column of a class.
#pragma once

#include <QString>

#include "foundation/Messages.h"
#include "foundation/UpgradeLog.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/RecordValues.h"
#include "upgrade/common/StepKit.h"

// A read-only recordset, or a raised PnwError with noRecordsetText when the
// server gives none (7303).
ado::Recordset openOrRaise(StepKit &kit, const QString &sql, const QString &noRecordsetText);

// "（SQL语句执行错误）", a line break and the statement.
inline QString FailedStatement(const QString &sql) { return QStringLiteral("（SQL语句执行错误）") + kCrLf + sql; }

// T_ItemDetail's column of a target item class: "F" and the class.
inline QString ItemDetailColumn(int itemClass) { return QStringLiteral("F") + QString::number(itemClass); }
