// Every mapping dialog, the type picker and the dialogs' questions open
// centred on the window they belong to: the main window for a mapping
// dialog, the dialog itself for its picker and its questions, wherever that
// window stands.
#include <functional>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "dialogs/DialogCalls.h"
#include "dialogs/DialogSeam.h"
#include "dialogs/frmBussinessUnits.h"
#include "dialogs/frmDataType.h"
#include "dialogs/frmPApointDataType.h"
#include "dialogs/frmSetBankAccount.h"
#include "dialogs/frmSubLedgerNature.h"
#include "dialogs/frmUnit.h"
#include "foundation/Globals.h"
#include "platform/MessageBoxSeam.h"
#include "platform/MessageScript.h"
#include "support/QtApp.h"

namespace {

PnwList accounts() {
    PnwList list;
    list.Add(record({{"FAcctID", "1122"}, {"FAcctName", "应收账款"}, {"FIsCustomer", 0}, {"FIsSupplier", 0}}));
    return list;
}

ado::Recordset payItems() { return recordset({"FitemName", "FIsPayrollData"}, {{"基本工资", true}}); }

// The pay-item and bank-account dialogs as their steps show them.
void askPayItems() {
    frmPApointDataType dialog;
    dialog.setRs(payItems());
    DialogSeam::showModal(dialog);
}
void askBankAccounts(const ado::Recordset &accounts) {
    frmSetBankAccount dialog;
    dialog.setRs(accounts);
    DialogSeam::showModal(dialog);
}

// Centres match to a pixel on each axis (odd sizes halve unevenly).
int distance(const QRect &a, const QRect &b) { return (a.center() - b.center()).manhattanLength(); }

class DialogPlacement : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQtApp();
        g_SourceEdition = QStringLiteral("标准版");
        // The main window away from the middle of the screen.
        main.setGeometry(150, 110, 620, 470);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    void TearDown() override {
        DialogSeam::setResponder(nullptr);
        ResetProgramState();
    }
    QWidget main;
};

TEST_F(DialogPlacement, MappingDialogsOpenOverTheMainWindow) {
    struct Case {
        const char *name;
        std::function<void()> ask;
    } cases[] = {
        {"nature",
         [] {
             PnwList answer;
             DialogCalls::AskSubLedgerNatures(QVariant::fromValue(accounts()), answer);
         }},
        {"unit",
         [] {
             PnwList records;
             DialogCalls::AskQuantityUnits(records);
         }},
        {"businessUnits",
         [] {
             PnwList customers, suppliers;
             QString warning;
             DialogCalls::AskBusinessUnits(businessUnits(), customers, suppliers, warning);
         }},
        {"payItems", [] { askPayItems(); }},
        {"bankAccounts",
         [] {
             askBankAccounts(recordset({"FKMID", "FKMdm", "FKMmc", "FBB"}, {{11, "1002.01", "工行", "人民币"}}));
         }},
    };
    for (const Case &c : cases) {
        QRect shown;
        DialogSeam::setResponder([&](QDialog &d) { shown = d.frameGeometry(); });
        c.ask();
        EXPECT_LE(distance(shown, main.frameGeometry()), 2) << c.name;
    }
}

// The picker of the batch edit belongs to the pay-item dialog, wherever the
// operator has dragged that.
TEST_F(DialogPlacement, TheTypePickerOpensOverThePayItemDialog) {
    QRect payDialog, picker;
    DialogSeam::setResponder([&](QDialog &d) {
        if (auto *picking = qobject_cast<frmDataType *>(&d)) {
            picker = picking->frameGeometry();
            click(picking->cmdCancel());
            return;
        }
        auto *dialog = qobject_cast<frmPApointDataType *>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->move(20, 30);
        payDialog = dialog->frameGeometry();
        click(dialog->cmdBatedit());
    });
    askPayItems();
    ASSERT_TRUE(picker.isValid());
    EXPECT_LE(distance(picker, payDialog), 1);
}

// A dialog's question is a real box over the dialog, whatever its size.
TEST_F(DialogPlacement, ADialogsQuestionOpensOverTheDialog) {
    const MessageBoxSeam::Responder guard = MessageBoxSeam::setResponder(nullptr);
    frmSubLedgerNature dialog;
    dialog.setData(QVariant::fromValue(accounts()));
    ASSERT_TRUE(showActive(dialog));
    dialog.move(40, 60);
    QRect box;
    QTimer::singleShot(0, [&] {
        auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(question, nullptr);
        box = question->frameGeometry();
        question->button(QMessageBox::No)->click();
    });
    click(dialog.btn_Cancel());
    MessageBoxSeam::setResponder(guard);
    ASSERT_TRUE(box.isValid());
    EXPECT_LE(distance(box, dialog.frameGeometry()), 2);
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
