/*
 * Tests the check page (cltLogReport) and the upgrade page (ctlUpgrade) against stages scripted
 * through `plans`, where each StagePlan, keyed by stage number, sets the stage's result, a
 * callback run while it works, or a raise, and `journal` records the stages that ran. The fixture
 * sends the WizardHooks log writer into the page under test, records each report opened in
 * `opened` and supplies the report paths. Each test then compares the outcome, the last log line,
 * the status label, the usage events and the message boxes. Table tests call startCase before each
 * row to clear state the rows share. Other tests use shown widgets to check tool tips, cut cell
 * text, keyboard opening and the bar layout.
 */
#include <iterator>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QToolTip>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

#include "TestStages.h"
#include "WizardFixture.h"
#include "controls/ProgressBar.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwDictionary.h"
#include "wizard/cltLogReport.h"
#include "wizard/ctlUpgrade.h"

namespace {

// Each test starts with the scripted stages installed, one settings record in g_UpgradeSettings
// and the hooks pointed at this fixture's fields.
class RunPagesTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        // plannedStages gets the addresses of journal and plans, so plans a test sets after SetUp
        // still steer the stages; the override lasts until TearDown resets it.
        m_stages = std::make_unique<StageRegistry::Override>(plannedStages(&journal, &plans));
        PnwDictionary record;
        record.setItem(QStringLiteral("Source"), QStringLiteral("/d/demo.ais"));
        record.setItem(QStringLiteral("AcctNum"), QStringLiteral("AIS1"));
        record.setItem(QStringLiteral("AcctName"), QStringLiteral("演示"));
        record.setItem(QStringLiteral("DBDir"), QStringLiteral("/srv"));
        record.setItem(QStringLiteral("Option"), 0);
        // Cleared before the Add, so the list holds exactly this one record, which
        // UpgradeRunEndings reads as item 1.
        g_UpgradeSettings = PnwList();
        g_UpgradeSettings.Add(record);
        // Lines reach the page under test as the writer hands them to a window.
        WizardHooks::WriteUpgradeLog = [this](const QString &project, const QString &description, const QString &detail,
                                              int status) {
            // The status indexes this table (0 成功, 1 警告, 2 错误), so a writer must pass 0, 1 or 2.
            const char *const names[] = {"成功", "警告", "错误"};
            // Every hooked line gets the same time and an empty link; only project, description,
            // detail and status come from the writer.
            UpgradeLogLine line{QString::fromUtf8(names[status]),
                                QStringLiteral("2018/3/27 15:30:45"),
                                project,
                                description,
                                detail,
                                QString()};
            // With no page set, for example after UpgradeRunEndings clears m_logPage, the line is
            // dropped.
            if (m_logPage) m_logPage->addLogLine(line);
        };
        // Each open is recorded as "path#anchor", the form the tests compare against.
        WizardHooks::OpenReport = [this](const QString &path, const QString &anchor) { opened << path + '#' + anchor; };
        // m_checkReport is read at call time, so a test that clears it makes later opens see an
        // empty check report path.
        WizardHooks::CheckReportPath = [this] { return m_checkReport; };
        WizardHooks::UpgradeReportPath = [] { return QStringLiteral("/r/upgrade.html"); };
    }
    void TearDown() override {
        m_stages.reset();
        WizardTest::TearDown();
    }

    // The next case of a table: no plans, journal or usage events, no cancel.
    void startCase() {
        // Resets everything a table row may have changed, so one row's plans, journal, usage or
        // cancel flag cannot reach the next row.
        plans.clear();
        journal.clear();
        m_usage.events().clear();
        g_CancelRequested = false;
    }

    // A check page with its label and bar, on step 2.
    std::unique_ptr<cltLogReport> checkPage() {
        // Step 2 is the check step; OpeningTheReportFromARow shows that this step opens the check
        // report and step 4 the upgrade report.
        g_WizardStep = 2;
        auto page = std::make_unique<cltLogReport>();
        page->setLblObject(&m_label);
        page->setBarObject(&m_bar);
        // The hook writes into the returned page, which the caller owns; m_logPage must not
        // outlive it.
        m_logPage = page.get();
        return page;
    }

    // Keyed by stage number, written both as StageRegistry names and as plain numbers 1 to 6.
    QMap<int, StagePlan> plans;
    QLabel m_label;
    ProgressBar m_bar;
    cltLogReport *m_logPage = nullptr;
    QString m_checkReport = QStringLiteral("/r/check.html");
    QStringList opened;
    std::unique_ptr<StageRegistry::Override> m_stages;
};

