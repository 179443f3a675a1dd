// The wizard driven through its real widgets on a stand-in installation:
// settings, the check run that creates and stages the target, the reports,
// the upgrade run and the ways a run ends early.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "EndToEndFixture.h"
#include "controls/ProgressBar.h"
#include "controls/zqbutton.h"
#include "foundation/ErrorText.h"
#include "foundation/Globals.h"
#include "platform/AnsiCodec.h"
#include "platform/MessageScript.h"
#include "support/SampleFiles.h"
#include "support/SampleTables.h"
#include "support/TableEdits.h"
#include "support/SampleVariant.h"
#include "support/UnwritableFolder.h"
#include "wizard/RunOutcome.h"
#include "wizard/TitleBar.h"
#include "wizard/WizardHooks.h"
#include "wizard/cltLogReport.h"
#include "wizard/ctlSetting.h"
#include "wizard/ctlUpgrade.h"

namespace {

// The Next button's caption shows the page's state in these tests: 下一步, 取  消, 重新检测 or 完  成.
QString next(const frmMain &w) { return w.btnNext()->Caption(); }

// A real left click in the middle of one of the window's drawn buttons.
void click(zqbutton *button) { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center()); }
void clickNext(frmMain &w) { click(w.btnNext()); }
void clickPrevious(frmMain &w) { click(w.btnPrevious()); }
// A left press on the title bar's close box.
void clickClose(frmMain &w) {
    // Only a press is sent, so the close box is expected to act on the press itself.
    QTest::mousePress(w.titleBar()->picForm(), Qt::LeftButton, Qt::NoModifier, QPoint(55, 12));
}

// The lines of a run page, one per line, for failure messages.
std::string pageLines(const cltLogReport *page) {
    // Joins each line's status, project and description with spaces, one entry per line, so a
    // failed assertion prints the whole page.
    QStringList out;
    for (const UpgradeLogLine &line : page->lines())
        out << line.status + QLatin1Char(' ') + line.project + QLatin1Char(' ') + line.description;
    return out.join(QLatin1Char('\n')).toStdString();
}

QString readText(const QString &path) {
    // A file that cannot be opened reads as empty, so contains() checks fail instead of crashing.
    QFile f(path);
    // The reports are written in the ANSI code page, as their header says.
    return f.open(QIODevice::ReadOnly) ? AnsiCodec::decode(f.readAll(), 936) : QString();
}

}  // namespace

// Walks from settings through the check and the upgrade to the finish, checking after each click
// the step, captions, created database and file, registry, staged rows, reports and usage events.
TEST_F(EndToEndTest, TheStandardSampleGoesTheWholeRoad) {
    const QString source = copySample(QStringLiteral("standard"));
    auto w = load();
    EXPECT_EQ(m_usage.events(), QStringList{QStringLiteral("LOAD")});
    fillSettings(*w, source, QStringLiteral("A01"));

    clickNext(*w);
    // Step 2 is the check page; the next click ends on step 4, after the upgrade has run.
    ASSERT_EQ(g_WizardStep, 2);
    ASSERT_TRUE(w->ctlCheckData()->CheckResult()) << pageLines(w->ctlCheckData());
    EXPECT_EQ(w->LBLDes()->text(), QStringLiteral("账套检测完成，请查看检测报告。"));
    EXPECT_EQ(next(*w), QStringLiteral("下一步"));
    EXPECT_EQ(g_SourceEdition, QStringLiteral("标准版"));
    EXPECT_TRUE(databaseExists(QStringLiteral("A01")));
    EXPECT_TRUE(QFileInfo::exists(dbFolder() + QStringLiteral("/A01_Data.mdf")));
    EXPECT_EQ(registeredNumbers(), QStringList{QStringLiteral("A01")});
    expectStagedRows(QStringLiteral("A01"), source);
    // Kept to show later that the upgrade writes its own report instead of reusing this path.
    const QString checkReport = g_CheckReportPath;
    EXPECT_TRUE(checkReport.startsWith(dataFolder())) << readText(checkReport).left(3000).toStdString();
    EXPECT_TRUE(readText(checkReport).contains(QStringLiteral("创建临时表")))
        << readText(checkReport).left(3000).toStdString();

    clickNext(*w);
    EXPECT_EQ(g_WizardStep, 4);
    EXPECT_EQ(next(*w), QStringLiteral("完  成"));
    EXPECT_TRUE(w->btnPrevious()->isHidden());
    // For the standard sample all five bars are shown, with bar 3 above bar 4; the mini sample
    // hides 3 and 5.
    for (int bar = 1; bar < 6; ++bar) EXPECT_FALSE(w->ctlUpgrade1()->ProBar(bar)->isHidden()) << bar;
    EXPECT_LT(w->ctlUpgrade1()->ProBar(3)->y(), w->ctlUpgrade1()->ProBar(4)->y());
    const QString upgradeReport = g_UpgradeReportPath;
    EXPECT_NE(upgradeReport, checkReport);
    EXPECT_TRUE(upgradeReport.startsWith(dataFolder())) << upgradeReport.toStdString();
    EXPECT_TRUE(readText(upgradeReport).contains(QStringLiteral("<html")));
    // Over the whole run the usage log gains exactly these two events, in this order, after LOAD.
    EXPECT_EQ(m_usage.events(),
              (QStringList{QStringLiteral("LOAD"), QStringLiteral("OptionAll"), QStringLiteral("SUCCESS")}));

    clickNext(*w);
    // quits counts requests to end the application; one Finish click must give exactly one.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(w->ended());
    // A finished upgrade keeps its set.
    EXPECT_TRUE(databaseExists(QStringLiteral("A01")));
    EXPECT_EQ(registeredNumbers(), QStringList{QStringLiteral("A01")});
}

