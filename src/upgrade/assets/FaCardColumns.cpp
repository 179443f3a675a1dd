/*
 * Keeps one ordered list of the card table's columns and builds two texts from it: the column
 * names, each optionally with a prefix, and the column definitions for creating a table. Because
 * both come from kColumns, names and definitions always come out in the same order. FNum alone
 * takes its type from the caller.
 */
#include "upgrade/assets/FaCardColumns.h"

#include <QStringList>

namespace {

// A null type marks the column whose type the caller supplies.
struct CardColumn {
    const char *name;
    const char *type;
};

const CardColumn kColumns[] = {
    {"FAssetNumber", "VARCHAR(80) COLLATE Chinese_PRC_CI_AS NOT NULL"},
    {"FAssetName", "VARCHAR(80) COLLATE Chinese_PRC_CI_AS NOT NULL"},
    {"FEconomyUseID", "INT NOT NULL"},
    {"FLocationID", "INT NOT NULL"},
    {"FGroupID", "INT NOT NULL"},
    {"FAlterModeID", "INT NOT NULL"},
    {"FStatusID", "INT NOT NULL"},
    {"FUnit", "VARCHAR(80) COLLATE Chinese_PRC_CI_AS NOT NULL"},
    {"FModel", "VARCHAR(80) COLLATE Chinese_PRC_CI_AS NOT NULL"},
    {"FManufacturer", "VARCHAR(80) COLLATE Chinese_PRC_CI_AS NOT NULL"},
    {"FProductingArea", "VARCHAR(80) COLLATE Chinese_PRC_CI_AS NOT NULL"},
    {"FVender", "VARCHAR(80) COLLATE Chinese_PRC_CI_AS NOT NULL"},
    {"FBeginUseDate", "DATETIME NOT NULL"},
    {"FNum", nullptr},
    {"FOrgVal", "MONEY NOT NULL"},
    {"FOrgValBuy", "MONEY NOT NULL DEFAULT 0"},
    {"FResidueVal", "MONEY NOT NULL"},
    {"FDeprMethodID", "INT NOT NULL"},
    {"FAccumDepr", "MONEY NOT NULL"},
    {"FAccumDeprBuy", "MONEY NOT NULL DEFAULT 0"},
    {"FLifePeriods", "DECIMAL(28, 10) NOT NULL"},
    {"FPeriodsUsed", "DECIMAL(28, 10) NOT NULL"},
    {"FJobUnit", "VARCHAR(80) COLLATE Chinese_PRC_CI_AS NOT NULL"},
    {"FAssetAcctID", "INT NOT NULL"},
    {"FDeprAcctID", "INT NOT NULL"},
    {"FModule", "VARCHAR(10) COLLATE Chinese_PRC_CI_AS NOT NULL"},
    {"FBuildVoucher", "BIT NOT NULL"},
    {"FAdjustOldDepr", "BIT NOT NULL"},
    {"FAMiuValueRead", "MONEY NOT NULL DEFAULT 0"},
    {"FAXRZKVal", "DECIMAL(23, 10) NOT NULL DEFAULT 0"},
};

// The prefix is prepended as given, with no dot added: the prefix 'c.' gives 'c.FAssetNumber,
// c.FAssetName, ...'.
QString prefixedColumns(const QString &prefix) {
    QStringList names;
    for (const CardColumn &column : kColumns) names << prefix + QString::fromLatin1(column.name);
    return names.join(QStringLiteral(", "));
}

}  // namespace

QString FaCardColumns(const QString &prefix) {
    // Without a prefix the list goes into every row's batch: made once.
    static const QString plain = prefixedColumns(QString());
    // A function-local static, built on the first call; any non-empty prefix rebuilds its list on
    // every call.
    return prefix.isEmpty() ? plain : prefixedColumns(prefix);
}

// The numType 'DECIMAL(28, 10)' gives 'FNum DECIMAL(28, 10) NOT NULL'; every other column uses its
// fixed type.
QString FaCardColumnDefinitions(const QString &numType) {
    QStringList definitions;
    for (const CardColumn &column : kColumns)
        definitions << QString::fromLatin1(column.name) + QLatin1Char(' ') +
                           (column.type ? QString::fromLatin1(column.type) : numType + QStringLiteral(" NOT NULL"));
    return definitions.join(QStringLiteral(", "));
}