// Neither a stage that ends with warnings nor a warning logged during a stage keeps the check from
// passing.
TEST_F(RunPagesTest, APassedCheckPassesWhateverWarningsTheStagesLogged) {
    // A stage done with warnings counts as done: the next ones still run.
    plans[StageRegistry::BaseData].result = StepWarnings;
    auto page = checkPage();
    plans[StageRegistry::GeneralLedger].during = [] {
        WizardHooks::WriteUpgradeLog(QStringLiteral("财务处理"), QStringLiteral("凭证不平衡"), QString(), 1);
    };
    page->setIsActived(true);
    EXPECT_EQ(page->outcome(), RunOutcome::Passed);
    EXPECT_TRUE(page->CheckResult());
    EXPECT_EQ(m_label.text(), QStringLiteral("账套检测完成，请查看检测报告。"));
    EXPECT_EQ(logInits, 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("标准版(迷你版)升级专业版数据检测")));
    // The report name has 14 characters ahead of the title; this title is 17 characters long, so
    // the name is 31.
    EXPECT_EQ(reports[0].size(), 14 + QStringLiteral("标准版(迷你版)升级专业版数据检测").size());
    EXPECT_EQ(g_CurrentModule, 0);
    EXPECT_TRUE(page->gridDetail()->isEnabled());
    // Six journal entries: the warnings stopped no stage.
    EXPECT_EQ(journal.size(), 6) << journal.join(QLatin1Char(',')).toStdString();
}

// A stage whose check logs an error but returns done: the stages after it
// still check, and the run fails naming the stage that logged the error.
TEST_F(RunPagesTest, ACheckThatLoggedAnErrorDoesNotPass) {
    plans[StageRegistry::GeneralLedger].during = [] {
        WriteUpgradeLog(QStringLiteral("财务处理"), QStringLiteral("凭证不平衡"), QString(), 2);
    };
    auto page = checkPage();
    MessageScript script;  // no log table here: the entry's write is refused and told
    page->setIsActived(true);
    EXPECT_EQ(page->outcome(), RunOutcome::Failed);
    EXPECT_FALSE(page->CheckResult());
    EXPECT_EQ(m_label.text(), QStringLiteral("财务处理过程中出现错误。"));
    ASSERT_FALSE(page->lines().isEmpty());
    EXPECT_EQ(page->lines().last().project, QStringLiteral("财务处理"));
    EXPECT_EQ(page->lines().last().description, QStringLiteral("检测过程中出现错误"));
    EXPECT_EQ(page->lines().last().status, QStringLiteral("错误"));
    // The logged error stopped no later stage; all six still ran.
    EXPECT_EQ(journal.size(), 6) << journal.join(QLatin1Char(',')).toStdString();
    ASSERT_EQ(reports.size(), 1);
}