TEST_F(EndToEndTest, TheMiniSampleShowsTheMiniLayout) {
    const QString source = copySample(QStringLiteral("mini"));
    auto w = load();
    fillSettings(*w, source, QStringLiteral("M01"));
    clickNext(*w);
    ASSERT_TRUE(w->ctlCheckData()->CheckResult()) << pageLines(w->ctlCheckData());
    EXPECT_EQ(g_SourceEdition, QStringLiteral("迷你版"));
    expectStagedRows(QStringLiteral("M01"), source);
    clickNext(*w);
    EXPECT_EQ(g_WizardStep, 4);
    EXPECT_EQ(next(*w), QStringLiteral("完  成"));
    // The upgrade page had no fixed assets or cashier, payroll in their place.
    const ctlUpgrade *page = w->ctlUpgrade1();
    EXPECT_TRUE(page->ProBar(3)->isHidden());
    EXPECT_TRUE(page->ProBar(5)->isHidden());
    EXPECT_FALSE(page->ProBar(4)->isHidden());
    // Bar 4 takes the position of hidden bar 3, so the column keeps no gap.
    EXPECT_EQ(page->ProBar(4)->y(), page->ProBar(3)->y());
}

TEST_F(EndToEndTest, SettingsTheServerRefusesStayOnThePage) {
    const QString source = copySample(QStringLiteral("standard"));
    // An empty string means the statement ran; B02 then exists on the server but not in the
    // registry, so the number check must look at the server's databases too.
    ASSERT_EQ(installation().run(QStringLiteral("master"), QStringLiteral("CREATE DATABASE B02")), QString());
    struct Case {
        const char *name;
        QString source;
        QString number;
        QString message;
    };
    const Case cases[] = {
        {"no such source", installation().path() + QStringLiteral("/none.ais"), QStringLiteral("A01"),
         QStringLiteral("你填写的VEQ标准版(迷你版)账套文件不存在！")},
        {"number of a database on the server", source, QStringLiteral("B02"),
         QStringLiteral("账套号:B02已使用，请重新输入。")},
    };
    // Each case gets a fresh window and a fresh MessageScript, so the box count starts at zero.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = load();
        fillSettings(*w, c.source, c.number);
        MessageScript script;
        clickNext(*w);
        EXPECT_EQ(g_WizardStep, 1);
        ASSERT_EQ(script.count(), 1);
        EXPECT_EQ(script.last().prompt, c.message);
    }
    // Neither refusal may leave a database or a registry entry behind.
    EXPECT_FALSE(databaseExists(QStringLiteral("A01")));
    EXPECT_TRUE(registeredNumbers().isEmpty());
}

