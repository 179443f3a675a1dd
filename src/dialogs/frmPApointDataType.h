// The payroll data-type dialog: the payroll items the payroll step has just
// added, each with the data type the operator gives it (non-payroll items
// start as text). Input: rs (FitemName, FIsPayrollData) and the items'
// source values; output: returndata (FDataType, FItemName per row). OK and
// the close picture hide it only once every row has a type that holds all
// of its item's values; the batch edit leaves the rows whose values the
// picked type cannot hold as they are. UI thread only.
#pragma once

#include "controls/DialogFrame.h"
#include "dialogs/DataTypeValues.h"
#include "platform/PnwList.h"
#include "platform/ado/Recordset.h"

class QLabel;
class QLineEdit;
class SpreadsheetGrid;
class zqbutton;

class frmPApointDataType : public DialogFrame {
    Q_OBJECT
public:
    explicit frmPApointDataType(QWidget *parent = nullptr);

    void setRs(const ado::Recordset &rs) { m_rs = rs; }
    // The source values of the items, by item name; an item without any
    // holds in every type.
    void setSourceValues(const DataTypeValues::ItemValues &values) { m_values = values; }
    PnwList returndata() const;
    // True when every row has a type (nothing is missing); else tells the
    // first row without one.
    bool IsEmpty();
    // True when the row's type holds every value of its item (or the row
    // has no type yet); else tells the item, the type and a value it
    // cannot hold.
    bool HoldsValues(int row);

    SpreadsheetGrid *fpSpread() const { return m_grid; }
    QLineEdit *txtAcctName() const { return m_acctName; }
    zqbutton *cmdOK() const { return m_ok; }
    zqbutton *cmdBatedit() const { return m_batchEdit; }

protected:
    void Load() override;
    void showEvent(QShowEvent *event) override;

private:
    void placeGrid();
    void accept_();
    void BatchEdit();
    // The first value of the row's item that the type cannot hold.
    std::optional<QString> valueNotHeld(int row, int code) const;

    ado::Recordset m_rs;
    DataTypeValues::ItemValues m_values;
    SpreadsheetGrid *m_grid;
    QLabel *m_label1;
    QLineEdit *m_acctName;
    zqbutton *m_ok;
    zqbutton *m_batchEdit;
};