// Each row scripts one way a check run ends and gives the last log line, status label and usage
// events that ending must leave.
TEST_F(RunPagesTest, CheckRunEndings) {
    struct Case {
        const char *name;
        std::function<void()> arrange;
        RunOutcome outcome;
        const char *project;
        const char *description;
        const char *status;
        const char *label;
        QStringList usage;
    };
    const Case cases[] = {
        {"account creation fails",
         [this] { plans[1].result = StepFailed; },
         RunOutcome::Failed,
         "新建账套",
         "检测过程中出现错误",
         "错误",
         "新建账套过程中出现错误。",
         {QStringLiteral("1")}},
        {"account creation sees the cancel",
         [this] {
             // The stage both fails and sees the cancel: the cancel wins, so the ending is
             // Cancelled with a warning and not Failed.
             plans[1].result = StepFailed;
             plans[1].during = [] { g_CancelRequested = true; };
         },
         RunOutcome::Cancelled,
         "新建账套",
         "用户取消了数据检测",
         "警告",
         "用户取消了数据检测。",
         {QStringLiteral("1")}},
        {"cancel during base data",
         [this] { plans[2].during = [] { g_CancelRequested = true; }; },
         RunOutcome::Cancelled,
         "基础资料",
         "用户取消了数据检测",
         "警告",
         "用户取消了数据检测。",
         {}},
        {"cashier fails",
         [this] { plans[6].result = StepFailed; },
         RunOutcome::Failed,
         "出纳管理",
         "检测过程中出现错误",
         "错误",
         "出纳管理过程中出现错误。",
         {}},
        {"payroll raises once the cancel deleted the set",
         [this] {
             // A raise after the cancel counts as the cancel, not as an Error, and shows no box.
             plans[5].raise = true;
             plans[5].during = [] { g_CancelRequested = true; };
         },
         RunOutcome::Cancelled,
         "工资管理",
         "用户取消了数据检测",
         "警告",
         "用户取消了数据检测。",
         {}},
        // The entry keeps the cause the box tells.
        {"payroll raises",
         [this] { plans[5].raise = true; },
         RunOutcome::Error,
         "工资管理",
         "检测过程中出现错误。原因：磁盘已满",
         "错误",
         "工资管理过程中出现错误！原因可能是：磁盘已满",
         {}},
    };
    // startCase runs before arrange, and each row builds a fresh page and a fresh MessageScript,
    // so counts and lines belong to this row alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        c.arrange();
        auto page = checkPage();
        MessageScript script;
        page->setIsActived(true);
        EXPECT_EQ(page->outcome(), c.outcome);
        EXPECT_FALSE(page->CheckResult());
        ASSERT_FALSE(page->lines().isEmpty());
        const UpgradeLogLine last = page->lines().last();
        EXPECT_EQ(last.project, QString::fromUtf8(c.project));
        EXPECT_EQ(last.description, QString::fromUtf8(c.description));
        EXPECT_EQ(last.status, QString::fromUtf8(c.status));
        EXPECT_EQ(m_label.text(), QString::fromUtf8(c.label));
        EXPECT_EQ(m_usage.events(), c.usage);
        EXPECT_TRUE(page->gridDetail()->isEnabled());
        EXPECT_TRUE(m_bar.isHidden());
        // Only a raised error shows a box, with the cause as its prompt and 16 as its buttons
        // value; every other ending shows none.
        if (c.outcome == RunOutcome::Error) {
            ASSERT_EQ(script.count(), 1);
            EXPECT_EQ(script.last().prompt, QStringLiteral("磁盘已满"));
            EXPECT_EQ(script.last().buttons, 16);
        } else {
            EXPECT_EQ(script.count(), 0);
        }
        // When account creation fails, the journal holds only "upgrade 1": no module stage ran
        // after it.
        if (c.outcome == RunOutcome::Failed && QString::fromUtf8(c.project) == QStringLiteral("新建账套")) {
            EXPECT_EQ(journal, QStringList{QStringLiteral("upgrade 1")});  // no module check ran
        }
    }
}

// With no settings record the page shows one message and runs no stage.
TEST_F(RunPagesTest, ACheckWithoutSettingsSaysSo) {
    g_UpgradeSettings = PnwList();
    auto page = checkPage();
    MessageScript script;
    page->setIsActived(true);
    ASSERT_EQ(script.count(), 1);
    EXPECT_EQ(script.last().prompt, QStringLiteral("未取到升级设置数据，请检查升级设置是否正确。"));
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_FALSE(page->CheckResult());
}

// A "|" inside the description must not split fields when setLog reads the text of a line back in.
TEST_F(RunPagesTest, ABarInADescriptionStaysInItsField) {
    auto page = checkPage();
    const UpgradeLogLine line{QStringLiteral("警告"),     QStringLiteral("2018/3/27 15:30:45"),
                              QStringLiteral("基础资料"), QStringLiteral("科目|1001|没有下级"),
                              QStringLiteral("详细日志"), QStringLiteral("AIS_UpgradeLog_科目")};
    page->addLogLine(line);
    page->setLog(line.text());
    // Row 0 comes from addLogLine and row 1 from setLog; both must give the same fields.
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(page->gridDetail()->item(row, 3)->text(), line.description);
        EXPECT_EQ(page->gridDetail()->item(row, 4)->text(), line.detail);
        EXPECT_EQ(page->gridDetail()->item(row, 5)->text(), line.link);
        EXPECT_EQ(page->lvwDetail()->topLevelItem(row)->text(3), line.description);
    }
    // The lines fill the grid's first rows, and the row count stays at InitialGridRows.
    EXPECT_EQ(page->gridDetail()->rowCount(), cltLogReport::InitialGridRows);
    // The hidden grid keeps its designed widths: the log column is the widest.
    const int character = page->gridDetail()->fontMetrics().averageCharWidth();
    EXPECT_EQ(page->gridDetail()->columnWidth(0), 7 * character);
    // With an average character width of 6, for example, this is qRound(127.5) = 128.
    EXPECT_EQ(page->gridDetail()->columnWidth(4), qRound(21.25 * character));
    // An empty log clears both the lines and the list.
    page->setLog(QString());
    EXPECT_TRUE(page->lines().isEmpty());
    EXPECT_EQ(page->lvwDetail()->topLevelItemCount(), 0);
}

