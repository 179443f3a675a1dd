// When a dialog or a box the program waits on closes, the window it belongs
// to is the active window again with its focus where it was: what is typed
// next goes to the wizard, with or without a window manager to hand the
// focus back.
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "dialogs/DialogCalls.h"
#include "foundation/Messages.h"
#include "platform/MessageBoxSeam.h"
#include "platform/PnwDictionary.h"
#include "platform/PnwList.h"
#include "support/QtApp.h"
#include "wizard/FileChooserSeam.h"

namespace {

TEST(DialogFocusTest, TheOwnerHasTheFocusAgainWhenADialogCloses) {
    ensureQtApp();
    // Clearing the responder lets message boxes open as real modal dialogs that the timer below
    // can find and close; the returned responder is put back at the end.
    const MessageBoxSeam::Responder guard = MessageBoxSeam::setResponder(nullptr);
    QWidget main;
    main.setGeometry(150, 110, 620, 470);
    auto *typing = new QLineEdit(&main);
    main.show();
    main.activateWindow();
    typing->setFocus();
    struct Case {
        const char *name;
        std::function<void()> open;
    } cases[] = {
        {"message box",
         [] { ShowMessage(QStringLiteral("请在升级前对源账套进行备份！"), 64, QStringLiteral("升级")); }},
        {"file dialog",
         [&main] {
             FileChooserRequest request;
             request.title = QStringLiteral("选择账套文件");
             request.filter = QStringLiteral("账套文件 (*.ais)|*.ais");
             FileChooserSeam::show(&main, request);
         }},
        {"mapping dialog",
         [] {
             PnwDictionary account;
             account.setItem(QStringLiteral("FAcctID"), QStringLiteral("1122"));
             account.setItem(QStringLiteral("FAcctName"), QStringLiteral("应收账款"));
             account.setItem(QStringLiteral("FIsCustomer"), 0);
             account.setItem(QStringLiteral("FIsSupplier"), 0);
             PnwList accounts, answer;
             accounts.Add(account);
             DialogCalls::AskSubLedgerNatures(QVariant::fromValue(accounts), answer);
         }},
    };
    for (const Case &c : cases) {
        // Each case starts with the owner active, which also checks that the previous case gave
        // activation back.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main)) << c.name;
        bool closed = false;
        // Queued with no delay, this runs only once the dialog's own event loop spins inside
        // c.open(), so the dialog is already the active modal widget; closed proves it ran before
        // open() returned.
        QTimer::singleShot(0, [&] {
            auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(modal, nullptr) << c.name;
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal)) << c.name;
            modal->done(QDialog::Rejected);
            closed = true;
        });
        c.open();
        ASSERT_TRUE(closed) << c.name;
        // Activation can come back asynchronously, so this polls for up to two seconds instead of
        // checking once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000)) << c.name;
        // Focus must return to the same line edit that had it, not merely somewhere in the window.
        EXPECT_EQ(QApplication::focusWidget(), typing) << c.name;
    }
    MessageBoxSeam::setResponder(guard);
}

}  // namespace
