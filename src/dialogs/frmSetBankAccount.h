// The bank-account dialog: asks for the account number of every bank
// account of the source cashier data. Input: rs (FKMID, FKMdm, FKMmc, FBB);
// outputs: ResultOK and returndata (FYHZH, FKMID, FBB per row, as text).
// A number is digits only (see BankNumbers): only digits and the editing
// keys of a text field (Delete, Backspace, undo, redo, ...) can be typed into
// it, full-width digits as the same digits; a paste, however it comes, keeps
// its digits and tells what it left out inside them (blanks and line breaks
// at its ends go without a word, at OK too); OK refuses a number the target
// cannot hold and leaves its editor open, the caret at its end. Enter moves
// on as Tab does, and on the last number confirms. UI thread only.
#pragma once

#include "controls/DialogFrame.h"
#include "platform/PnwList.h"
#include "platform/ado/Recordset.h"

class SpreadsheetGrid;
class zqbutton;

class frmSetBankAccount : public DialogFrame {
    Q_OBJECT
public:
    explicit frmSetBankAccount(QWidget *parent = nullptr);

    void setRs(const ado::Recordset &rs) { m_rs = rs; }
    bool ResultOK() const { return m_resultOK; }
    // True when every row has a number; else tells the first row without.
    bool CheckData();
    PnwList returndata() const;

    SpreadsheetGrid *fpSpread() const { return m_grid; }
    zqbutton *cmdOK() const { return m_ok; }

protected:
    void Load() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeGrid();
    void shareRoom();
    void cmdOK_Click();
    void onKeyPress(int *keyAscii);
    void onPasting(QString *text);
    void ConfirmClose();

    ado::Recordset m_rs;
    bool m_resultOK = false;
    SpreadsheetGrid *m_grid;
    zqbutton *m_ok;
};
