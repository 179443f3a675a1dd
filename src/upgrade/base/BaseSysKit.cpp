/*
 * Runs a query and returns its recordset, raising PnwError when the server gives none.
 */
#include "upgrade/base/BaseSysKit.h"

#include "platform/PnwError.h"

ado::Recordset openOrRaise(StepKit &kit, const QString &sql, const QString &noRecordsetText) {
    auto rs = kit.query(sql);
    if (!rs) throw PnwError(-1, QStringLiteral("clsBaseSys"), noRecordsetText);
    return std::move(*rs);
}
