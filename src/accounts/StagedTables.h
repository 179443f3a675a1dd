// Which source tables account creation copies into the target as staging
// tables ("AIS_" + the source's name).
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The 56 source tables the upgrade knows, in their order (the list is the
// one of jet/SourceColumnTypes, with the columns the steps read).
const QStringList &StagedTableNames();
// True when the name, in upper case, is one of them or contains "CSTM_".
bool IsStagedTable(const QString &name);
// The staged tables the steps need that the staging lacks (names in upper
// case in `staged`), in list order. The unread GLVchDetail is never needed.
// The fixed-asset, cashier and payroll tables go as groups: a source without
// any of a group's tables is one that never kept those books (the steps note
// it and skip them), while one holding only some of them lost the others
// (the fixed-asset check runs on a Mini set too). Every other table is
// needed.
QStringList MissingSourceTables(const QSet<QString> &staged);
// The first column the steps read from the staged table `table` that its
// columns lack (letter case aside), or "" when it has them all: a step would
// otherwise fail on it much later as an invalid column.
QString MissingSourceColumn(const QString &table, const QStringList &columns);
