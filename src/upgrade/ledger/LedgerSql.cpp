/*
 * Builds small SQL texts for the ledger phases and loads the standard voucher group into the
 * program-wide globals.
 */
#include "upgrade/ledger/LedgerSql.h"

#include <cmath>

#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "upgrade/common/AccountLookups.h"
#include "upgrade/common/StepKit.h"

namespace ledger {

QString dropIfExists(const QString &table) {
    // The name goes in twice: as quoted text for the lookup and as raw text for DROP TABLE, so
    // table must be a plain, unquoted name.
    return SqlText(SqlBatch(R"sql( IF EXISTS(SELECT [NAME] FROM SysObjects WHERE [NAME] = {name} AND [TYPE] = 'U') 
 DROP TABLE {table} )sql"))
        .text("name", table)
        .raw("table", table)
        .str();
}

void loadStandardVoucherGroup(StepKit &kit) {
    GetStandardVoucherGroup(kit.data(), kit.connectString(), g_StdVoucherGroupID, g_StdVoucherGroupName);
}

QString num(const QVariant &value) {
    // A Null value becomes the number 0, not a SQL Null.
    if (value.isNull()) return QStringLiteral("0");
    return SqlValue(value);
}

QString num(double value) { return SqlValue(QVariant(value)); }

}  // namespace ledger