TEST_F(EndToEndTest, AnUnreadableDatabaseListRefusesWithTheServersText) {
    auto w = load();
    // First proves the list reads with the real connection string, so the failure below comes from
    // the catalogue change alone.
    ASSERT_FALSE(WizardHooks::ListServerDatabases().isEmpty());
    // Without the list no number can be confirmed free: the lookup raises
    // (and the settings page refuses) instead of answering "none in use".
    const QString saved = g_AcctCtlConnectString;
    // Only the catalogue name is swapped; the string is restored right after the call, whether it
    // threw or not, so later tests see the real one.
    g_AcctCtlConnectString.replace(QStringLiteral("AcctCtl"), QStringLiteral("NoSuchCatalogue"));
    QString error;
    try {
        WizardHooks::ListServerDatabases();
    } catch (const std::exception &e) {
        error = ErrorDescription(e);
    }
    g_AcctCtlConnectString = saved;
    // An empty error would mean the call returned instead of throwing.
    EXPECT_TRUE(error.contains(QStringLiteral("NoSuchCatalogue"))) << error.toStdString();
}

TEST_F(EndToEndTest, CancelDuringTheCheckDeletesTheSet) {
    const QString source = copySample(QStringLiteral("standard"));
    auto w = load();
    fillSettings(*w, source, QStringLiteral("A01"));
    // "取  消" arrives once account creation has moved its bar.
    QTimer watcher;
    int clicks = 0;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Clicks only once, and only after module 1 is current and the main bar has moved; the
        // counter stops a second cancel.
        if (clicks == 0 && g_CurrentModule == 1 && w->PBar()->Value() > 0) {
            ++clicks;
            EXPECT_EQ(next(*w), QStringLiteral("取  消"));
            clickNext(*w);
        }
    });
    watcher.start(0);
    clickNext(*w);
    watcher.stop();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(w->ctlCheckData()->outcome(), RunOutcome::Cancelled) << pageLines(w->ctlCheckData());
    EXPECT_FALSE(w->ctlCheckData()->CheckResult());
    EXPECT_EQ(w->LBLDes()->text(), QStringLiteral("用户取消了数据检测。"));
    EXPECT_EQ(next(*w), QStringLiteral("重新检测"));
    // Cancelling removes the database the check had created and its registry entry.
    EXPECT_FALSE(databaseExists(QStringLiteral("A01")));
    EXPECT_TRUE(registeredNumbers().isEmpty());
}

// A report the disk refuses is no report to look at: the page says it was
// not written and why, and no row offers it, on the check's page and on the
// upgrade's.
TEST_F(EndToEndTest, AReportTheDiskRefusesIsNotOffered) {
    const QString source = copySample(QStringLiteral("mini"));
    auto w = load();
    fillSettings(*w, source, QStringLiteral("A01"));
    const QString reports = dataFolder() + QStringLiteral("/AcctUpgradeLog");
    ASSERT_TRUE(QDir().mkpath(reports));
    UnwritableFolder refusing(reports);
    if (!refusing.refusesWrites()) GTEST_SKIP() << "no folder can be made to refuse writes here";
    MessageScript messages;
    // Run on both pages: lines still carry links, yet column 4 of every row is empty and opening
    // row 1 shows the status text in a box instead of opening a file.
    const auto expectNoWayToTheReport = [&](cltLogReport *page, const QString &ended) {
        const QString told = w->LBLDes()->text();
        EXPECT_TRUE(told.startsWith(ended)) << told.toStdString();
        EXPECT_GT(told.size(), ended.size()) << "no cause: " << told.toStdString();
        EXPECT_EQ(page->unwrittenReport(), told);
        bool detailed = false;
        for (const UpgradeLogLine &line : page->lines()) detailed = detailed || !line.link.isEmpty();
        EXPECT_TRUE(detailed) << pageLines(page);  // entries that had a way to the report
        for (int row = 0; row < page->lvwDetail()->topLevelItemCount(); ++row)
            EXPECT_EQ(page->lvwDetail()->topLevelItem(row)->text(4), QString()) << row;
        // A row opened tells what the page says instead of opening a file.
        const int boxes = messages.count();
        page->openReportAtRow(1);
        // opened comes from the fixture; nothing may have been added to it.
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(messages.count(), boxes + 1);
        EXPECT_EQ(messages.last().prompt, told);
    };

    clickNext(*w);
    ASSERT_EQ(g_WizardStep, 2);
    ASSERT_TRUE(w->ctlCheckData()->CheckResult()) << pageLines(w->ctlCheckData());
    expectNoWayToTheReport(w->ctlCheckData(), QStringLiteral("账套检测完成。检测报告未能写入，原因："));

    clickNext(*w);
    ASSERT_EQ(g_WizardStep, 4);
    expectNoWayToTheReport(w->ctlLogReport(), QStringLiteral("账套升级成功。升级报告未能写入，原因："));
}

