// Codes of a staged column that the server calls equal although their
// spellings differ (a trailing blank, an ideographic space, full-width forms,
// letter case): a join or write-back by such a code meets every spelling.
// These routines find them and let a step keep each spelling with its own
// target record. Exact spelling means the text as the source holds it. UI
// thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class clsDataInfo;

// Each group of spellings of codeExpression (over table's rows that meet
// where) that the server calls one code: two or more exact spellings, in the
// order the server returns them. Empty in the usual case, found with one
// grouped query. A failed read raises (the lookup's error).
QList<QStringList> TwinCodes(clsDataInfo &dataInfo, const QString &connectString, const QString &table,
                             const QString &codeExpression, const QString &where);

// Numbers the staged table's rows (table is its name, unquoted) in an
// identity column (StagedRowColumn) when it has none, so that one row can be
// written apart from its twins. Raises when the server refuses.
void NumberStagedRows(clsDataInfo &dataInfo, const QString &connectString, const QString &table);
// FInterID: no source table has a column of that name, and the custom items
// number their staged rows in it too.
QString StagedRowColumn();

// The data check's refusal of twin codes: what they are (“往来单位代码”),
// the codes as the source holds them, why the upgrade would take them for
// one (“目标账套按代码找往来单位”) and where the source keeps them
// (“核算项目（GLObj）”).
QString TwinCodesRefusal(const QString &what, const QStringList &codes, const QString &why, const QString &where);
// Logs that refusal under project (an error) for each group of twins of a
// code column over a whole staged table (TwinCodes); true when there is
// none. A failed read raises.
bool RefuseTwinCodes(clsDataInfo &dataInfo, const QString &connectString, const QString &project, const QString &table,
                     const QString &column, const QString &what, const QString &why, const QString &where);

// The values of column of the rows (table, where, codeExpression =
// spelling) whose code is spelled exactly so; a failed read raises.
QStringList ValuesSpelled(clsDataInfo &dataInfo, const QString &connectString, const QString &table,
                          const QString &column, const QString &codeExpression, const QString &where,
                          const QString &spelling);