// The tool tip the list shows where the pointer rests on a row's column,
// as plain text.
QString tipAt(QTreeWidget *list, int row, int column) {
    const QRect cell = list->visualItemRect(list->topLevelItem(row));
    const QPoint at(list->header()->sectionViewportPosition(column) + 5, cell.center().y());
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    // Hidden again, so the next call reads only its own tip.
    QToolTip::hideText();
    return shown.toPlainText();
}

// Hovering any cell of the log list invites the double click that opens the
// entry; a description or log text, which its cell may cut, shows whole in
// the tool tip. A text that starts with a line break shows from its first
// line, not as an ellipsis.
TEST_F(RunPagesTest, TheLogListShowsEveryTextWholeAndInvitesADoubleClick) {
    // The page is sized and shown so the list has item rectangles and header positions for the tip
    // events.
    auto page = checkPage();
    page->resize(900, 300);
    page->show();
    const QString longError = QStringLiteral("无法打开登录所请求的数据库 \"D01\"。登录失败。这是一条很长很长的描述，"
                                             "在列表的描述列里放不下，只能在提示里读到它的全文。");
    page->addLogLine({QStringLiteral("错误"), QStringLiteral("2018/3/27 15:30:45"), QStringLiteral("出纳管理"),
                      longError, QStringLiteral("详细日志"), QStringLiteral("AIS_UpgradeLog_银行")});
    page->addLogLine({QStringLiteral("警告"), QStringLiteral("2018/3/27 15:30:46"), QStringLiteral("基础资料-职员"),
                      QStringLiteral("职员"), QStringLiteral("\r\n职员代码重复：3 个\r\n已改为新代码"),
                      QStringLiteral("AIS_UpgradeLog_职员")});
    QTreeWidget *list = page->lvwDetail();
    // Every column's tip ends with the double-click invitation; in column 3 the whole description
    // comes first, however narrow the column.
    for (int column = 0; column < list->columnCount(); ++column) {
        const QString tip = tipAt(list, 0, column);
        EXPECT_TRUE(tip.endsWith(QStringLiteral("双击可以查看明细"))) << column << tip.toStdString();
        if (column == 3) {
            EXPECT_TRUE(tip.startsWith(longError)) << tip.toStdString();
        }
    }
    // The leading line break is dropped from the list text; the tip shows each line, then the
    // invitation on a line of its own.
    EXPECT_EQ(list->topLevelItem(1)->text(4), QStringLiteral("职员代码重复：3 个\r\n已改为新代码"));
    EXPECT_EQ(tipAt(list, 1, 4), QStringLiteral("职员代码重复：3 个\n已改为新代码\n双击可以查看明细"));
}

