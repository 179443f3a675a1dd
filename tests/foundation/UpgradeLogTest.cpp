/*
 * Checks how upgrade log entries are named, packed, written and reported. The fixture stubs the
 * database with a StandinServer and fixes the clock so time columns compare as exact text. It
 * captures every UpgradeLogLine through a swapped-in sink and watches message boxes with
 * MessageScript. Most tests call InitUpgradeLog or createMainLogTable first, because without a
 * main table a write fails. Entries come from clsDetailLogInfo or DetailLog, so each test compares
 * the rows in AIS_UpgradeLog_Main and in any detail table with the lines handed to the sink.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "kit/StandinServer.h"
#include "foundation/DetailLog.h"
#include "foundation/TextLog.h"
#include "foundation/Globals.h"
#include "foundation/UpgradeLog.h"
#include "foundation/clsDetailLogInfo.h"
#include "platform/AnsiCodec.h"
#include "platform/MessageScript.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformSettings.h"
#include "platform/PnwDictionary.h"

class UpgradeLogTest : public ::testing::Test {
protected:
    // A fixed time makes every FTime cell and line timestamp the same known string.
    void SetUp() override {
        PlatformClock::setFixedNow(QDateTime(QDate(2018, 3, 7), QTime(9, 5, 1)));
        // Keeps the sink that was installed before so TearDown can put it back; otherwise later
        // tests would append to this fixture's destroyed list.
        previous = SetUpgradeLogSink([this](const UpgradeLogLine &line) { lines.append(line); });
    }
    void TearDown() override { SetUpgradeLogSink(previous); }
    // Each returned string is one row with its cells joined by tabs, in insertion order, as the
    // expected rows below assume.
    QStringList mainRows() const {
        return server.rows(
            QStringLiteral("AcctCtl"),
            QStringLiteral(
                "select FStatus,FTime,FProject,FDescription,FDetail,FLink from AIS_UpgradeLog_Main order by FID"));
    }
    // Builds one entry row as a PnwList with one value cell per string, in order.
    static PnwList row(const QStringList &cells) {
        PnwList r;
        for (const QString &c : cells) AddValueCell(r, c);
        return r;
    }
    // Packs a detail log the way callers do: the title, then the caption row, then one row per
    // entry. An empty caption list or entry list is passed through unchanged, so tests can build
    // tables the writer must refuse.
    static PnwList detail(const QString &title, const QStringList &captions, const QList<QStringList> &entries) {
        clsDetailLogInfo info;
        info.setTitle(title);
        for (const QString &c : captions) info.InsertCaption(c);
        for (const QStringList &e : entries) info.InsertSingleEntry(row(e));
        return info.PackDetailLog();
    }
    StandinServer server;
    QList<UpgradeLogLine> lines;
    UpgradeLogSink previous;
};

// Only status codes 0, 1 and 2 have names, and only modules 0 to 6 have step names; 5, 7 and -1
// map to empty strings. ResetProgramState clears g_CurrentModule so later tests do not inherit
// module 6.
TEST(UpgradeLogNamesTest, StatusAndStepNames) {
    const QList<QPair<int, QString>> statuses{{0, "成功"}, {1, "警告"}, {2, "错误"}, {-1, ""}, {5, ""}};
    for (const auto &s : statuses) EXPECT_EQ(GetStatusName(s.first), s.second);
    const QStringList steps{"还没有开始升级哦", "新建账套", "基础资料", "固定资产", "财务处理", "工资管理", "出纳管理"};
    for (int i = 0; i < steps.size(); ++i) {
        g_CurrentModule = i;
        EXPECT_EQ(GetStepName(), steps.at(i));
    }
    for (int code : {7, -1}) {
        g_CurrentModule = code;
        EXPECT_EQ(GetStepName(), QString());
    }
    ResetProgramState();
}

TEST(DetailLogInfoTest, PacksTitleCaptionsAndSharedRows) {
    clsDetailLogInfo info;
    info.setTitle(QStringLiteral("币别"));
    EXPECT_TRUE(info.InsertCaption(QStringLiteral("代码")));
    EXPECT_TRUE(info.InsertCaption(QStringLiteral("名称")));
    PnwList entry;
    AddValueCell(entry, QStringLiteral("USD"));
    EXPECT_TRUE(info.InsertSingleEntry(entry));
    // A null entry is accepted but adds no row: the packed rows below are the caption row plus the
    // one USD entry, so the count is 2.
    EXPECT_TRUE(info.InsertSingleEntry(nullptr));
    AddValueCell(entry, QStringLiteral("美元"));  // rows are shared, not copied

    const PnwList packed = info.PackDetailLog();
    ASSERT_EQ(packed.Count(), 2);
    EXPECT_EQ(packed.DictionaryItem(1).Item(QStringLiteral("Project")).toString(), QStringLiteral("币别"));
    const PnwList rows = packed.Item(2).value<PnwList>();
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Item(1).value<PnwList>().DictionaryItem(2).Item(QStringLiteral("Value")).toString(),
              QStringLiteral("名称"));
    EXPECT_TRUE(rows.Item(2).value<PnwList>().isSameAs(entry));
    // The packed row reflects the cell appended after insertion, so it now holds two cells.
    EXPECT_EQ(entry.Count(), 2);
}

TEST_F(UpgradeLogTest, AnEntryBecomesARowAndALineForThePageOfTheStep) {
    ASSERT_EQ(server.createMainLogTable(), QString());
    MessageScript messages;
    // The check-page flag follows g_WizardStep at write time: true for the entry written at step 2
    // and false for the one at step 3.
    g_WizardStep = 2;
    WriteUpgradeLog(QStringLiteral("基础资料"), QStringLiteral("O'Neil 的币别"), QStringLiteral("详细"), 2);
    g_WizardStep = 3;
    WriteUpgradeLog(QStringLiteral("财务处理"), QStringLiteral("完成"), QString(), 5, PnwList());

    EXPECT_EQ(messages.count(), 0);
    // Status 5 has no name, so its FStatus is empty. The apostrophe in the description arrives
    // intact, so quoting in the insert has to handle it. An empty PnwList gives an empty FLink.
    EXPECT_EQ(mainRows(), (QStringList{"错误\t2018/3/7 9:05:01\t基础资料\tO'Neil 的币别\t详细\t",
                                       "\t2018/3/7 9:05:01\t财务处理\t完成\t\t"}));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).forCheckPage);
    EXPECT_EQ(lines.at(0).text(), QStringLiteral("错误|2018/3/7 9:05:01|基础资料|O'Neil 的币别|详细|"));
    EXPECT_FALSE(lines.at(1).forCheckPage);
    // The text of a line joins the same fields with '|', so an empty status makes the line start
    // with the separator.
    EXPECT_TRUE(lines.at(1).text().startsWith(QLatin1Char('|')));
}

TEST_F(UpgradeLogTest, FieldsLongerThanTheirColumnsAreCutNotLost) {
    ASSERT_EQ(server.createMainLogTable(), QString());
    MessageScript messages;
    const QString exact(3000, QLatin1Char('d'));
    WriteUpgradeLog(QStringLiteral("p"), exact, QString(), 0);
    WriteUpgradeLog(QString(60, QChar(u'项')), exact + QLatin1Char('x'), QString(600, QLatin1Char('t')), 1);
    EXPECT_EQ(messages.count(), 0);
    const QStringList rows = server.rows(
        QStringLiteral("AcctCtl"),
        QStringLiteral("select len(FProject), len(FDescription), len(FDetail) from AIS_UpgradeLog_Main order by FID"));
    // Each field is cut to its column width. A 60-character project becomes 50, a 3001-character
    // description becomes 3000, and a 600-character detail becomes 500. A description of exactly
    // 3000 characters is kept whole.
    EXPECT_EQ(rows, (QStringList{"1\t3000\t0", "50\t3000\t500"}));
    ASSERT_EQ(lines.size(), 2);
    // The line handed to the sink carries the cut values, not the originals.
    EXPECT_EQ(lines.at(1).description, exact);
    EXPECT_EQ(lines.at(1).project.size(), 50);
}

TEST_F(UpgradeLogTest, AnEntryThatCannotBeWrittenIsToldAndGivesNoLine) {
    // No table is created, so the insert fails and the error is shown in one box instead of an
    // exception escaping.
    MessageScript messages;  // no main table
    WriteUpgradeLog(QStringLiteral("p"), QStringLiteral("d"), QString(), 0);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().prompt.startsWith(QStringLiteral("写入日志出现错误。原因可能是：")));
    EXPECT_GT(messages.last().prompt.size(), QStringLiteral("写入日志出现错误。原因可能是：").size());
    EXPECT_EQ(messages.last().buttons, 48);
    EXPECT_EQ(messages.last().title, QStringLiteral("岫禾提示"));
    // A failed write produces no sink line, so readers of the lines never see rows that the table
    // lacks.
    EXPECT_TRUE(lines.isEmpty());
}

// An entry that cannot be written is in no report: the box names it, the
// day's text log keeps it whole with its detail table, and the receiver of
// lost entries gets it.
TEST_F(UpgradeLogTest, ALostEntryIsNamedInTheBoxKeptInTheTextLogAndHandedOn) {
    // Deletes the text log for the fixed day so the checks below read only this entry.
    QFile::remove(TextLogPath(QDate(2018, 3, 7)));
    QList<UpgradeLogLine> lost;
    // The previous lost-entry sink is restored right after the write, before any assertion can
    // return early.
    const UpgradeLogSink before = SetLostUpgradeLogSink([&lost](const UpgradeLogLine &line) { lost.append(line); });
    MessageScript messages;  // no main table
    const QString description =
        QStringLiteral("存在凭证缺少凭证字。") + QString(3000, QLatin1Char('x')) + QStringLiteral("尾");
    WriteUpgradeLog(QStringLiteral("凭证"), description, QStringLiteral("缺少凭证字的凭证列表"), 1,
                    detail(QStringLiteral("缺少凭证字的凭证列表"), {QStringLiteral("序列号"), QStringLiteral("凭证号")},
                           {{QStringLiteral("17"), QStringLiteral("3")}}));
    SetLostUpgradeLogSink(before);

    ASSERT_EQ(messages.count(), 1);
    const QString prompt = messages.last().prompt;
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("写入日志出现错误。原因可能是："))) << prompt.toStdString();
    for (const QString &part : {QStringLiteral("凭证"), QStringLiteral("警告"), QStringLiteral("存在凭证缺少凭证字。")})
        EXPECT_TRUE(prompt.contains(part)) << prompt.toStdString();
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost.at(0).status, QStringLiteral("警告"));
    EXPECT_EQ(lost.at(0).project, QStringLiteral("凭证"));
    // The lost line is cut to 3000 characters like a table row, while the text log below must hold
    // the full description with its trailing character.
    EXPECT_EQ(lost.at(0).description, description.left(3000));

    QFile log(TextLogPath(QDate(2018, 3, 7)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = AnsiCodec::decode(log.readAll());
    for (const QString &part :
         {QStringLiteral("警告"), QStringLiteral("凭证"), description, QStringLiteral("缺少凭证字的凭证列表"),
          QStringLiteral("序列号\t凭证号"), QStringLiteral("17\t3")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
}

TEST_F(UpgradeLogTest, ADetailLogWithoutCaptionsWritesNothing) {
    ASSERT_EQ(server.createMainLogTable(), QString());
    MessageScript messages;
    // A detail log with a title and an entry but no captions is rejected as a whole.
    WriteUpgradeLog(QStringLiteral("p"), QStringLiteral("d"), QStringLiteral("详细日志"), 1,
                    detail(QStringLiteral("空"), {}, {{"x"}}));
    EXPECT_EQ(messages.count(), 1);
    // Neither a main row nor a detail table named after the title is left behind.
    EXPECT_TRUE(mainRows().isEmpty());
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(server
                    .rows(QStringLiteral("AcctCtl"),
                          QStringLiteral("select name from sysobjects where name like 'AIS_UpgradeLog_空%'"))
                    .isEmpty());
}

TEST_F(UpgradeLogTest, InitUpgradeLogToldWhenTheReportFolderCannotBeMade) {
    // A plain file at the report folder's path makes creating the folder fail.
    QFile blocker(UpgradeReportFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MessageScript messages;
    InitUpgradeLog();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().prompt.startsWith(QStringLiteral("不能创建日志，可能原因是：")));
    EXPECT_EQ(messages.last().buttons, 48);
    EXPECT_EQ(messages.last().title, QStringLiteral("岫禾软件"));
}

TEST_F(UpgradeLogTest, InitUpgradeLogLeavesOneEmptyTable) {
    MessageScript messages;
    InitUpgradeLog();
    WriteUpgradeLog(QStringLiteral("p"), QStringLiteral("d"), QString(), 0);
    // A second InitUpgradeLog empties the main table again, so the entry written between the two
    // calls is gone.
    InitUpgradeLog();
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(mainRows().isEmpty());
    EXPECT_TRUE(QFileInfo(UpgradeReportFolder()).isDir());
}

TEST_F(UpgradeLogTest, DetailTablesKeepEveryEntryOfTheRun) {
    MessageScript messages;
    InitUpgradeLog();
    WriteUpgradeLog(QStringLiteral("基础资料"), QStringLiteral("一"), QStringLiteral("详细日志"), 1,
                    detail(QStringLiteral("币别"), {"代码", "名称"}, {{"USD", "O'Neil"}}));
    WriteUpgradeLog(QStringLiteral("基础资料"), QStringLiteral("二"), QStringLiteral("详细日志"), 1,
                    detail(QStringLiteral("币别"), {"代码", "名称"}, {{"HKD", QString(600, QLatin1Char('v'))}}));
    const QString longTitle(40, QChar(u'长'));
    // A 40-character title is cut to 35 in the table name, as the third link shows.
    WriteUpgradeLog(QStringLiteral("基础资料"), QStringLiteral("三"), QStringLiteral("详细日志"), 1,
                    detail(longTitle, {"列"}, {}));
    EXPECT_EQ(messages.count(), 0);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).link, QStringLiteral("AIS_UpgradeLog_币别"));
    // A second table with a title already in use gets "(2)" appended. DetailTableTitle strips the
    // prefix and that suffix again.
    EXPECT_EQ(lines.at(1).link, QStringLiteral("AIS_UpgradeLog_币别(2)"));
    EXPECT_EQ(lines.at(2).link, QStringLiteral("AIS_UpgradeLog_") + longTitle.left(35));
    EXPECT_EQ(DetailTableTitle(lines.at(1).link), QStringLiteral("币别"));
    // Row 1 of a detail table is the caption row, and the entry rows follow in order.
    EXPECT_EQ(
        server.rows(QStringLiteral("AcctCtl"), QStringLiteral("select F1, F2 from [AIS_UpgradeLog_币别] order by FID")),
        (QStringList{"代码\t名称", "USD\tO'Neil"}));
    EXPECT_EQ(server.rows(QStringLiteral("AcctCtl"),
                          QStringLiteral("select F1, len(F2) from [AIS_UpgradeLog_币别(2)] order by FID")),
              (QStringList{"代码\t2", "HKD\t500"}));
}

TEST_F(UpgradeLogTest, ARowWithTheWrongNumberOfCellsStopsTheEntry) {
    MessageScript messages;
    InitUpgradeLog();
    WriteUpgradeLog(QStringLiteral("p"), QStringLiteral("d"), QStringLiteral("详细日志"), 2,
                    detail(QStringLiteral("卡片"), {"a", "b"}, {{"1", "2"}, {"1", "2", "3"}, {"4", "5"}}));
    EXPECT_EQ(messages.count(), 1);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(mainRows().isEmpty());
    EXPECT_EQ(
        server.rows(QStringLiteral("AcctCtl"), QStringLiteral("select F1 from [AIS_UpgradeLog_卡片] order by FID")),
        (QStringList{"a", "1"}));
}

// A compact detail table (DetailLog) is written exactly as the packed list
// of the same cells: the same table, rows, cut cells and failures.
TEST_F(UpgradeLogTest, ACompactDetailTableIsWrittenAsThePackedListOfItsCells) {
    struct Case {
        const char *name;
        QStringList captions;
        QList<QStringList> entries;
    };
    const QList<Case> cases{
        {"plain", {"代码", "名称"}, {{"USD", "美元"}, {"", "O'Neil"}}},
        {"long cells are cut", {"列"}, {{QString(600, QLatin1Char('v'))}, {QString(500, QChar(u'长'))}}},
        {"no entry rows", {"a", "b", "c"}, {}},
        {"a short row stops the entry", {"a", "b"}, {{"1", "2"}, {"3"}, {"4", "5"}}},
        {"no captions", {}, {{"x"}}},
    };
    auto written = [&](const QString &link) {
        return link.isEmpty() ? QStringList()
                              : server.rows(QStringLiteral("AcctCtl"), QStringLiteral("select * from [") + link +
                                                                           QStringLiteral("] order by FID"));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The title is the first 20 characters of the case name, so each case writes to its own
        // detail table.
        const QString title = QString::fromUtf8(c.name).left(20);
        DetailLog compact(title, c.captions);
        for (const QStringList &e : c.entries) compact.addRow(e);

        MessageScript messages;
        // Each pass starts from an emptied main table and a cleared line list, so both writes of a
        // case see the same state.
        InitUpgradeLog();
        lines.clear();
        WriteUpgradeLog(QStringLiteral("p"), QStringLiteral("d"), QStringLiteral("详细日志"), 1,
                        detail(title, c.captions, c.entries));
        // Snapshots the results of the packed write before the compact write replaces them.
        const QList<UpgradeLogLine> packedLines = lines;
        const QStringList packedTable = written(QStringLiteral("AIS_UpgradeLog_") + title);
        const QStringList packedMain = mainRows();
        const int packedMessages = messages.count();

        InitUpgradeLog();
        lines.clear();
        WriteUpgradeLog(QStringLiteral("p"), QStringLiteral("d"), QStringLiteral("详细日志"), 1, compact);
        // MessageScript counts across both writes, so identical behaviour means exactly twice the
        // packed write's count.
        EXPECT_EQ(messages.count(), 2 * packedMessages);
        EXPECT_EQ(mainRows(), packedMain);
        EXPECT_EQ(written(QStringLiteral("AIS_UpgradeLog_") + title), packedTable);
        ASSERT_EQ(lines.size(), packedLines.size());
        for (int i = 0; i < lines.size(); ++i) EXPECT_EQ(lines.at(i).text(), packedLines.at(i).text());
    }
}

TEST_F(UpgradeLogTest, ANullCompactDetailTableWritesNoDetailTable) {
    MessageScript messages;
    InitUpgradeLog();
    // A default-constructed DetailLog is null. The entry is still written with no message, but its
    // link stays empty and no detail table is made.
    WriteUpgradeLog(QStringLiteral("p"), QStringLiteral("d"), QString(), 0, DetailLog());
    EXPECT_EQ(messages.count(), 0);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).link, QString());
}

TEST(DetailLogTest, KeepsItsRowsCellByCellAndPacksAsTheDetailLogInfo) {
    DetailLog log(QStringLiteral("币别"), {QStringLiteral("代码"), QStringLiteral("名称")});
    log.addRow({QStringLiteral("USD"), QString()});
    // startRow opens a new row. The cells added next go into that row, even if there are more of
    // them than captions.
    log.startRow();
    log.addCell(QString());
    log.addCell(QStringLiteral("美元"));
    log.addCell(QStringLiteral("x"));
    log.startRow();
    // Four rows: the caption row, two filled rows and the empty row opened last.
    ASSERT_EQ(log.rowCount(), 4);
    EXPECT_EQ(log.row(0), (QStringList{"代码", "名称"}));
    EXPECT_EQ(log.row(1), (QStringList{"USD", ""}));
    EXPECT_EQ(log.row(2), (QStringList{"", "美元", "x"}));
    EXPECT_EQ(log.cellCount(3), 0);
    EXPECT_TRUE(DetailLog().isNull());
    // A null DetailLog converts to an empty PnwList.
    EXPECT_EQ(PnwList(DetailLog()).Count(), 0);

    // Converting to PnwList gives the same shape as PackDetailLog: item 1 is a dictionary holding
    // the title under Project, and item 2 is the list of rows, indexed from 1.
    const PnwList packed = log;
    ASSERT_EQ(packed.Count(), 2);
    EXPECT_EQ(packed.DictionaryItem(1).Item(QStringLiteral("Project")).toString(), QStringLiteral("币别"));
    const PnwList rows = packed.Item(2).value<PnwList>();
    ASSERT_EQ(rows.Count(), 4);
    for (int r = 0; r < rows.Count(); ++r) {
        const PnwList row = rows.Item(r + 1).value<PnwList>();
        QStringList cells;
        for (int c = 1; c <= row.Count(); ++c) cells << row.DictionaryItem(c).Item(QStringLiteral("Value")).toString();
        EXPECT_EQ(cells, log.row(r));
    }
}
