// How the payroll step asks the operator for the data types of its new pay
// items. The asker gets the items (fields FitemName and FIsPayrollData) and
// their source values by item name, and returns one record per item in order, with the keys "FItemName" and
// "FDataType" (11 logic, 135 date, 200 text, 3 integer, 5 real, 6 money).
// AskPayrollDataTypesInDialog shows the data-type dialog; until an asker is
// installed the items get what the dialog shows before the operator changes anything
// (text for items that are not payroll figures; money for the others, which
// the dialog gives to a row left without a choice). Tests install scripted
// answers. UI thread only.
#pragma once

#include <functional>

#include "dialogs/DataTypeValues.h"
#include "platform/PnwList.h"
#include "platform/ado/Recordset.h"

using PayrollDataTypeAsker = std::function<PnwList(ado::Recordset &items, const DataTypeValues::ItemValues &values)>;

// Installs an asker (an empty one restores the default) and returns the
// previous one.
PayrollDataTypeAsker SetPayrollDataTypeAsker(PayrollDataTypeAsker asker);
// Asks the installed asker.
PnwList AskPayrollDataTypes(ado::Recordset &items, const DataTypeValues::ItemValues &values);
// The rows of the data-type dialog (FitemName, FIsPayrollData): every staged
// item whose name the target does not hold, one row per item, so that names
// apart only by letter case stay two rows. The step asks with these rows and
// the runner judges its answers by them, both before the items are inserted.
QString NewPayItemsQuery();

// The distinct values (FitemName, Fdata) of the source items whose names
// (as the step writes them) meet `names` ("IN (...)" or "NOT IN (...)"):
// what the data types answered for them must hold.
QString PayItemValuesQuery(const QString &names);
// The default answer described above.
PnwList DefaultPayrollDataTypes(ado::Recordset &items);
// The operator's answer: the data-type dialog shown modally (through the
// dialog seam) with the items; its rows once it closes. The window and the
// runner install it; until one does, the default answers.
PnwList AskPayrollDataTypesInDialog(ado::Recordset &items, const DataTypeValues::ItemValues &values);
