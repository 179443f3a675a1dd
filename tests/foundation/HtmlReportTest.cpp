/*
 * Drives WriteHtmlReport against log tables built on the test server, and reads the file back in
 * code page 936, the one the head's charset names. SetUp fixes the clock, so every report name
 * starts with kTitle's time stamp, and sets wizard step 2, which makes the run a data check
 * written to g_CheckReportPath. The tests check escaping, ordering, missing tables, duplicate
 * titles, large files and disk failures, where the log tables must stay until a report is whole.
 * OpenReport's tests cover passing the file and anchor to a desktop handler and telling its
 * failures in a message box.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <QFile>

#include "kit/StandinServer.h"
#include "kit/SystemCallFaults.h"
#include "foundation/DetailLog.h"
#include "foundation/Globals.h"
#include "foundation/HtmlReport.h"
#include "foundation/SystemCause.h"
#include "foundation/TextLog.h"
#include "foundation/UpgradeLog.h"
#include "foundation/clsDetailLogInfo.h"
#include "platform/AnsiCodec.h"
#include "platform/MessageScript.h"
#include "platform/PlatformClock.h"
#include "support/SmallDisk.h"

namespace {

// The fixed head every report starts with; its title line carries kTitle, so it only matches
// reports named by kTitle.
const QString kHead =
    QStringLiteral("<!DOCTYPE html>\r\n<html lang=\"zh - cn\">\r\n<head>\r\n"
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=GBK\">\r\n"
                   "<title>20180307090501标准版(迷你版)升级专业版数据检测</title>\r\n<style type=\"text/css\">\r\n"
                   "body{margin: 0 auto;padding: 0;border: 0;width: 95%;text-align: left}\r\n"
                   "table {margin-top:10px;border-collapse:collapse;border:1px solid #aaa;width:100%;}\r\n"
                   "th {vertical-align:baseline;padding:5px 15px 5px 6px;background-color:#d5d5d5;border:1px solid "
                   "#aaa;text-align:left;font-size: 12px;}\r\n"
                   "td {vertical-align:text-top;padding:6px 15px 6px 6px;background-color:#efefef;border:1px solid "
                   "#aaa;vertical-align: middle;font-size: 12px;}\r\n"
                   "h2 { font-size: 14px;}\r\n</style>\r\n</head>\r\n<body>\r\n</br><h2>日志总览</h2>\r\n<table>\r\n"
                   "<tr><th width=\"10%\">状态</th><th width=\"20%\">时间</th><th width=\"20%\">项目</th><th "
                   "width=\"30%\">描述</th><th width=\"20%\">日志</th></tr>\r\n");
// Closes the body after the last detail section; a report with no entries is kHead, one "</table>"
// line and this.
const QString kTail = QStringLiteral("</table>\r\n</Br>\r\n</body>\r\n</html>\r\n");
const QString kTitle = QStringLiteral("20180307090501标准版(迷你版)升级专业版数据检测");

}  // namespace

class HtmlReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // kTitle's prefix is this time written from year to second, so every test's report name
        // depends on this clock.
        PlatformClock::setFixedNow(QDateTime(QDate(2018, 3, 7), QTime(9, 5, 1)));
        // An empty string means the statement succeeded; each test starts with an empty main log
        // table.
        ASSERT_EQ(server.createMainLogTable(), QString());
        EnsureFolder(UpgradeReportFolder());
        // Step 2 writes the data-check report to g_CheckReportPath; step 4, as in
        // TheFileIsInTheCodePageItDeclares, writes to g_UpgradeReportPath instead.
        g_WizardStep = 2;
    }
    // A detail table as the log writes it, and its entry.
    void addDetail(const QString &table, const QString &detailText, const QList<QStringList> &rows) {
        // The first row gives the column captions and sets the column count, so rows must not be
        // empty; {{"卡片","名称"},{"  001 ","<车>"}} makes F1 and F2, a caption row and one data row.
        QString sql = QStringLiteral("create table [%1] (FID int identity").arg(table);
        for (int k = 1; k <= rows.first().size(); ++k) sql += QStringLiteral(",F%1 nvarchar(500)").arg(k);
        sql += QStringLiteral(")\r\n");
        for (const QStringList &r : rows) {
            QStringList cols, vals;
            for (int k = 1; k <= r.size(); ++k)
                cols << QStringLiteral("F%1").arg(k), vals << QStringLiteral("N'") + r.at(k - 1) + QLatin1Char('\'');
            sql += QStringLiteral("insert into [%1] (%2) values (%3)\r\n").arg(table, cols.join(','), vals.join(','));
        }
        // The main entry links to the table by name in FLink, and FDetail becomes the link's text.
        sql += QStringLiteral("insert into AIS_UpgradeLog_Main (FStatus,FTime,FProject,FDescription,FDetail,FLink) "
                              "values (N'警告', N'2018/3/7 9:05:01', N'固定资产', N'见明细', N'%1', N'%2')")
                   .arg(detailText, table);
        ASSERT_EQ(server.run(QStringLiteral("AcctCtl"), sql), QString());
    }
    QString report() const {
        QFile f(g_CheckReportPath);
        // Empty when the report was never made, so a comparison then fails rather than throwing.
        return f.open(QIODevice::ReadOnly) ? AnsiCodec::decode(f.readAll(), 936) : QString();
    }
    QStringList logTables() const {
        // Every table whose name starts with AIS_UpgradeLog, in name order; a successful report
        // leaves none.
        return server.rows(
            QStringLiteral("AcctCtl"),
            QStringLiteral("select name from sysobjects where name like 'AIS_UpgradeLog%' order by name"));
    }
    StandinServer server;
    MessageScript messages;
};

TEST_F(HtmlReportTest, ARunWithoutEntriesGivesTheHeadAndTheClosingLines) {
    WriteHtmlReport(kTitle);
    EXPECT_EQ(g_CheckReportPath, UpgradeReportFolder() + QLatin1Char('/') + kTitle + QStringLiteral(".html"));
    EXPECT_TRUE(g_UpgradeReportPath.isEmpty());
    // Even with no rows, the overview table is closed before the tail.
    EXPECT_EQ(report(), kHead + QStringLiteral("</table>\r\n") + kTail);
    EXPECT_TRUE(logTables().isEmpty());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(HtmlReportTest, RowsAndSectionsAreEscapedTrimmedAndDropped) {
    // Level 1 gives the same status text as addDetail's rows; the spaces around the description
    // are kept while its markup characters are escaped, and an entry without a detail gets an
    // empty link.
    WriteUpgradeLog(QStringLiteral("基础资料"), QStringLiteral(" a<b & \"c\" "), QString(), 1);
    addDetail(QStringLiteral("AIS_UpgradeLog_固定资产卡片"), QStringLiteral("详细信息"),
              {{"卡片", "名称"}, {"  001 ", "<车>"}});
    addDetail(QStringLiteral("AIS_UpgradeLog_部门_职员"), QStringLiteral("详细日志"), {{"代码"}, {"1"}});
    WriteHtmlReport(kTitle);

    // Detail cells are trimmed and escaped. Each section's anchor is the full table name and its
    // heading is the text after the last underscore, so AIS_UpgradeLog_部门_职员 is headed 职员. Only
    // tables linked as 详细日志 give their columns width="20%".
    const QString expected =
        kHead +
        QStringLiteral(
            "<tr><td width=\"10%\">警告</td><td width=\"20%\">2018/3/7 9:05:01</td><td width=\"20%\">基础资料</td>"
            "<td width=\"30%\"> a&lt;b &amp; &quot;c&quot; </td><td width=\"20%\"><a href=\"#\"></a></td></tr>\r\n"
            "<tr><td width=\"10%\">警告</td><td width=\"20%\">2018/3/7 9:05:01</td><td width=\"20%\">固定资产</td>"
            "<td width=\"30%\">见明细</td><td width=\"20%\"><a "
            "href=\"#AIS_UpgradeLog_固定资产卡片\">详细信息</a></td></tr>\r\n"
            "<tr><td width=\"10%\">警告</td><td width=\"20%\">2018/3/7 9:05:01</td><td width=\"20%\">固定资产</td>"
            "<td width=\"30%\">见明细</td><td width=\"20%\"><a "
            "href=\"#AIS_UpgradeLog_部门_职员\">详细日志</a></td></tr>\r\n"
            "</table>\r\n"
            "</br><h2><a name=\"AIS_UpgradeLog_固定资产卡片\">固定资产卡片</a></h2>\r\n<table>\r\n"
            "<tr><th  >卡片</th><th  >名称</th></tr>\r\n"
            "<tr><td  >001</td><td  >&lt;车&gt;</td></tr>\r\n</table>\r\n"
            "</br><h2><a name=\"AIS_UpgradeLog_部门_职员\">职员</a></h2>\r\n<table>\r\n"
            "<tr><th width=\"20%\" >代码</th></tr>\r\n"
            "<tr><td  width=\"20%\">1</td></tr>\r\n</table>\r\n") +
        kTail;
    EXPECT_EQ(report(), expected);
    // Writing the report whole drops every log table.
    EXPECT_TRUE(logTables().isEmpty());
    EXPECT_EQ(messages.count(), 0);
}

// Rows stored out of order (a later entry in an earlier slot) still reach
// the report in the order they were logged.
TEST_F(HtmlReportTest, EntriesAndDetailRowsFollowTheirNumbers) {
    // Plain FID columns, so the rows lie in the order they were written.
    ASSERT_EQ(server.run(QStringLiteral("AcctCtl"),
                         QStringLiteral("drop table AIS_UpgradeLog_Main\r\n"
                                        "create table AIS_UpgradeLog_Main (FID int, FStatus nvarchar(10), FTime "
                                        "nvarchar(40), FProject nvarchar(50), FDescription nvarchar(4000), FDetail "
                                        "nvarchar(500), FLink nvarchar(50))\r\n"
                                        "create table [AIS_UpgradeLog_科目] (FID int, F1 nvarchar(500))\r\n"
                                        "insert into [AIS_UpgradeLog_科目] (FID, F1) values (2, N'第二行')\r\n"
                                        "insert into [AIS_UpgradeLog_科目] (FID, F1) values (1, N'第一行')\r\n"
                                        "insert into AIS_UpgradeLog_Main values (2, N'成功', N'', N'后记', N'', N'', "
                                        "N'')\r\n"
                                        "insert into AIS_UpgradeLog_Main values (1, N'警告', N'', N'先记', N'', "
                                        "N'明细', N'AIS_UpgradeLog_科目')")),
              QString());
    // Both the entries and the detail rows were stored with the second number first, so the order
    // checked below comes from FID, not from storage.
    WriteHtmlReport(kTitle);
    const QString text = report();
    EXPECT_LT(text.indexOf(QStringLiteral("先记")), text.indexOf(QStringLiteral("后记")));
    EXPECT_LT(text.indexOf(QStringLiteral("第一行")), text.indexOf(QStringLiteral("第二行")));
    // A missing first row would give -1 and pass the comparison above, so its presence is checked
    // on its own.
    EXPECT_NE(text.indexOf(QStringLiteral("第一行")), -1);
}

TEST_F(HtmlReportTest, AMissingDetailTableNeverStopsTheReport) {
    // An entry linking to a table that does not exist; its section must still appear, empty,
    // before the next one.
    ASSERT_EQ(
        server.run(QStringLiteral("AcctCtl"), QStringLiteral("insert into AIS_UpgradeLog_Main (FStatus,FDetail,FLink) "
                                                             "values (N'警告', N'详细日志', N'AIS_UpgradeLog_无')")),
        QString());
    addDetail(QStringLiteral("AIS_UpgradeLog_有"), QStringLiteral("详细日志"), {{"代码"}, {"9"}});
    WriteHtmlReport(kTitle);
    const QString text = report();
    EXPECT_TRUE(text.contains(QStringLiteral("<a name=\"AIS_UpgradeLog_无\">无</a></h2>\r\n<table>\r\n</table>\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<tr><td  width=\"20%\">9</td></tr>")));
    // The report still closes after the missing section.
    EXPECT_TRUE(text.endsWith(kTail));
    EXPECT_TRUE(logTables().isEmpty());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(HtmlReportTest, TheFileIsInTheCodePageItDeclares) {
    WriteUpgradeLog(QStringLiteral("项目"), QStringLiteral("中文描述"), QString(), 0);
    g_WizardStep = 4;
    WriteHtmlReport(QStringLiteral("upgrade"));
    // At step 4 the report goes to g_UpgradeReportPath, and the check path stays empty.
    EXPECT_TRUE(g_CheckReportPath.isEmpty());
    QFile f(g_UpgradeReportPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("charset=GBK"));
    // The description's bytes are its code page 936 encoding, matching the charset the head
    // declares.
    EXPECT_TRUE(bytes.contains(AnsiCodec::encode(QStringLiteral("中文描述"), 936)));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
}

TEST_F(HtmlReportTest, AMissingMainTableIsToldAndTheFileStillCloses) {
    ASSERT_EQ(server.run(QStringLiteral("AcctCtl"), QStringLiteral("drop table AIS_UpgradeLog_Main")), QString());
    WriteHtmlReport(kTitle);
    // The missing main table is told once; 48 is the button value every failure box in this file
    // uses.
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().buttons, 48);
    // The file is still finished as an empty report.
    EXPECT_EQ(report(), kHead + QStringLiteral("</table>\r\n") + kTail);
}

TEST_F(HtmlReportTest, TwoDetailTablesWithOneTitleBothReachTheReport) {
    // Each pass packs one detail log titled 币别 with one row, and both passes log under the same
    // title.
    InitUpgradeLog();
    for (const char *code : {"USD", "HKD"}) {
        clsDetailLogInfo info;
        info.setTitle(QStringLiteral("币别"));
        info.InsertCaption(QStringLiteral("代码"));
        PnwList row;
        AddValueCell(row, QString::fromLatin1(code));
        info.InsertSingleEntry(row);
        WriteUpgradeLog(QStringLiteral("基础资料"), QStringLiteral("币别"), QStringLiteral("详细日志"), 1,
                        info.PackDetailLog());
    }
    WriteHtmlReport(kTitle);
    const QString text = report();
    EXPECT_TRUE(
        text.contains(QStringLiteral("<a name=\"AIS_UpgradeLog_币别\">币别</a></h2>\r\n<table>\r\n"
                                     "<tr><th width=\"20%\" >代码</th></tr>\r\n<tr><td  width=\"20%\">USD</td></tr>")));
    // The second table with the same title gets "(2)" after its name, while its heading keeps the
    // title alone.
    EXPECT_TRUE(
        text.contains(QStringLiteral("<a name=\"AIS_UpgradeLog_币别(2)\">币别</a></h2>\r\n<table>\r\n"
                                     "<tr><th width=\"20%\" >代码</th></tr>\r\n<tr><td  width=\"20%\">HKD</td></tr>")));
    EXPECT_TRUE(logTables().isEmpty());
    EXPECT_EQ(messages.count(), 0);
}

TEST(OpenReportTest, StartsTheBrowserOnTheFileAndAnchor) {
    QList<QUrl> opened;
    // Captures the URL instead of opening it; the previous opener is restored at the end, so later
    // tests see the real one.
    ReportOpener previous = SetReportOpener([&](const QUrl &url, const DesktopOpenFailure &) { opened.append(url); });
    MessageScript messages;
    OpenReport(QStringLiteral("/data/AcctUpgradeLog/r 1.html"), QStringLiteral("AIS_UpgradeLog_币别"));
    OpenReport(QStringLiteral("/data/r.html"), QString());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).toString(), QStringLiteral("file:///data/AcctUpgradeLog/r 1.html#AIS_UpgradeLog_币别"));
    // An empty anchor still leaves a trailing "#", and toString keeps the space in the path as
    // written.
    EXPECT_EQ(opened.at(1).toString(), QStringLiteral("file:///data/r.html#"));
    EXPECT_EQ(messages.count(), 0);

    // This opener always fails with a cause and a detail text; the box shows the cause, the
    // report's path and the day's text log.
    SetReportOpener([](const QUrl &, const DesktopOpenFailure &failed) {
        failed({QStringLiteral("没有找到可以显示网页的浏览器。"), QStringLiteral("no browser")});
    });
    OpenReport(QStringLiteral("/data/r.html"), QStringLiteral("日志总览"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().prompt,
              QStringLiteral(
                  "不能打开日志，可能原因是：没有找到可以显示网页的浏览器。\r\n/data/r.html\r\n详细信息见文本日志：") +
                  TextLogPath(PlatformClock::now().date()));
    EXPECT_EQ(messages.last().buttons, 48);
    SetReportOpener(previous);
}

// Lets the event loop run until done() holds or the time is up.
bool waitFor(const std::function<bool()> &done, int ms) {
    QElapsedTimer clock;
    clock.start();
    // Events run in slices of at most 50 ms with a 20 ms pause between them, and done() is asked
    // once more at the end, so a condition met at the deadline still counts.
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return done();
}

// The desktop's handler as a real program: one that opens, one that gives
// up at once (a browser refusing to start, with a screenful of its own
// words), one that fails after a while, and none at all. The handler is
// watched as long as it runs. The operator is told a short cause and the
// report's path; what the handler printed goes to the text log.
TEST(OpenReportTest, TheDesktopHandlersFailureIsToldWithACauseAndTheReportsPath) {
    PlatformClock::setFixedNow(QDateTime(QDate(2018, 3, 7), QTime(9, 5, 1)));
    // The text log is removed first, so the opening case can check that nothing was logged.
    QFile::remove(TextLogPath(QDate(2018, 3, 7)));
    const auto textLog = [] {
        QFile f(TextLogPath(QDate(2018, 3, 7)));
        return f.open(QIODevice::ReadOnly) ? AnsiCodec::decode(f.readAll()) : QString();
    };
    QTemporaryDir dir;
    // Writes an executable shell script into the temporary folder and returns its path.
    const auto handler = [&](const QString &name, const QByteArray &body) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const QString report = dir.filePath(QStringLiteral("r.html"));
    const QString opened = dir.filePath(QStringLiteral("opened"));
    struct Case {
        QString program;
        QString cause;   // "" when the report opened
        QString logged;  // what the text log holds of the handler's words
    };
    // "opens" writes the address it was given beside itself. "refuses" prints 21 lines before its
    // reason and exits 4, so its reason follows a long run of other lines. "failsLate" fails after
    // 4 seconds, inside the 10-second wait. "missing" names no file, so the handler cannot start.
    const Case cases[] = {
        {handler(QStringLiteral("opens"), "echo \"$1\" > \"$(dirname \"$0\")/opened\""), QString(), QString()},
        {handler(QStringLiteral("refuses"),
                 "i=0; while [ $i -lt 21 ]; do echo \"xdg-open: trying handler $i\"; i=$((i+1)); done\n"
                 "echo 'Running as root without --no-sandbox is not supported'; exit 4"),
         QStringLiteral("浏览器未能打开该文件。"),
         QStringLiteral("Running as root without --no-sandbox is not supported")},
        {handler(QStringLiteral("failsLate"), "sleep 4; echo 'no method available for opening'; exit 3"),
         QStringLiteral("没有找到可以显示网页的浏览器。"), QStringLiteral("no method available for opening")},
        {dir.filePath(QStringLiteral("missing")), QStringLiteral("打开网页的程序missing不能启动。"),
         dir.filePath(QStringLiteral("missing"))},
    };
    // The handler is chosen through PNW_DESKTOP_OPENER, which is saved here and restored after the
    // cases.
    const QByteArray previous = qgetenv("PNW_DESKTOP_OPENER");
    for (const Case &c : cases) {
        qputenv("PNW_DESKTOP_OPENER", c.program.toLocal8Bit());
        MessageScript messages;
        OpenReport(report, QStringLiteral("AIS_UpgradeLog_币别"));
        if (c.cause.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return QFile::exists(opened); }, 10000));
            // A short extra wait lets any late failure box arrive before none is expected.
            waitFor([] { return false; }, 300);
            EXPECT_EQ(messages.count(), 0);
            EXPECT_EQ(textLog(), QString());
            // The handler gets a page that jumps to the report at the anchor.
            QFile address(opened);
            ASSERT_TRUE(address.open(QIODevice::ReadOnly));
            // The handler was given a local page rather than the report itself; the page's address
            // is turned back into a file path.
            QFile page(QUrl(QString::fromUtf8(address.readAll()).trimmed()).toLocalFile());
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            const QByteArray target = ReportUrl(report, QStringLiteral("AIS_UpgradeLog_币别")).toEncoded();
            // The anchor's characters are percent-encoded in the target.
            EXPECT_TRUE(target.contains("#AIS_UpgradeLog_%E5%B8%81%E5%88%AB"));
            EXPECT_TRUE(page.readAll().contains("url=" + target + "\""));
            page.remove();
        } else {
            ASSERT_TRUE(waitFor([&] { return messages.count() > 0; }, 10000)) << c.program.toStdString();
            ASSERT_EQ(messages.count(), 1) << c.program.toStdString();
            // The box names the text log that holds the handler's words.
            EXPECT_EQ(messages.last().prompt,
                      QStringLiteral("不能打开日志，可能原因是：") + c.cause + QStringLiteral("\r\n") + report +
                          QStringLiteral("\r\n详细信息见文本日志：") + TextLogPath(QDate(2018, 3, 7)));
            // The handler's own words and the report's path go to the text log, not to the box.
            EXPECT_TRUE(textLog().contains(c.logged)) << textLog().toStdString();
            EXPECT_TRUE(textLog().contains(report)) << textLog().toStdString();
        }
    }
    qputenv("PNW_DESKTOP_OPENER", previous);
    PlatformClock::setFixedNow(QDateTime());
}

// A report far larger than one written block: every row arrives whole and
// in order, and the bytes are the encoding of the whole document.
TEST_F(HtmlReportTest, AReportOfManyBlocksIsWrittenWholeAndInOrder) {
    InitUpgradeLog();
    DetailLog cards(QStringLiteral("固定资产卡片"), {QStringLiteral("代码"), QStringLiteral("名称")});
    QString expectedRows;
    // 3000 rows make the text more than 128 KiB, over two 64 KiB blocks, as checked below.
    for (int i = 0; i < 3000; ++i) {
        // Codes are padded to five digits, so 7 becomes 00007.
        const QString code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("办公设备（第%1台）").arg(i);
        cards.addRow({code, name});
        expectedRows += QStringLiteral("<tr><td  >") + code + QStringLiteral("</td><td  >") + name +
                        QStringLiteral("</td></tr>\r\n");
    }
    WriteUpgradeLog(QStringLiteral("固定资产卡片"), QStringLiteral("升级固定资产卡片成功数目：3000"),
                    QStringLiteral("查看详细"), 0, cards);
    WriteHtmlReport(kTitle);

    QFile file(g_CheckReportPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString text = AnsiCodec::decode(bytes, 936);
    EXPECT_GT(text.size(), 2 * 64 * 1024);
    // Re-encoding the decoded text must give the same bytes, so no character was split or lost
    // between blocks.
    EXPECT_EQ(AnsiCodec::encode(text, 936), bytes);
    EXPECT_TRUE(text.startsWith(kHead));
    EXPECT_TRUE(text.contains(QStringLiteral("<tr><th  >代码</th><th  >名称</th></tr>\r\n") + expectedRows +
                              QStringLiteral("</table>\r\n")));
    EXPECT_TRUE(text.endsWith(kTail));
    EXPECT_EQ(messages.count(), 0);
}

// The disk refuses the report: the file cannot be made, or the disk fills
// after its first block. The box names the report and the cause, the
// function says the report is not whole, and the log tables stay, so that
// the report is made whole once the disk takes it.
TEST_F(HtmlReportTest, AReportTheDiskRefusesIsToldWithItsPathAndCauseAndTheLogStays) {
    struct Case {
        const char *name;
        std::function<void(const std::string &path)> refuse;
        int err;
    };
    const Case cases[] = {
        {"the file cannot be made", [](const std::string &path) { syscall_faults::FailOpens(path, EACCES); }, EACCES},
        {"the disk fills part way", [](const std::string &path) { syscall_faults::FailWrites(path, ENOSPC, 1); },
         ENOSPC},
        // Room again after one refused write: what follows it never lands
        // behind a hole, as if the report went on whole.
        {"the disk runs out of room once",
         [](const std::string &path) { syscall_faults::FailWrites(path, ENOSPC, 1, 1); }, ENOSPC},
    };
    const QString path = UpgradeReportFolder() + QLatin1Char('/') + kTitle + QStringLiteral(".html");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a fresh log and adds one detail log, so the server holds the main table
        // and one detail table, as checked below.
        InitUpgradeLog();
        DetailLog cards(QStringLiteral("固定资产卡片"), {QStringLiteral("代码"), QStringLiteral("名称")});
        for (int i = 0; i < 3000; ++i) cards.addRow({QString::number(i), QStringLiteral("办公设备（第%1台）").arg(i)});
        WriteUpgradeLog(QStringLiteral("固定资产卡片"), QStringLiteral("升级固定资产卡片成功数目：3000"),
                        QStringLiteral("查看详细"), 0, cards);
        const QStringList tables = logTables();
        ASSERT_EQ(tables.size(), 2);
        {
            QFile before(path);  // the faults know the file by its inode
            ASSERT_TRUE(before.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        MessageScript script;
        c.refuse(QFile::encodeName(path).toStdString());
        const bool written = WriteHtmlReport(kTitle);
        // Reset clears the faults, so the retry below writes to a disk that takes everything.
        EXPECT_GE(syscall_faults::Reset(), 1);
        EXPECT_FALSE(written);
        ASSERT_EQ(script.count(), 1);
        // The box gives the system's text for the case's error number, then the report's path.
        EXPECT_EQ(script.last().prompt,
                  QStringLiteral("不能写入报告，可能原因是：") + SystemCause(c.err) + QStringLiteral("\r\n") + path);
        EXPECT_EQ(script.last().buttons, 48);
        // A failed write leaves the log tables as they were, so the retry can still build the full
        // report.
        EXPECT_EQ(logTables(), tables);
        // The file holds the report's beginning at most.
        EXPECT_FALSE(report().contains(QStringLiteral("办公设备（第2999台）")));
        EXPECT_FALSE(report().endsWith(kTail));

        MessageScript again;
        // With the faults cleared, the same log gives the whole report, and only then are the
        // tables dropped.
        EXPECT_TRUE(WriteHtmlReport(kTitle));
        EXPECT_EQ(again.count(), 0);
        EXPECT_TRUE(report().contains(QStringLiteral("<tr><td  >2999</td><td  >办公设备（第2999台）</td></tr>")));
        EXPECT_TRUE(report().endsWith(kTail));
        EXPECT_TRUE(logTables().isEmpty());
    }
}

// A report folder on a disk too small for the report: the disk takes part of
// a write and refuses the rest, or refuses the first. Each is told with the
// system's cause, in the box and in the text log, never "Unknown error".
TEST_F(HtmlReportTest, AReportOnADiskThatFillsIsToldWithTheSystemsCause) {
    // Outside a private mount namespace, the test reruns itself inside one and reports that run's
    // outcome; a "skip: " outcome skips here too.
    if (!SmallDisk::InPrivateMountNamespace()) {
        const QString outcome = SmallDisk::RunCurrentTestInPrivateMountNamespace();
        if (outcome.startsWith(QStringLiteral("skip: "))) GTEST_SKIP() << outcome.toStdString();
        EXPECT_EQ(outcome, QString());
        return;
    }
    const QString path = UpgradeReportFolder() + QLatin1Char('/') + kTitle + QStringLiteral(".html");
    const QString textLogPath = TextLogPath(QDate(2018, 3, 7));
    // Disks of 4, 12 and 24 KiB, each smaller than a report of 3000 rows, so the disk fills at a
    // different point of the write.
    for (const int kib : {4, 12, 24}) {
        SCOPED_TRACE(kib);
        InitUpgradeLog();
        DetailLog cards(QStringLiteral("固定资产卡片"), {QStringLiteral("代码"), QStringLiteral("名称")});
        for (int i = 0; i < 3000; ++i) cards.addRow({QString::number(i), QStringLiteral("办公设备（第%1台）").arg(i)});
        WriteUpgradeLog(QStringLiteral("固定资产卡片"), QStringLiteral("升级固定资产卡片成功数目：3000"),
                        QStringLiteral("查看详细"), 0, cards);
        // The text log is removed so that the line checked below comes from this pass.
        QFile::remove(textLogPath);
        MessageScript script;
        {
            // The small disk lasts only for this block, around the one write.
            SmallDisk disk(UpgradeReportFolder(), kib * 1024);
            if (!disk.mounted()) GTEST_SKIP() << "no disk can be mounted here";
            EXPECT_FALSE(WriteHtmlReport(kTitle));
        }
        ASSERT_EQ(script.count(), 1);
        EXPECT_EQ(script.last().prompt,
                  QStringLiteral("不能写入报告，可能原因是：") + SystemCause(ENOSPC) + QStringLiteral("\r\n") + path);
        QFile textLog(textLogPath);
        ASSERT_TRUE(textLog.open(QIODevice::ReadOnly));
        const QString logged = AnsiCodec::decode(textLog.readAll());
        // The text log holds the path and the C library's text for ENOSPC, while the box holds the
        // SystemCause text.
        EXPECT_TRUE(logged.contains(QStringLiteral("写入升级报告 ") + path + QStringLiteral(" 失败：") +
                                    QString::fromLocal8Bit(std::strerror(ENOSPC))))
            << logged.toStdString();
    }
}

// Two runs that start in one second: the second report gets a name of its
// own, and the first stays as it was written.
TEST_F(HtmlReportTest, TwoReportsInOneSecondNeverShareAFile) {
    const QString what = QStringLiteral("标准版(迷你版)升级专业版数据检测");
    QStringList paths;
    // The clock is fixed, so all three titles come from one second.
    for (const QString &description : {QStringLiteral("第一次"), QStringLiteral("第二次"), QStringLiteral("第三次")}) {
        InitUpgradeLog();
        WriteUpgradeLog(QStringLiteral("项目"), description, QString(), 0);
        // NewReportTitle picks a name no report has yet: kTitle first, then with "(2)" and then
        // "(3)".
        ASSERT_TRUE(WriteHtmlReport(NewReportTitle(what)));
        paths << g_CheckReportPath;
    }
    const QString first = UpgradeReportFolder() + QLatin1Char('/') + kTitle;
    EXPECT_EQ(paths, QStringList({first + QStringLiteral(".html"), first + QStringLiteral("(2).html"),
                                  first + QStringLiteral("(3).html")}));
    int k = 0;
    for (const QString &description : {QStringLiteral("第一次"), QStringLiteral("第二次"), QStringLiteral("第三次")}) {
        QFile f(paths.at(k++));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Each file keeps its own description, so no later run overwrote an earlier one.
        EXPECT_TRUE(AnsiCodec::decode(f.readAll(), 936).contains(description)) << description.toStdString();
    }
    EXPECT_EQ(messages.count(), 0);
}