// The style of a list that records the text each cell hands it to draw,
// and whether that text fits the room the style gives it (a text that does
// not fit, the style cuts at its end).
class DrawnTexts : public QProxyStyle {
public:
    // One cell's drawn text and whether its width fits the room the style gives it.
    struct Drawn {
        QString text;
        bool fits = false;
    };
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
        if (const auto *cell = qstyleoption_cast<const QStyleOptionViewItem *>(option);
            cell && element == CE_ItemViewItem) {
            // The room is the text rectangle less a margin of the focus frame margin plus one on
            // each side.
            const int margin = pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
            const int room = subElementRect(SE_ItemViewItemText, cell, widget).width() - 2 * margin;
            drawn[{cell->index.row(), cell->index.column()}] = {
                cell->text, cell->fontMetrics.horizontalAdvance(cell->text) <= room};
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // Mutable because drawControl is const; keyed by (row, column), and a later paint of a cell
    // replaces the earlier one.
    mutable QMap<QPair<int, int>, Drawn> drawn;
};

// A count in a text that its cell cuts is shown whole, the words in front of
// it giving way: "升级固定资产卡片成功数目：1000" in the description column of
// the log list does not read "…：1…"; an entry of more lines shows them all.
TEST_F(RunPagesTest, ACutTextKeepsItsCountWhole) {
    auto page = checkPage();
    // At 609 by 330 the description column is narrow enough to cut these texts.
    page->resize(609, 330);  // the page in the window
    page->show();
    const struct {
        QString description, count, shown;  // shown: the whole text drawn, where it is known
    } cases[] = {
        {QStringLiteral("升级固定资产卡片成功数目：1000"), QStringLiteral("1000"), QString()},
        {QStringLiteral("升级总账凭证分录成功数目：200,000条"), QStringLiteral("200,000"), QString()},
        {QStringLiteral("升级往来业务余额成功数目：4000\r\n往来业务核算记录数：12"), QStringLiteral("4000"), QString()},
        // The cut falls in the label of the second count.
        {QStringLiteral("凭证数目：54926，凭证分录数目：201650"), QStringLiteral("201650"), QString()},
        // An entry of more lines shows them joined by a blank in the one-line
        // row: a cause on a line of its own is seen.
        {QStringLiteral("职员代码重复：3\r\n已改为新代码"), QStringLiteral("3"),
         QStringLiteral("职员代码重复：3 已改为新代码")},
        {QStringLiteral("升级失败，原因：\r\n磁盘已满"), QString(), QStringLiteral("升级失败，原因： 磁盘已满")},
        {QStringLiteral("凭证错误。原因：\r\n磁盘已满\r\n"), QString(), QStringLiteral("凭证错误。原因： 磁盘已满")},
    };
    // Added in case order, so row n of the list is case n.
    for (const auto &c : cases)
        page->addLogLine({QStringLiteral("成功"), QStringLiteral("2018/3/27 15:30:45"), QStringLiteral("固定资产卡片"),
                          c.description, QStringLiteral("查看详细"), QStringLiteral("AIS_UpgradeLog_卡片")});
    QTreeWidget *list = page->lvwDetail();
    DrawnTexts style;
    // The style is set only for the grab, which paints the list and records every cell. It is
    // removed before the local style is destroyed, which happens before the page is.
    list->setStyle(&style);
    list->grab();
    list->setStyle(nullptr);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        // value() gives a default Drawn (empty, not fitting) for a cell that was not drawn, so
        // such a row fails here.
        const DrawnTexts::Drawn shown = style.drawn.value({row, 3});
        SCOPED_TRACE(cases[row].description.toStdString());
        EXPECT_TRUE(shown.fits) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(cases[row].count)) << shown.text.toStdString();
        if (!cases[row].shown.isEmpty()) {
            EXPECT_EQ(shown.text, cases[row].shown);
        }
        // Only the drawn text changes; the item keeps the whole description.
        EXPECT_EQ(list->topLevelItem(row)->text(3), cases[row].description);
    }
}

// Enter on the selected row opens its report, as a double click does; with
// no row selected it opens nothing.
TEST_F(RunPagesTest, EnterOnASelectedRowOpensItsReport) {
    auto page = checkPage();
    page->resize(900, 300);
    page->show();
    page->activateWindow();
    // The window must be active for the key clicks to reach the focused list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
    page->addLogLine({QStringLiteral("警告"), QString(), QStringLiteral("基础资料"), QStringLiteral("币别"),
                      QStringLiteral("详细日志"), QStringLiteral("AIS_UpgradeLog_币别")});
    page->addLogLine({QStringLiteral("警告"), QString(), QStringLiteral("基础资料"), QStringLiteral("职员"),
                      QStringLiteral("详细日志"), QStringLiteral("AIS_UpgradeLog_职员")});
    QTreeWidget *list = page->lvwDetail();
    list->setFocus();
    // No row is selected yet, so Return opens nothing.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());
    // The click selects row 1 (职员), and Return opens it; Up moves to row 0, and keypad Enter opens
    // 币别, which gives the order expected below.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->topLevelItem(1)).center());
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/r/check.html#AIS_UpgradeLog_职员"),
                                   QStringLiteral("/r/check.html#AIS_UpgradeLog_币别")}));
}

