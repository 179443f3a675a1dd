// The bank-account question through the real dialog (offscreen), answered
// by a scripted operator: numbers typed and confirmed, or the dialog closed.
#include "CashierFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "controls/SpreadsheetGrid.h"
#include "controls/zqbutton.h"
#include "dialogs/DialogScript.h"
#include "dialogs/frmSetBankAccount.h"
#include "upgrade/payroll_cashier/clsCn.h"

class CashierBankAccountDialogTest : public CashierFixture {
protected:
    void SetUp() override {
        CashierFixture::SetUp();
        asked = CashierAskBankAccountDialog;
        createFrom(QStringLiteral("standard"));
        seedStandardBase();
    }
};

// The scripted step runs while the dialog is up. For each row it reads column 2 into shown and
// types a number into column 5, which is the column that ends up in FYhzh. Row 1 gets "622201" and
// row 2 gets "622202".
TEST_F(CashierBankAccountDialogTest, NumbersTypedAndConfirmedAreStored) {
    QStringList shown;
    DialogScript script;
    script.add(std::function<void(frmSetBankAccount &)>([&shown](frmSetBankAccount &d) {
        SpreadsheetGrid *grid = d.fpSpread();
        for (int row = 1; row <= grid->MaxRows(); ++row) {
            grid->setCol(2);
            grid->setRow(row);
            shown << grid->Text();
            grid->SetText(5, row, QStringLiteral("62220%1").arg(row));
        }
        // Clicking OK with every row's number filled lets the dialog close and hand its answer
        // back to the step.
        emit d.cmdOK()->Click();
    }));
    clsCn step;
    // upgrade returns 0 for a clean run, 1 when warnings were logged and 2 when the step failed,
    // as the tests across these files expect.
    EXPECT_EQ(upgrade(step), 0);
    ASSERT_EQ(script.count(), 1);
    EXPECT_FALSE(script.shown()[0].mismatch);
    // Column 2 lists the bank detail account codes in the order of the rows. The cash account 1001
    // is never offered.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("1002.01"), QStringLiteral("1002.02")}));
    // The typed numbers land on the cashier accounts 1003 and 1004. FIsCash = 0 leaves out the
    // cash account, whose FYhzh is not asked for.
    EXPECT_EQ(target(QStringLiteral("SELECT FKmID, FYhzh FROM cn_Account WHERE FIsCash = 0 ORDER BY FKmID")),
              (QStringList{QStringLiteral("1003\t622201"), QStringLiteral("1004\t622202")}));
    // A single success entry is logged, and it counts the two bank accounts stored.
    EXPECT_EQ(newLogRows(), QStringList{QStringLiteral("成功\t出纳管理银行账号升级\t升级银行账号成功数目：2")});
}

// Typed keys are filtered to digits, and so is a pasted number: its digits,
// leading zeros included, go all the way into the cashier account, its
// blanks and hyphens nowhere.
TEST_F(CashierBankAccountDialogTest, APastedNumberIsStoredAsItsDigits) {
    const QStringList pasted = {QStringLiteral("0622 0202-1234 5678"), QStringLiteral("9558-8001 0000-01")};
    DialogScript script;
    script.add(std::function<void(frmSetBankAccount &)>([&pasted](frmSetBankAccount &d) {
        // QTest sends its key events to QApplication::focusWidget(), so the dialog must be the
        // active window before any paste or typing can reach the grid.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        SpreadsheetGrid *grid = d.fpSpread();
        for (int row = 1; row <= grid->MaxRows(); ++row) {
            // Activating column 5 of the row puts keyboard focus on the number cell, so the Ctrl+V
            // below pastes into that cell.
            grid->SetActiveCell(5, row);
            QApplication::clipboard()->setText(pasted.value(row - 1));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" -x"));  // typed: swallowed
        }
        emit d.cmdOK()->Click();
    }));
    clsCn step;
    EXPECT_EQ(upgrade(step), 0);
    // Only the digits survive. "0622 0202-1234 5678" becomes "0622020212345678" with its leading
    // zero kept, and "9558-8001 0000-01" becomes "95588001000001". The typed " -x" adds nothing.
    EXPECT_EQ(target(QStringLiteral("SELECT FKmID, FYhzh FROM cn_Account WHERE FIsCash = 0 ORDER BY FKmID")),
              (QStringList{QStringLiteral("1003\t0622020212345678"), QStringLiteral("1004\t95588001000001")}));
}

TEST_F(CashierBankAccountDialogTest, AnOkWithAMissingNumberKeepsTheDialogAndClosingItFails) {
    // Replies are consumed in order. The first acknowledges the empty-number message raised by OK,
    // and the second answers the close confirmation.
    messages.addReply(1);  // "第1行，银行帐号为空！"
    messages.addReply(6);  // yes, close it
    DialogScript script;
    script.add(std::function<void(frmSetBankAccount &)>([](frmSetBankAccount &d) {
        // The number column is left empty, so OK must not accept: the dialog stays visible and the
        // scripted step goes on.
        emit d.cmdOK()->Click();
        EXPECT_TRUE(d.isVisible());
        emit d.closeClicked();
    }));
    clsCn step;
    // Closing the dialog makes the whole step fail with 2, and a second error entry from the step
    // follows the close error.
    EXPECT_EQ(upgrade(step), 2);
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0],
              QStringLiteral("错误\t银行账户设置\t必须为每个银行都指定对应的账户，您选择了关闭操作导致升级失败！"));
    // No cashier account has an FYhzh differing from its FKmmc, so nothing from the abandoned
    // dialog was written.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM cn_Account WHERE FYhzh <> FKmmc")), QStringLiteral("0"));
}
