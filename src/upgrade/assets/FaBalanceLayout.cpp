/*
 * Describes the balance work table's columns in one place and builds the batch that opens it.
 * FaBalanceColumns gives the column names in order, and definitions() gives the same names with
 * their types for CREATE TABLE. Both read kColumns, so a column list built from one always lines
 * up with a table built from the other. FaOpenBalanceWorkTable empties the target's balance tables
 * and maps AIS_FABal and AIS_FAJob rows to the target asset ids. It then drops any leftover work
 * table and creates a fresh one, as #TempBal or as TempBal depending on the FaWorkTable value.
 */
#include "upgrade/assets/FaBalanceLayout.h"

#include <QStringList>

#include "foundation/SqlText.h"
#include "upgrade/assets/FaCommon.h"

namespace {

// One work-table column: its name and the SQL type text pasted verbatim after it in CREATE TABLE,
// including any NULL, default or identity clause.
struct BalanceColumn {
    const char *name;
    const char *type;
};

// Array order is the column order of both the name list and the created table, so a column added,
// removed or moved here changes both together.
const BalanceColumn kColumns[] = {
    {"FAssetID", "INT NOT NULL"},
    {"FYear", "INT NOT NULL"},
    {"FPeriod", "INT NOT NULL"},
    {"FBalID", "INT NOT NULL identity"},
    {"FDate", "DATETIME NOT NULL"},
    {"FCleared", "bit NOT NULL"},
    {"FDeprPeriods", "DECIMAL(23, 10) NULL"},
    {"FWorkload", "DECIMAL(23, 10) NULL"},
    {"FOrgValP", "MONEY NOT NULL"},
    {"FOrgValInc", "MONEY NOT NULL"},
    {"FOrgValDec", "MONEY NOT NULL"},
    {"FNumP", "DECIMAL(16, 6) NOT NULL default 0"},
    {"FNumAlter", "DECIMAL(16, 6) NOT NULL"},
    {"FAccumDeprP", "MONEY NOT NULL"},
    {"FAccumDeprInc", "MONEY NOT NULL"},
    {"FAccumDeprDec", "MONEY NOT NULL"},
    {"FDeprShould", "MONEY NOT NULL"},
    {"FDepr", "MONEY NOT NULL"},
    {"FDeprRate", "float NOT NULL default 0"},
    {"FDeprShouldLP", "MONEY NOT NULL default 0"},
    {"FDeprRemain", "MONEY NOT NULL default 0"},
    {"FYtdOrgValInc", "MONEY NOT NULL"},
    {"FYtdOrgValDec", "MONEY NOT NULL"},
    {"FYtdDeprInc", "MONEY NOT NULL"},
    {"FYtdDeprDec", "MONEY NOT NULL"},
    {"FHasDepr", "bit NOT NULL default 0"},
    {"FDecPreP", "MONEY NOT NULL default 0"},
    {"FDecPreInc", "MONEY NOT NULL default 0"},
    {"FDecPreDec", "MONEY NOT NULL default 0"},
    {"FYtdDecPreInc", "MONEY NOT NULL default 0"},
    {"FYtdDecPreDec", "MONEY NOT NULL default 0"},
    {"FAltDate", "DATETIME NULL"},
};

// Joins each entry as "name type" with ", ". For example, the first two give "FAssetID INT NOT
// NULL, FYear INT NOT NULL".
QString definitions() {
    QStringList definitions;
    for (const BalanceColumn &column : kColumns)
        definitions << QString::fromLatin1(column.name) + QLatin1Char(' ') + QString::fromLatin1(column.type);
    return definitions.join(QStringLiteral(", "));
}

}  // namespace

// Gives the names alone, in array order, joined with ", ". For example, it begins "FAssetID,
// FYear, FPeriod, FBalID".
QString FaBalanceColumns() {
    QStringList names;
    for (const BalanceColumn &column : kColumns) names << QString::fromLatin1(column.name);
    return names.join(QStringLiteral(", "));
}

QString FaOpenBalanceWorkTable(FaWorkTable table) {
    // Any other value than Temporary yields the permanent TempBal table in the target database.
    const bool temporary = table == FaWorkTable::Temporary;
    // The target's own table is looked up in its catalogue, the batch's own
    // in tempdb.
    const char *const batch = R"sql(
TRUNCATE TABLE t_FABalCard
TRUNCATE TABLE t_FABalDept
TRUNCATE TABLE t_FABalExpense
TRUNCATE TABLE t_FABalOrgFor
TRUNCATE TABLE t_FABalDevice
TRUNCATE TABLE t_FABalCardItem
DELETE FROM t_FABalance
UPDATE AIS_FABal SET FZ8InterID = c.FZ8InterID FROM AIS_FABal b INNER JOIN AIS_FACard c ON c.FAssetID = b.FAssetID
UPDATE AIS_FAJob SET FZ8InterID = c.FZ8InterID FROM AIS_FAJob j INNER JOIN AIS_FACard c ON c.FAssetID = j.FAssetID
{dropLeftover}
CREATE TABLE {table} ({definitions})
CREATE INDEX ix_TempBal_Asset ON {table} (FAssetID, FYear, FPeriod)
)sql";
    // Only the leftover drop statement and the table name differ between the two cases; the
    // truncations, mappings, column definitions and index are the same either way.
    return SqlText(SqlBatch(batch))
        .raw("dropLeftover",
             temporary ? QStringLiteral("IF OBJECT_ID(N'tempdb..[#TempBal]') IS NOT NULL DROP TABLE #TempBal")
                       : QStringLiteral("IF EXISTS (SELECT * FROM sysobjects WHERE id = OBJECT_ID(N'[dbo].[TempBal]') "
                                        "AND OBJECTPROPERTY(id, N'IsUserTable') = 1) DROP TABLE [dbo].[TempBal]"))
        .raw("table", temporary ? QStringLiteral("#TempBal") : QStringLiteral("TempBal"))
        .raw("definitions", definitions())
        .str();
}
