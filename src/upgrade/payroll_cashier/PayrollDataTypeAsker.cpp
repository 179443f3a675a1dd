/*
 * Keeps one process-wide data-type asker and sends the payroll step's question through it.
 * AskPayrollDataTypes calls the installed function when it is non-empty; otherwise it builds the
 * default answer from each item's FIsPayrollData flag. SetPayrollDataTypeAsker swaps the stored
 * function and hands back the one it replaced, so a test can put it back afterwards. The two query
 * builders supply the item rows and their source values, and the dialog asker passes both to the
 * data-type dialog.
 */
#include "upgrade/payroll_cashier/PayrollDataTypeAsker.h"

#include "dialogs/DialogSeam.h"
#include "dialogs/frmPApointDataType.h"
#include "platform/PnwDictionary.h"

namespace {

constexpr int kTextType = 200;
constexpr int kMoneyType = 6;

PayrollDataTypeAsker &installed() {
    // Created on first use, so installing an asker before the first ask needs no setup order.
    static PayrollDataTypeAsker asker;
    return asker;
}

}  // namespace

PayrollDataTypeAsker SetPayrollDataTypeAsker(PayrollDataTypeAsker asker) {
    PayrollDataTypeAsker previous = std::move(installed());
    installed() = std::move(asker);
    return previous;
}

PnwList AskPayrollDataTypes(ado::Recordset &items, const DataTypeValues::ItemValues &values) {
    // An empty std::function tests false, which is how installing an empty asker restores the
    // default.
    if (installed()) return installed()(items, values);
    return DefaultPayrollDataTypes(items);
}

QString NewPayItemsQuery() {
    // The step writes a name as its first 80 characters.
    return QStringLiteral("SELECT left(FitemName,80) AS FitemName, FIsPayrollData FROM ais_PAItem WHERE "
                          "left(FitemName,80) NOT IN (SELECT FitemName FROM t_PAItem)");
}

QString PayItemValuesQuery(const QString &names) {
    return QStringLiteral("select distinct left(b.FitemName,80) as FitemName,a.Fdata from ais_padata a inner join "
                          "ais_PAItem b on a.FItemID=b.FItemID where a.Fdata is not null and left(b.FitemName,80) ") +
           names;
}

PnwList DefaultPayrollDataTypes(ado::Recordset &items) {
    PnwList answer;
    // An empty recordset gives an empty list without moving the cursor.
    if (items.RecordCount() == 0) return answer;
    for (items.MoveFirst(); !items.Eof(); items.MoveNext()) {
        PnwDictionary record;
        record.setItem(QStringLiteral("FItemName"), items.value(QStringLiteral("FitemName")).toString());
        const bool payrollData = items.value(QStringLiteral("FIsPayrollData")).toBool();
        // An item flagged as payroll data gets 6 (money); any other item gets 200 (text).
        record.setItem(QStringLiteral("FDataType"), payrollData ? kMoneyType : kTextType);
        answer.Add(record);
    }
    return answer;
}

PnwList AskPayrollDataTypesInDialog(ado::Recordset &items, const DataTypeValues::ItemValues &values) {
    frmPApointDataType dialog;
    dialog.setRs(items);
    dialog.setSourceValues(values);
    DialogSeam::showModal(dialog);
    return dialog.returndata();
}
