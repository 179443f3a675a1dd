/*
 * Tests the wizard's main window, frmMain, by driving it the way a user does and checking where
 * each click leads. SetUp installs a StageRegistry override built by plannedStages. The override
 * appends each stage it runs to journal and follows the per-stage entries in plans. Because it
 * holds pointers to journal and plans, a plan changed between clicks applies to the next run. The
 * tests load the window, press Next and Previous, fill in the settings page, and then check
 * g_WizardStep, the button captions, journal, deleted, quits, the usage events and the message
 * boxes a MessageScript records. Globals such as g_WizardStep and g_UpgradeSettings are shared by
 * the window and the assertions.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QProcess>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTest>
#include <QTreeWidget>

#include "WizardFixture.h"
#include "TestStages.h"
#include "controls/zqbutton.h"
#include "foundation/WaitCursor.h"
#include "platform/PnwDictionary.h"
#include "wizard/Navigation.h"
#include "wizard/SingleInstance.h"
#include "wizard/TitleBar.h"
#include "wizard/cltLogReport.h"
#include "wizard/ctlSetting.h"
#include "wizard/ctlUpgrade.h"

namespace {

class frmMainTest : public WizardTest {
protected:
    // Base set-up runs first so the fixture's directory, journal and counters exist before the
    // override refers to them. The callback passed to plannedStages adds the account number
    // currently held in item 1 of g_UpgradeSettings to accounts, which later tests read back.
    void SetUp() override {
        WizardTest::SetUp();
        m_stages = std::make_unique<StageRegistry::Override>(plannedStages(&journal, &plans, [this] {
            accounts.insert(g_UpgradeSettings.DictionaryItem(1).Item(QStringLiteral("AcctNum")).toString());
        }));
    }
    void TearDown() override {
        // Drops the override before the base teardown, the reverse of SetUp's order.
        m_stages.reset();
        WizardTest::TearDown();
    }

    // A loaded window on step 0.
    std::unique_ptr<frmMain> load() {
        // EXPECT rather than ASSERT, so a refused load still hands the window back for inspection.
        auto window = std::make_unique<frmMain>();
        EXPECT_TRUE(window->Form_Load(instanceKey()));
        return window;
    }

    // Writes a real header file into the test directory so the source path names an existing file.
    // The free-space lookup is replaced by a fixed 1000, so validation does not depend on the disk
    // the test runs on.
    void fillSettings(frmMain &w, const QString &number = QStringLiteral("AIS1")) {
        const QString ais = m_dir.filePath(QStringLiteral("demo.ais"));
        // ASSERT_TRUE inside a void helper returns from fillSettings only; the calling test goes
        // on with the page partly filled.
        ASSERT_TRUE(WriteJetHeaderFile(ais));
        ctlSetting *s = w.ctlSetting1();
        s->txtSource()->setText(ais);
        s->txtAcctNumber()->setText(number);
        s->txtAcctName()->setText(QStringLiteral("演示账套"));
        s->txtDBDir()->setText(m_dir.path());
        SettingsValidator::Lookups lookups = SettingsValidator::defaultLookups();
        lookups.freeMegabytes = [](const QString &) { return qint64(1000); };
        s->setLookups(lookups);
    }

    // From step 0 through the settings into the check run.
    std::unique_ptr<frmMain> throughCheck() {
        auto w = load();
        // The first Next leaves the welcome page for settings, and the second validates them and
        // runs the check, so on success the window is on step 2.
        w->btnNext_Click();
        fillSettings(*w);
        w->btnNext_Click();
        return w;
    }

    // The Next caption tells which action the next click will take (start, next, recheck, retry,
    // finish), so most tests assert on it.
    QString next(const frmMain &w) const { return w.btnNext()->Caption(); }

    // Per-stage plan keyed by StageRegistry ids; tests set result to make a stage fail and during
    // to act while the stage runs.
    QMap<int, StagePlan> plans;
    std::unique_ptr<StageRegistry::Override> m_stages;
};

TEST_F(frmMainTest, StartUpShowsTheNoticeAndReportsTheLoad) {
    auto w = load();
    EXPECT_EQ(w->windowTitle(), frmMain::WindowTitle);
    EXPECT_EQ(g_WizardStep, 0);
    EXPECT_EQ(next(*w), QStringLiteral("开  始"));
    EXPECT_TRUE(w->btnPrevious()->isHidden());
    EXPECT_FALSE(w->lblNotice()->isHidden());
    EXPECT_TRUE(w->lblNotice()->text().contains(QStringLiteral("岫禾VEQ专业版13.0及以上版本")));
    // The advice label must sit directly under the notice, with no gap and no overlap.
    EXPECT_EQ(w->lblAdvice()->y(), w->lblNotice()->y() + w->lblNotice()->height());
    EXPECT_EQ(g_AcctCtlConnectString,
              QStringLiteral("Provider=SQLOLEDB.1;Data Source=.;Initial Catalog=AcctCtl;User ID=sa;Password=pw"));
    EXPECT_EQ(g_ServerUser, QStringLiteral("sa"));
    // A successful load reports exactly one usage event.
    EXPECT_EQ(m_usage.events(), QStringList{QStringLiteral("LOAD")});
    EXPECT_TRUE(w->Navigation1(0)->Actived());
    EXPECT_FALSE(w->Navigation1(1)->Actived());
}

TEST_F(frmMainTest, VersionGateComparesText) {
    const struct {
        const char *version;
        bool passes;
    } cases[] = {{"12.1", false}, {"13.0", true}, {"14.1", true}, {"9.0", true}, {"100.0", false}, {"", false}};
    for (const auto &c : cases) {
        setInstalledVersion(QString::fromUtf8(c.version));
        // Clears what the previous case left, so each assertion sees only this case's load.
        g_ConnectStringTemplate.clear();
        m_usage.events().clear();
        // Records each message box shown while it lives, with its prompt, buttons and title.
        MessageScript script;
        auto w = load();
        SCOPED_TRACE(c.version);
        EXPECT_EQ(g_InstalledVersion, QString::fromUtf8(c.version));
        if (c.passes) {
            EXPECT_EQ(script.count(), 0);
            EXPECT_FALSE(g_ConnectStringTemplate.isEmpty());
            EXPECT_EQ(m_usage.events(), QStringList{QStringLiteral("LOAD")});
        } else {
            ASSERT_EQ(script.count(), 1);
            EXPECT_EQ(script.last().prompt, QStringLiteral("该工具支持升级到VEQ专业版13.0或以上版本"));
            EXPECT_EQ(script.last().buttons, 64);
            EXPECT_EQ(script.last().title, QStringLiteral("岫禾提示"));
            EXPECT_TRUE(g_ConnectStringTemplate.isEmpty());
            EXPECT_TRUE(m_usage.events().isEmpty());
            EXPECT_EQ(next(*w), QStringLiteral("开  始"));  // the window stays usable on step 0
        }
    }
}

TEST_F(frmMainTest, FailedGateLeavesTheSettingsPageReportingTheInstallation) {
    setInstalledVersion(QStringLiteral("12.1"));
    // The account-listing hook answers with no list.
    WizardHooks::PurgeAndListAccounts = [] { return std::optional<QList<RegisteredAccount>>(); };
    MessageScript script;
    auto w = load();
    w->btnNext_Click();
    fillSettings(*w);
    w->btnNext_Click();
    EXPECT_EQ(g_WizardStep, 1);
    // One message comes from the gate at load and one from leaving the settings, so the window
    // stays on step 1.
    ASSERT_EQ(script.count(), 2);
    EXPECT_TRUE(script.last().prompt.endsWith(QStringLiteral("请检查是否正确安装VEQ专业版13.0。")));
    EXPECT_EQ(script.last().buttons, 16);
}

TEST_F(frmMainTest, AWholeRunWalksEveryStepWithItsCaptions) {
    auto w = load();
    w->btnNext_Click();
    EXPECT_EQ(g_WizardStep, 1);
    EXPECT_EQ(next(*w), QStringLiteral("下一步"));
    EXPECT_EQ(w->btnPrevious()->Caption(), QStringLiteral("上一步"));
    EXPECT_FALSE(w->btnPrevious()->isHidden());
    EXPECT_FALSE(w->ctlSetting1()->isHidden());

    // Previous from settings goes back to the welcome step, and the run below starts over from
    // there.
    w->btnPrevious_Click();
    EXPECT_EQ(g_WizardStep, 0);
    w->btnNext_Click();
    fillSettings(*w);
    w->btnNext_Click();

    EXPECT_EQ(g_WizardStep, 2);
    // The check run starts with upgrade stage 1, then checks stages 2 to 6 in that order.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("upgrade 1"), QStringLiteral("check 2"), QStringLiteral("check 3"),
                                    QStringLiteral("check 4"), QStringLiteral("check 5"), QStringLiteral("check 6")}));
    EXPECT_TRUE(w->ctlCheckData()->CheckResult());
    EXPECT_EQ(next(*w), QStringLiteral("下一步"));
    EXPECT_FALSE(w->btnPrevious()->isHidden());
    EXPECT_EQ(w->LBLDes()->text(), QStringLiteral("账套检测完成，请查看检测报告。"));
    EXPECT_TRUE(w->PBar()->isHidden());
    // Item 1 of the upgrade settings carries the account number typed on the settings page.
    EXPECT_EQ(g_UpgradeSettings.DictionaryItem(1).Item(QStringLiteral("AcctNum")).toString(), QStringLiteral("AIS1"));

    journal.clear();
    // Next after a passed check runs the upgrade stages against the new account's connection
    // string, in the order 2, 4, 3, 5, 6, and jumps from step 2 straight to step 4.
    w->btnNext_Click();
    const QString at =
        QStringLiteral(" @Provider=SQLOLEDB.1;Data Source=.;Initial Catalog=AIS1;User ID=sa;Password=pw");
    EXPECT_EQ(journal, (QStringList{QStringLiteral("upgrade 2") + at, QStringLiteral("upgrade 4") + at,
                                    QStringLiteral("upgrade 3") + at, QStringLiteral("upgrade 5") + at,
                                    QStringLiteral("upgrade 6") + at}));
    EXPECT_EQ(g_WizardStep, 4);
    EXPECT_EQ(next(*w), QStringLiteral("完  成"));
    EXPECT_TRUE(w->btnPrevious()->isHidden());
    EXPECT_FALSE(w->ctlLogReport()->isHidden());
    EXPECT_EQ(w->furthestStep(), 4);
    EXPECT_EQ(m_usage.events(),
              (QStringList{QStringLiteral("LOAD"), QStringLiteral("OptionAll"), QStringLiteral("SUCCESS")}));

    // Next on the report page finishes: the application is asked to quit exactly once.
    w->btnNext_Click();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(w->ended());
}

// The wizard works with the keys alone: the welcome page's button has the
// focus, so Enter and Space start; Tab visits only controls that show, never
// the step list, which takes no input.
TEST_F(frmMainTest, TheWelcomeAndSettingsPagesTakeTheKeys) {
    auto w = load();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Returns whatever widget holds the keyboard focus, or null.
    const auto focused = [] { return QApplication::focusWidget(); };
    // Presses Tab the given number of times. Each time the focus lands on nothing, on a hidden
    // widget or on a Navigation item, it records that focus's class name (or "none"), so an empty
    // list means every stop was correct.
    const auto tabStops = [&](int presses) {
        QStringList wrong;
        for (int i = 0; i < presses; ++i) {
            // When nothing holds the focus the key goes to the window itself.
            QTest::keyClick(focused() ? focused() : w.get(), Qt::Key_Tab);
            QWidget *f = focused();
            if (!f || !f->isVisible() || qobject_cast<Navigation *>(f))
                wrong << (f ? QString::fromLatin1(f->metaObject()->className()) : QStringLiteral("none"));
        }
        return wrong;
    };
    EXPECT_EQ(focused(), w->btnNext());
    EXPECT_EQ(tabStops(3), QStringList());
    // After three Tab presses the focus is back on Next.
    EXPECT_EQ(focused(), w->btnNext());
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(g_WizardStep, 1);
    EXPECT_EQ(tabStops(12), QStringList());

    w->btnPrevious_Click();
    ASSERT_EQ(g_WizardStep, 0);
    EXPECT_EQ(focused(), w->btnNext());
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(g_WizardStep, 1);
}

// Shown as the program shows it, with nothing else to place or activate
// it (no window manager): the window opens centred on its screen and the
// keys reach the welcome page's button at once.
TEST_F(frmMainTest, TheWindowOpensCentredWithTheFocusOnItsFirstControl) {
    auto w = load();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.get(); }));
    // The frame's centre, title bar included, must equal the centre of the screen's available
    // area.
    EXPECT_EQ(w->frameGeometry().center(), w->screen()->availableGeometry().center());
    ASSERT_EQ(QApplication::focusWidget(), w->btnNext());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(g_WizardStep, 1);
}

TEST_F(frmMainTest, AFailedCheckOffersARecheckThatDeletesTheSetFirst) {
    // Makes the fixed-assets stage report failure during the check.
    plans[StageRegistry::FixedAssets].result = StepFailed;
    auto w = throughCheck();
    EXPECT_EQ(next(*w), QStringLiteral("重新检测"));
    EXPECT_FALSE(w->ctlCheckData()->CheckResult());
    EXPECT_EQ(w->LBLDes()->text(), QStringLiteral("固定资产过程中出现错误。"));
    ASSERT_FALSE(w->ctlCheckData()->lines().isEmpty());
    EXPECT_EQ(w->ctlCheckData()->lines().last().description, QStringLiteral("检测过程中出现错误"));
    EXPECT_FALSE(journal.contains(QStringLiteral("check 4")));

    // With the plans cleared the recheck passes. Before running again, it deletes the account set
    // the failed check created and restarts at upgrade stage 1.
    plans.clear();
    journal.clear();
    w->btnNext_Click();
    EXPECT_EQ(deleted, QStringList{QStringLiteral("AIS1")});
    EXPECT_EQ(journal.first(), QStringLiteral("upgrade 1"));
    EXPECT_EQ(next(*w), QStringLiteral("下一步"));
}

TEST_F(frmMainTest, ACancelledCheckDoesNotPassAndTheButtonWaitsForTheRun) {
    // Set only after load, because the during callback runs inside a later click and needs the
    // window.
    frmMain *window = nullptr;
    bool enabledWhileEnding = true;
    QString captionWhileEnding;
    plans[StageRegistry::BaseData].during = [&] {
        window->btnNext_Click();  // "取  消" arrives while the stage lets events through
        enabledWhileEnding = window->btnNext()->Enabled();
        captionWhileEnding = window->btnNext()->Caption();
        window->btnNext_Click();  // a second click must not start the next step inside the run
    };
    auto w = load();
    window = w.get();
    w->btnNext_Click();
    fillSettings(*w);
    w->btnNext_Click();

    // While the cancelled run winds down, Next is disabled and already shows the plain next
    // caption.
    EXPECT_FALSE(enabledWhileEnding);
    EXPECT_EQ(captionWhileEnding, QStringLiteral("下一步"));
    // A cancelled check deletes the set it created and stops before the next check stage.
    EXPECT_EQ(deleted, QStringList{QStringLiteral("AIS1")});
    EXPECT_FALSE(journal.contains(QStringLiteral("check 3")));
    EXPECT_EQ(w->ctlCheckData()->outcome(), RunOutcome::Cancelled);
    EXPECT_FALSE(w->ctlCheckData()->CheckResult());
    EXPECT_EQ(g_WizardStep, 2);
    EXPECT_EQ(next(*w), QStringLiteral("重新检测"));
    // Once the run has returned, Next is enabled again and offers a recheck.
    EXPECT_TRUE(w->btnNext()->Enabled());
    EXPECT_EQ(w->LBLDes()->text(), QStringLiteral("用户取消了数据检测。"));
    const UpgradeLogLine last = w->ctlCheckData()->lines().last();
    EXPECT_EQ(last.project, QStringLiteral("基础资料"));
    EXPECT_EQ(last.status, QStringLiteral("警告"));
    EXPECT_EQ(last.description, QStringLiteral("用户取消了数据检测"));
}

TEST_F(frmMainTest, ACancelledUpgradeEndsOnTheReportWithRetry) {
    frmMain *window = nullptr;
    auto w = throughCheck();
    window = w.get();
    // Clicking Next while the base-data stage runs cancels the upgrade.
    plans[StageRegistry::BaseData].during = [&] { window->btnNext_Click(); };
    journal.clear();
    w->btnNext_Click();
    // Only the base-data stage entered the journal.
    EXPECT_EQ(journal.size(), 1);  // the general ledger did not start
    EXPECT_EQ(g_WizardStep, 4);
    EXPECT_EQ(next(*w), QStringLiteral("重  试"));
    EXPECT_EQ(w->btnPrevious()->Caption(), QStringLiteral("关  闭"));
    EXPECT_FALSE(w->btnPrevious()->isHidden());
    EXPECT_TRUE(w->btnNext()->Enabled());
    // A cancelled upgrade reports the usage event "-1".
    EXPECT_TRUE(m_usage.events().contains(QStringLiteral("-1")));
    ASSERT_FALSE(w->ctlLogReport()->lines().isEmpty());
    EXPECT_EQ(w->ctlLogReport()->lines().last().description, QStringLiteral("用户取消了数据检测,升级中断。"));

    // "关  闭" reports the failure and asks the closing question.
    MessageScript script({MsgBox::Cancel});
    w->btnPrevious_Click();
    EXPECT_TRUE(m_usage.events().contains(QStringLiteral("FAIL")));
    EXPECT_EQ(script.count(), 1);
    EXPECT_EQ(quits, 0);
}

// The tool tip of a failure row near the foot of the report page, shown
// where the pointer rests on the row, does not lie over "重  试" and
// "关  闭": the first click on either reaches the button.
TEST_F(frmMainTest, ARowsToolTipKeepsOffTheButtons) {
    // A failure told over several lines, as a server's message is.
    const QString failure = QStringLiteral(
        "写入银行存款初始余额失败。\r\n原因：违反了 PRIMARY KEY 约束。\r\n不能在对象 t_cn_bankacct 中插入重复键。"
        "\r\n语句已终止。\r\n行：1002.01 人民币");
    // The check runs before the cashier plan is set, so only the upgrade run uses it.
    auto w = throughCheck();
    plans[StageRegistry::Cashier].during = [&] {
        // Twenty ordinary rows push the failure row down toward the foot of the report list.
        for (int i = 1; i <= 20; ++i)
            WizardHooks::WriteUpgradeLog(QStringLiteral("出纳管理"), QStringLiteral("银行帐户%1").arg(i), QString(), 0);
        WizardHooks::WriteUpgradeLog(QStringLiteral("出纳管理"), failure, QString(), 2);
    };
    plans[StageRegistry::Cashier].result = StepFailed;
    w->show();
    w->move(0, 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->btnNext_Click();
    ASSERT_EQ(g_WizardStep, 4);
    ASSERT_EQ(next(*w), QStringLiteral("重  试"));
    QTreeWidget *list = w->ctlLogReport()->lvwDetail();
    QTreeWidgetItem *row = nullptr;
    // Finds the row whose column-3 tool tip carries the multi-line failure text.
    for (int i = 0; i < list->topLevelItemCount() && !row; ++i)
        if (list->topLevelItem(i)->toolTip(3).contains(QStringLiteral("语句已终止"))) row = list->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    list->scrollToItem(row);
    const QRect cell = list->visualItemRect(row);
    // Aims 20 pixels into column 3, at the row's vertical centre.
    const QPoint at(list->header()->sectionViewportPosition(3) + 20, cell.center().y());
    // Sends the tool-tip help event the view would get when the pointer rests there.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QWidget *tip = nullptr;
    // Qt shows tool tips in a top-level widget of class QTipLabel, so the visible one is looked up
    // among the top-level widgets.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible()) tip = top;
    ASSERT_NE(tip, nullptr);
    const QRect shown = tip->geometry();
    for (zqbutton *button : {w->btnNext(), w->btnPrevious()}) {
        const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_FALSE(shown.intersects(place)) << button->Caption().toStdString();
    }
    // The row itself stays in sight.
    EXPECT_FALSE(shown.intersects(QRect(list->viewport()->mapToGlobal(cell.topLeft()), cell.size())));
    // Hides the tip so it does not linger into later tests.
    tip->hide();
}

TEST_F(frmMainTest, ClicksWhileTheBusyPointerShowsAreDropped) {
    auto w = load();
    // While the busy pointer is set, a Next click changes nothing.
    BeginWaitCursor();
    w->btnNext_Click();
    EXPECT_EQ(g_WizardStep, 0);
    EndWaitCursor();
    w->btnNext_Click();
    EXPECT_EQ(g_WizardStep, 1);
}

TEST_F(frmMainTest, GoingBackAndForwardDeletesTheSetOfTheEarlierCheck) {
    auto w = throughCheck();
    EXPECT_TRUE(accounts.contains(QStringLiteral("AIS1")));
    // Going back from the check clears the check page but keeps the created set.
    w->btnPrevious_Click();
    EXPECT_EQ(g_WizardStep, 1);
    EXPECT_TRUE(w->ctlCheckData()->lines().isEmpty());  // leaving step 2 cleared the page
    EXPECT_TRUE(deleted.isEmpty());                     // going back alone deletes nothing

    journal.clear();
    // A different account number on the way forward deletes the earlier set before the new check
    // starts at upgrade stage 1.
    w->ctlSetting1()->txtAcctNumber()->setText(QStringLiteral("AIS2"));
    w->btnNext_Click();
    EXPECT_EQ(deleted, QStringList{QStringLiteral("AIS1")});
    EXPECT_EQ(journal.first(), QStringLiteral("upgrade 1"));
    EXPECT_TRUE(accounts.contains(QStringLiteral("AIS2")));
    EXPECT_EQ(next(*w), QStringLiteral("下一步"));
}

TEST_F(frmMainTest, LeavingTheSettingsShowsErrorsByNumber) {
    const struct {
        int number;
        int icon;
    } cases[] = {{5, 64}, {6, 48}, {91, 16}, {-1, 16}};
    for (const auto &c : cases) {
        auto w = load();
        w->btnNext_Click();
        fillSettings(*w);
        SettingsValidator::Lookups lookups = SettingsValidator::defaultLookups();
        // The lookup throws instead of returning, with the case's number captured by value.
        lookups.accounts = [n = c.number]() -> std::optional<QList<RegisteredAccount>> {
            throw PnwError(n, QStringLiteral("test"), QStringLiteral("不能读取账套列表"));
        };
        w->ctlSetting1()->setLookups(lookups);
        MessageScript script;
        w->btnNext_Click();
        SCOPED_TRACE(c.number);
        // Any error while leaving the settings keeps the wizard on step 1.
        EXPECT_EQ(g_WizardStep, 1);
        ASSERT_EQ(script.count(), 1);
        EXPECT_EQ(script.last().buttons, c.icon);
        EXPECT_TRUE(script.last().prompt.startsWith(QStringLiteral("不能读取账套列表")));
    }
}

TEST_F(frmMainTest, ClosingAsksTheRightQuestion) {
    struct Case {
        const char *name;
        std::function<std::unique_ptr<frmMain>()> reach;
        int answer;
        QString question;
        bool ends;
        bool deletes;
    };
    const QString quit = QStringLiteral("确定要退出吗？");
    const QString drop = QStringLiteral("升级没有成功，需要删除新建的账套吗？");
    // Reaches step 2 with a failed base-data check, so an account set exists to be deleted.
    auto failedCheck = [this] {
        plans[StageRegistry::BaseData].result = StepFailed;
        return throughCheck();
    };
    // Reaches the report page after a successful check and upgrade.
    auto upgraded = [this] {
        plans.clear();
        auto w = throughCheck();
        w->btnNext_Click();
        return w;
    };
    const Case cases[] = {
        {"before any check, yes", [this] { return load(); }, MsgBox::Yes, quit, true, false},
        {"before any check, no", [this] { return load(); }, MsgBox::No, quit, false, false},
        {"failed check, cancel", failedCheck, MsgBox::Cancel, drop, false, false},
        {"failed check, yes", failedCheck, MsgBox::Yes, drop, true, true},
        {"failed check, no", failedCheck, MsgBox::No, drop, true, false},
        {"after success", upgraded, MsgBox::Yes, quit, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives across the loop, so the counters are reset for each case.
        quits = 0;
        deleted.clear();
        accounts.clear();
        auto w = c.reach();
        // Answers the closing question with the case's button.
        MessageScript script({c.answer});
        const bool closed = w->close();
        ASSERT_EQ(script.count(), 1);
        EXPECT_EQ(script.last().prompt, c.question);
        // The quit question and the delete question use different button values.
        EXPECT_EQ(script.last().buttons, c.question == quit ? 68 : 67);
        // close() returns whether the close went ahead.
        EXPECT_EQ(closed, c.ends);
        EXPECT_EQ(quits, c.ends ? 1 : 0);
        EXPECT_EQ(deleted.contains(QStringLiteral("AIS1")), c.deletes);
        if (!c.ends) {
            EXPECT_FALSE(w->ended());
        }
    }
}

TEST_F(frmMainTest, ClosingDuringACheckEndsTheRunAtItsNextTest) {
    frmMain *window = nullptr;
    MessageScript script({MsgBox::Yes});
    // Closes the window while the base-data check stage runs; the script answers Yes.
    plans[StageRegistry::BaseData].during = [&] { window->close(); };
    auto w = load();
    window = w.get();
    w->btnNext_Click();
    fillSettings(*w);
    w->btnNext_Click();
    // The close ends the program and deletes the set, and the run stops before check stage 3 with
    // a cancelled outcome.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(w->ended());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(deleted, QStringList{QStringLiteral("AIS1")});
    EXPECT_FALSE(journal.contains(QStringLiteral("check 3")));
    EXPECT_EQ(w->ctlCheckData()->outcome(), RunOutcome::Cancelled);
}

TEST_F(frmMainTest, StepsAreEnabledUpToTheFurthestReached) {
    auto w = load();
    w->btnNext_Click();
    w->btnPrevious_Click();
    // The furthest step reached stays at 1 after going back.
    EXPECT_EQ(w->furthestStep(), 1);
    // EnableSteps(true) enables the steps up to the furthest reached, and EnableSteps(false)
    // disables them again.
    w->EnableSteps(true);
    EXPECT_TRUE(w->Navigation1(0)->Enabled());
    EXPECT_TRUE(w->Navigation1(1)->Enabled());
    EXPECT_FALSE(w->Navigation1(2)->Enabled());
    w->EnableSteps(false);
    EXPECT_FALSE(w->Navigation1(0)->Enabled());
}

TEST_F(frmMainTest, TheTitleBarCloseButtonAsksToo) {
    auto w = load();
    MessageScript script({MsgBox::No});
    // The title bar's close signal raises the same question as closing the window.
    emit w->titleBar()->closeRequested();
    EXPECT_EQ(script.count(), 1);
    EXPECT_EQ(quits, 0);
}

TEST_F(frmMainTest, ASecondCopyRaisesTheFirstAndEnds) {
    auto first = load();
    // Form_Load alone does not show the window.
    EXPECT_FALSE(first->isVisible());
    frmMain second;
    // A second load with the same instance key is refused and ends that copy.
    EXPECT_FALSE(second.Form_Load(instanceKey()));
    EXPECT_TRUE(second.ended());
    // The first copy is raised asynchronously, so events are processed for up to 200 rounds of 10
    // ms until it shows.
    for (int i = 0; i < 200 && !first->isVisible(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(first->isVisible());
}

// Without a window manager the raised window is the top one: a second copy
// brings the open modal dialog to the front above the window it blocks, and
// the dialog keeps the keys.
TEST_F(frmMainTest, ASecondCopyRaisesTheOpenModalDialogAboveTheWindow) {
    auto first = load();
    first->show();
    QDialog dialog(first.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Which window was raised last.
    struct Raises : QObject {
        QObject *last = nullptr;
        int count = 0;
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::ZOrderChange) {
                last = watched;
                ++count;
            }
            // Returning false lets every event reach its widget unchanged.
            return false;
        }
    } raises;
    first->installEventFilter(&raises);
    dialog.installEventFilter(&raises);
    frmMain second;
    EXPECT_FALSE(second.Form_Load(instanceKey()));
    // Waits until at least one raise has been seen, then processes the events that are still
    // queued, so any raise that follows is counted too.
    for (int i = 0; i < 200 && raises.count == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(raises.last, &dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::activeWindow(), &dialog);
}

// The second copy of the program says on stderr why it ends at once.
TEST_F(frmMainTest, ASecondStartSaysTheWizardIsAlreadyRunning) {
    // A user of the test's own: no wizard open on this desktop answers.
    const QByteArray user = qgetenv("USER");
    // The process id makes the user name unique to this test run.
    const QByteArray testUser = "wizard-test-" + QByteArray::number(QCoreApplication::applicationPid());
    qputenv("USER", testUser);
    SingleInstance running(frmMain::WindowTitle);
    // USER is restored right after the instance guard is built, so only that guard uses the test's
    // name.
    qputenv("USER", user);
    ASSERT_TRUE(running.acquire());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("USER"), QString::fromLatin1(testUser));
    // The child process gets the same user, so it meets the guard held here, and runs on the
    // offscreen platform.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(PNW_BINARY_DIR "/bin/AcctUpgrade"), {});
    // Allows the second copy up to 60 s to start, print its message and exit with code 0.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("already running")));
}

TEST_F(frmMainTest, LogLinesGoToThePageOfTheStep) {
    auto w = load();
    UpgradeLogLine line;
    line.status = QStringLiteral("警告");
    line.project = QStringLiteral("基础资料");
    line.description = QStringLiteral("币别|美元|没有汇率");
    line.detail = QStringLiteral("详细日志");
    line.link = QStringLiteral("AIS_UpgradeLog_币别");
    // Log lines are routed by g_WizardStep: step 2 writes to the check page and step 3 to the
    // report page.
    g_WizardStep = 2;
    ShowUpgradeLogLine(line);
    g_WizardStep = 3;
    // Sends the line in its text form; the report page must parse it back into the same
    // description, detail and link.
    ShowUpgradeLogText(line.text());
    ASSERT_EQ(w->ctlCheckData()->lines().size(), 1);
    ASSERT_EQ(w->ctlLogReport()->lines().size(), 1);
    for (const UpgradeLogLine &got : {w->ctlCheckData()->lines()[0], w->ctlLogReport()->lines()[0]}) {
        EXPECT_EQ(got.description, line.description);
        EXPECT_EQ(got.detail, line.detail);
        EXPECT_EQ(got.link, line.link);
    }
}

}  // namespace