TEST_F(RunPagesTest, OpeningTheReportFromARow) {
    auto page = checkPage();
    page->addLogLine({QStringLiteral("警告"), QString(), QStringLiteral("基础资料"), QStringLiteral("币别"),
                      QStringLiteral("详细日志"), QStringLiteral("AIS_UpgradeLog_币别")});
    page->addLogLine({QStringLiteral("错误"), QString(), QStringLiteral("基础资料"),
                      QStringLiteral("检测过程中出现错误"), QString(), QString()});
    // Rows are counted from 1: row 1 is the first line. Row 2 has no link, so it opens the
    // overview anchor 日志总览.
    page->openReportAtRow(1);
    page->openReportAtRow(2);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("/r/check.html#AIS_UpgradeLog_币别"),
                                   QStringLiteral("/r/check.html#日志总览")}));
    // After its report opens, row 0's log cell in the grid turns to the colour 85, 26, 139.
    EXPECT_EQ(page->gridDetail()->item(0, 4)->foreground().color(), QColor(85, 26, 139));

    // At step 4 the same row opens the upgrade report.
    g_WizardStep = 4;
    opened.clear();
    page->openReportAtRow(1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("/r/upgrade.html#AIS_UpgradeLog_币别")});

    g_WizardStep = 2;
    // With no check report path, a linked row shows 找不到日志文件 (buttons 64) and opens nothing.
    m_checkReport.clear();
    MessageScript script;
    page->openReportAtRow(1);
    ASSERT_EQ(script.count(), 1);
    EXPECT_EQ(script.last().prompt, QStringLiteral("找不到日志文件。"));
    EXPECT_EQ(script.last().buttons, 64);
    // An entry without a detail table goes to the overview even then.
    opened.clear();
    // A row without a link still opens, with the empty path, and shows no second box.
    page->openReportAtRow(2);
    EXPECT_EQ(script.count(), 1);
    EXPECT_EQ(opened, QStringList{QStringLiteral("#日志总览")});

    // While a run writes, a double click is refused.
    page->gridDetail()->setEnabled(false);
    emit page->lvwDetail()->itemDoubleClicked(page->lvwDetail()->topLevelItem(0), 0);
    EXPECT_EQ(script.last().prompt, QStringLiteral("正在写入日志，请该操作完成后查看。"));
}

TEST_F(RunPagesTest, TheMiniLayoutHidesTwoBars) {
    ctlUpgrade page;
    page.resize(600, 340);
    // The mini edition hides bars 3 and 5 and moves bar 4 up to bar 3's place.
    g_SourceEdition = QStringLiteral("迷你版");
    page.Layout();
    EXPECT_TRUE(page.ProBar(3)->isHidden());
    EXPECT_TRUE(page.ProBar(5)->isHidden());
    EXPECT_EQ(page.ProBar(4)->y(), page.ProBar(3)->y());
    EXPECT_TRUE(page.ProBar(0)->isHidden());
    g_SourceEdition = QStringLiteral("标准版");
    page.Layout();
    EXPECT_FALSE(page.ProBar(3)->isHidden());
    EXPECT_FALSE(page.ProBar(5)->isHidden());
    // 2880 / 15 is 192 in integer division.
    EXPECT_EQ(page.ProBar(4)->y(), 2880 / 15);
    for (int i = 0; i < ctlUpgrade::BarCount; ++i) {
        EXPECT_TRUE(page.ProBar(i)->Text().startsWith(QStringLiteral("        ")));
        // 500 / 15 is 33, so each bar is 567 pixels wide.
        EXPECT_EQ(page.ProBar(i)->width(), 600 - 500 / 15);
    }
}