// Two employees whose codes differ only by letter case: the check page
// shows the check's refusal naming both, as it shows its other refusals.
TEST_F(EndToEndTest, TwinEmployeeCodesAreRefusedOnTheCheckPage) {
    // Built from the mini sample with two GLObj rows whose codes E7 and e7 differ only in letter
    // case.
    const QString source = BuildEditedSample(
        installation().path() + QStringLiteral("/twins"), QStringLiteral("mini"),
        TableEdits(
            {TableEdit::add(QStringLiteral("GLObj"),
                            QStringLiteral("FClsID\tFObjID\tFObjName\tFParentID\tFLevel\tFDetail\tFDeleted\tFFullPath\n"
                                           "3\tE7\t甲\t\\N\t1\t1\t0\t3*E7\n"
                                           "3\te7\t乙\t\\N\t1\t1\t0\t3*e7"))}));
    ASSERT_FALSE(source.isEmpty());
    auto w = load();
    fillSettings(*w, source, QStringLiteral("A01"));
    clickNext(*w);
    // The check fails and offers a recheck, and one of its lines must name both codes.
    EXPECT_FALSE(w->ctlCheckData()->CheckResult());
    EXPECT_EQ(next(*w), QStringLiteral("重新检测"));
    EXPECT_TRUE(QString::fromStdString(pageLines(w->ctlCheckData()))
                    .contains(QStringLiteral("职员代码“E7”与“e7”只差大小写、全角半角或尾随空格")))
        << pageLines(w->ctlCheckData());
}

TEST_F(EndToEndTest, ARefusedSourceFailsTheCheckAndARecheckRunsAgain) {
    const QString folder = installation().path() + QStringLiteral("/variant");
    // A period count of 24 is neither 12 nor 13, which the check refuses.
    const QString source = BuildSampleVariant(folder, {{QStringLiteral("FPeriodsPerYear"), QStringLiteral("24")}});
    ASSERT_FALSE(source.isEmpty());
    // The hash taken before the run shows afterwards that the failed check left the source file
    // unchanged byte for byte.
    const QByteArray hash = FileHash(source);
    auto w = load();
    fillSettings(*w, source, QStringLiteral("A01"));
    clickNext(*w);
    EXPECT_EQ(g_WizardStep, 2);
    EXPECT_FALSE(w->ctlCheckData()->CheckResult());
    EXPECT_EQ(w->LBLDes()->text(), QStringLiteral("新建账套过程中出现错误。"));
    EXPECT_EQ(next(*w), QStringLiteral("重新检测"));
    EXPECT_TRUE(QString::fromStdString(pageLines(w->ctlCheckData()))
                    .contains(QStringLiteral("你要升级的标准版年度会计期间总数不是12期或者13期")))
        << pageLines(w->ctlCheckData());
    // A failure while creating the set must drop the half-made database and its registry entry.
    EXPECT_FALSE(databaseExists(QStringLiteral("A01")));
    EXPECT_TRUE(registeredNumbers().isEmpty());
    EXPECT_EQ(FileHash(source), hash);

    // The source is mended outside the program; the recheck passes.
    ASSERT_EQ(BuildSampleVariant(folder, {}), source);
    // 重新检测 reruns the check with the same settings, without going back to the settings page.
    clickNext(*w);
    ASSERT_TRUE(w->ctlCheckData()->CheckResult()) << pageLines(w->ctlCheckData());
    EXPECT_EQ(next(*w), QStringLiteral("下一步"));
    EXPECT_TRUE(databaseExists(QStringLiteral("A01")));
    EXPECT_EQ(registeredNumbers(), QStringList{QStringLiteral("A01")});
}

TEST_F(EndToEndTest, ClosingAfterAFailedUpgradeMayDeleteTheSet) {
    const QString source = copySample(QStringLiteral("standard"));
    auto w = load();
    fillSettings(*w, source, QStringLiteral("A01"));
    clickNext(*w);
    ASSERT_TRUE(w->ctlCheckData()->CheckResult()) << pageLines(w->ctlCheckData());
    ASSERT_TRUE(databaseExists(QStringLiteral("A01")));
    // The script answers Yes to the single box; the set exists but no upgrade ran, so closing
    // counts as an unsuccessful upgrade.
    MessageScript script({MsgBox::Yes});
    clickClose(*w);
    ASSERT_EQ(script.count(), 1);
    EXPECT_EQ(script.last().prompt, QStringLiteral("升级没有成功，需要删除新建的账套吗？"));
    EXPECT_EQ(quits, 1);
    // Yes removes both the database and the registry entry, and the application quits once.
    EXPECT_FALSE(databaseExists(QStringLiteral("A01")));
    EXPECT_TRUE(registeredNumbers().isEmpty());
}

TEST_F(EndToEndTest, ANewCheckWithAnotherNumberDeletesTheEarlierSet) {
    const QString source = copySample(QStringLiteral("standard"));
    auto w = load();
    fillSettings(*w, source, QStringLiteral("A01"));
    clickNext(*w);
    ASSERT_TRUE(w->ctlCheckData()->CheckResult()) << pageLines(w->ctlCheckData());
    // Going back and changing only the number; the next check must drop A01 as well as create A02.
    clickPrevious(*w);
    ASSERT_EQ(g_WizardStep, 1);
    EXPECT_TRUE(databaseExists(QStringLiteral("A01")));  // going back alone deletes nothing
    w->ctlSetting1()->txtAcctNumber()->setText(QStringLiteral("A02"));
    clickNext(*w);
    ASSERT_TRUE(w->ctlCheckData()->CheckResult()) << pageLines(w->ctlCheckData());
    EXPECT_FALSE(databaseExists(QStringLiteral("A01")));
    EXPECT_TRUE(databaseExists(QStringLiteral("A02")));
    EXPECT_EQ(registeredNumbers(), QStringList{QStringLiteral("A02")});
}

class EndToEndOldInstallation : public EndToEndTest {
protected:
    // The fixture's installation reports version 12.0, below the 13.0 the gate asks for.
    EndToEndOldInstallation() : EndToEndTest("12.0") {}
};

TEST_F(EndToEndOldInstallation, TheVersionGateStopsTheRun) {
    const QString source = copySample(QStringLiteral("standard"));
    MessageScript script;
    auto w = load();
    // The gate shows its box during load and records no usage event, yet the window still loads
    // and takes settings.
    ASSERT_EQ(script.count(), 1);
    EXPECT_EQ(script.last().prompt, QStringLiteral("该工具支持升级到VEQ专业版13.0或以上版本"));
    EXPECT_TRUE(m_usage.events().isEmpty());
    fillSettings(*w, source, QStringLiteral("A01"));
    clickNext(*w);
    EXPECT_EQ(g_WizardStep, 1);
    // Without the server's login the account list cannot be read: the
    // server's own text, without its number.
    ASSERT_EQ(script.count(), 2);
    EXPECT_EQ(script.last().buttons, 16);
    EXPECT_TRUE(script.last().prompt.endsWith(QStringLiteral("SQL Server 不存在或访问被拒绝。")))
        << script.last().prompt.toStdString();
    // A prompt starting with 17 would mean the server's error number was left in front of its
    // text.
    EXPECT_FALSE(script.last().prompt.startsWith(QStringLiteral("17"))) << script.last().prompt.toStdString();
    EXPECT_FALSE(databaseExists(QStringLiteral("A01")));
}