// Each row sets the source edition, the option and the scripts, runs the upgrade page, then checks
// the stage codes that ran, the usage events, the label and the last report line.
TEST_F(RunPagesTest, UpgradeRunEndings) {
    struct Case {
        const char *name;
        QString edition;
        int option;
        std::function<void()> arrange;
        RunOutcome outcome;
        QStringList stages;
        QStringList usage;
        const char *label;
    };
    // The order in which the upgrade runs its stages; the balances-only mini case leaves out stage
    // 3.
    const QStringList all{"2", "4", "3", "5", "6"};
    const Case cases[] = {
        {"standard",
         QStringLiteral("标准版"),
         0,
         [] {},
         RunOutcome::Passed,
         all,
         {"OptionAll"},
         "账套升级成功，请查看升级报告。"},
        {"base data with warnings",
         QStringLiteral("标准版"),
         0,
         [this] { plans[2].result = StepWarnings; },
         RunOutcome::Passed,
         all,
         {"OptionAll"},
         "账套升级成功，请查看升级报告。"},
        {"mini, balances only",
         QStringLiteral("迷你版"),
         1,
         [] {},
         RunOutcome::Passed,
         {"2", "4", "5", "6"},
         {"OptionBal"},
         "账套升级成功，请查看升级报告。"},
        {"ledger fails",
         QStringLiteral("标准版"),
         0,
         [this] { plans[4].result = StepFailed; },
         RunOutcome::Failed,
         {"2", "4"},
         {"OptionAll", "4", "7"},
         "财务处理过程中出现错误！"},
        {"failure while cancelling",
         QStringLiteral("标准版"),
         0,
         [this] {
             plans[3].result = StepFailed;
             plans[3].during = [] { g_CancelRequested = true; };
         },
         RunOutcome::Cancelled,
         {"2", "4", "3"},
         {"OptionAll", "-1"},
         "用户取消了该操作"},
        {"cancel during cashier",
         QStringLiteral("标准版"),
         0,
         [this] { plans[6].during = [] { g_CancelRequested = true; }; },
         RunOutcome::Cancelled,
         all,
         {"OptionAll", "-1"},
         "用户取消了该操作"},
        {"ledger raises once the cancel deleted the set",
         QStringLiteral("标准版"),
         0,
         [this] {
             plans[4].raise = true;
             plans[4].during = [] { g_CancelRequested = true; };
         },
         RunOutcome::Cancelled,
         {"2", "4"},
         {"OptionAll", "-1"},
         "用户取消了该操作"},
        {"base data raises",
         QStringLiteral("标准版"),
         0,
         [this] { plans[2].raise = true; },
         RunOutcome::Error,
         {"2"},
         {"OptionAll", "2"},
         "基础资料过程中出现错误！原因可能是：磁盘已满"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startCase();
        g_SourceEdition = c.edition;
        PnwDictionary record = g_UpgradeSettings.DictionaryItem(1);
        record.setItem(QStringLiteral("Option"), c.option);
        c.arrange();
        // Step 3 is the upgrade step.
        g_WizardStep = 3;
        cltLogReport report;
        // The report page gets the hooked lines. It lives on this row's stack, so m_logPage is
        // cleared before the row ends.
        m_logPage = &report;
        ctlUpgrade page;
        page.setLblObject(&m_label);
        MessageScript script;
        page.setActived(true);
        EXPECT_EQ(page.outcome(), c.outcome);
        // UpgradeResult is true only for a Passed run.
        EXPECT_EQ(page.UpgradeResult(), c.outcome == RunOutcome::Passed);
        QStringList codes;
        // The stage code is the second word of each journal entry.
        for (const QString &entry : journal) codes << entry.section(QLatin1Char(' '), 1, 1);
        EXPECT_EQ(codes, c.stages);
        EXPECT_EQ(m_usage.events(), c.usage);
        EXPECT_EQ(m_label.text(), QString::fromUtf8(c.label));
        if (c.outcome != RunOutcome::Passed) {
            ASSERT_FALSE(report.lines().isEmpty());
            // The closing line names the last stage that ran, by its step name.
            EXPECT_EQ(report.lines().last().project, GetStepName(codes.last().toInt()));
        }
        // A raised error's cause stays in the run's closing entry.
        if (c.outcome == RunOutcome::Error) {
            EXPECT_EQ(report.lines().last().description, QStringLiteral("升级过程中出现错误,升级中断。原因：磁盘已满"));
        }
        // A box is shown only for a raised error.
        EXPECT_EQ(script.count(), c.outcome == RunOutcome::Error ? 1 : 0);
        m_logPage = nullptr;

        // Leaving the page resets the bars and the status line.
        page.setActived(false);
        EXPECT_EQ(page.ProBar(1)->Value(), 0);
        EXPECT_TRUE(m_label.text().isEmpty());
    }
}

}  // namespace
