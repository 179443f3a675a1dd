#include "foundation/HtmlReport.h"
#include "foundation/TrimSpaces.h"

#include <QFile>

#include "foundation/Globals.h"
#include "foundation/Messages.h"
#include "foundation/SqlText.h"
#include "foundation/SystemCause.h"
#include "foundation/TextLog.h"
#include "foundation/UpgradeLog.h"
#include "foundation/WholeWrite.h"
#include "foundation/clsDataInfo.h"
#include "platform/AnsiCodec.h"
#include "platform/DesktopOpener.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformSettings.h"
#include "platform/PnwConvert.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/AdoTypes.h"

namespace {

ReportOpener &opener() {
    static ReportOpener o;
    return o;
}

QString html(const QVariant &value) { return PnwConvert::ToText(value).toHtmlEscaped(); }

// The heading of a detail section: the entry's title (its last part when the
// title holds "_"); the table name's last part for a table of another run.
QString headingOf(const QString &link) {
    QString title = DetailTableTitle(link);
    if (title.isEmpty()) title = link;
    return title.mid(title.lastIndexOf(QLatin1Char('_')) + 1);
}

std::optional<ado::Recordset> query(const QString &sql, QString &error) {
    clsDataInfo data;
    try {
        return data.GetRs(g_AcctCtlConnectString, sql, true, error);
    } catch (const ado::AdoError &e) {
        error = e.description();
        return std::nullopt;
    }
}

// The report's lines as they are made, each closed by CR LF, encoded and
// written a block at a time: a report of many detail rows is never held
// whole. Blocks end between lines, so no character is cut. After the first
// write that fails nothing more is written, and the system's words for it
// are kept: closing the file would forget them.
class ReportLines {
public:
    explicit ReportLines(QFile &file) : m_file(file) {}

    ReportLines &operator<<(const QString &line) {
        m_block += line;
        m_block += QStringLiteral("\r\n");
        if (m_block.size() >= kBlockSize) writeBlock();
        return *this;
    }
    // Writes what is left; false when any write failed (failure() says why).
    bool finish() {
        writeBlock();
        if (m_failure.isNull() && !m_file.flush()) m_failure = m_file.errorString();
        return m_failure.isNull();
    }
    const QString &failure() const { return m_failure; }

private:
    static constexpr qsizetype kBlockSize = 64 * 1024;

    void writeBlock() {
        if (m_block.isEmpty()) return;
        if (m_failure.isNull()) {
            const QByteArray bytes = AnsiCodec::encode(m_block);
            if (!WriteWhole(m_file, bytes)) m_failure = m_file.errorString();
        }
        m_block.resize(0);
    }

    QFile &m_file;
    QString m_block;
    QString m_failure;  // null while every write succeeded
};

bool hasRows(const std::optional<ado::Recordset> &rs) { return rs && rs->State() == ado::adStateOpen; }

// Writes a detail section; true when its table was read (and may go once
// the report is whole).
bool writeDetailSection(ReportLines &out, const QString &link) {
    const QString heading = headingOf(link);
    out << QStringLiteral("</br><h2><a name=\"") + link.toHtmlEscaped() + QStringLiteral("\">") +
               heading.toHtmlEscaped() + QStringLiteral("</a></h2>");
    out << QStringLiteral("<table>");
    QString error;
    std::optional<ado::Recordset> rs =
        query(SqlText("SELECT * FROM {table} order by FID").raw("table", SqlName(link)), error);
    const bool read = hasRows(rs);
    if (read) {
        const QString width = heading.compare(QStringLiteral("固定资产卡片"), Qt::CaseInsensitive) == 0
                                  ? QString()
                                  : QStringLiteral("width=\"20%\"");
        bool first = true;
        for (; !rs->Eof(); rs->MoveNext()) {
            QString row = QStringLiteral("<tr>");
            for (int i = 1; i < rs->fieldCount(); ++i) {
                const QString value = TrimSpaces(PnwConvert::ToText(rs->Fields(i).Value)).toHtmlEscaped();
                row += first ? QStringLiteral("<th ") + width + QStringLiteral(" >") + value + QStringLiteral("</th>")
                             : QStringLiteral("<td  ") + width + QStringLiteral(">") + value + QStringLiteral("</td>");
            }
            out << row + QStringLiteral("</tr>");
            first = false;
        }
        rs->Close();
    }
    out << QStringLiteral("</table>");
    return read;
}

}  // namespace

namespace {

// A report not written whole: its path and the cause said in Chinese; the
// system's own words go to the text log. The log tables stay, so nothing
// of the run is lost with it. Gives the cause as told.
QString tellUnwritten(const QString &path, const QString &systemText) {
    WriteTextLog(QStringLiteral("写入升级报告 ") + path + QStringLiteral(" 失败：") + systemText);
    const QString cause = SystemCause(systemText);
    ShowMessage(QStringLiteral("不能写入报告，可能原因是：") + cause + QStringLiteral("\r\n") + path,
                MsgBox::Exclamation, kMessageTitle);
    return cause;
}

}  // namespace

bool WriteHtmlReport(const QString &title, QString *cause) {
    const QString path = UpgradeReportFolder() + QLatin1Char('/') + title + QStringLiteral(".html");
    if (g_WizardStep == 2)
        g_CheckReportPath = path;
    else
        g_UpgradeReportPath = path;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        const QString told = tellUnwritten(path, file.errorString());
        if (cause) *cause = told;
        return false;
    }
    ReportLines out(file);
    out << QStringLiteral("<!DOCTYPE html>") << QStringLiteral("<html lang=\"zh - cn\">") << QStringLiteral("<head>")
        << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">")
               .arg(QLatin1String(AnsiCodec::codecName(PlatformSettings::ansiCodePage())))
        << QStringLiteral("<title>") + title.toHtmlEscaped() + QStringLiteral("</title>")
        << QStringLiteral("<style type=\"text/css\">")
        << QStringLiteral("body{margin: 0 auto;padding: 0;border: 0;width: 95%;text-align: left}")
        << QStringLiteral("table {margin-top:10px;border-collapse:collapse;border:1px solid #aaa;width:100%;}")
        << QStringLiteral("th {vertical-align:baseline;padding:5px 15px 5px 6px;background-color:#d5d5d5;border:1px "
                          "solid #aaa;text-align:left;font-size: 12px;}")
        << QStringLiteral("td {vertical-align:text-top;padding:6px 15px 6px 6px;background-color:#efefef;border:1px "
                          "solid #aaa;vertical-align: middle;font-size: 12px;}")
        << QStringLiteral("h2 { font-size: 14px;}") << QStringLiteral("</style>") << QStringLiteral("</head>")
        << QStringLiteral("<body>") << QStringLiteral("</br><h2>日志总览</h2>") << QStringLiteral("<table>")
        << QStringLiteral("<tr><th width=\"10%\">状态</th><th width=\"20%\">时间</th><th width=\"20%\">项目</th><th "
                          "width=\"30%\">描述</th><th width=\"20%\">日志</th></tr>");

    QString error;
    QStringList links;
    std::optional<ado::Recordset> rs = query(QStringLiteral("SELECT * FROM AIS_UpgradeLog_Main order by FID"), error);
    const bool mainTable = hasRows(rs);
    if (mainTable) {
        for (; !rs->Eof(); rs->MoveNext()) {
            const QString link = PnwConvert::ToText(rs->value(QStringLiteral("FLink")));
            out << QStringLiteral("<tr><td width=\"10%\">") + html(rs->value(QStringLiteral("FStatus"))) +
                       QStringLiteral("</td><td width=\"20%\">") + html(rs->value(QStringLiteral("FTime"))) +
                       QStringLiteral("</td><td width=\"20%\">") + html(rs->value(QStringLiteral("FProject"))) +
                       QStringLiteral("</td><td width=\"30%\">") + html(rs->value(QStringLiteral("FDescription"))) +
                       QStringLiteral("</td><td width=\"20%\"><a href=\"#") + link.toHtmlEscaped() +
                       QStringLiteral("\">") + html(rs->value(QStringLiteral("FDetail"))) +
                       QStringLiteral("</a></td></tr>");
            if (!link.isEmpty()) links.append(link);
        }
        rs->Close();
    }
    out << QStringLiteral("</table>");
    QStringList read;
    for (const QString &link : links)
        if (writeDetailSection(out, link)) read.append(link);
    out << QStringLiteral("</table>");
    out << QStringLiteral("</Br>") << QStringLiteral("</body>") << QStringLiteral("</html>");

    bool written = out.finish();
    QString failure = out.failure();
    file.close();
    if (written && file.error() != QFileDevice::NoError) {
        written = false;
        failure = file.errorString();
    }
    if (!written) {
        const QString told = tellUnwritten(path, failure);
        if (cause) *cause = told;
        return false;
    }
    // Only a report written whole replaces the tables it was made from.
    clsDataInfo data;
    QString ignored;
    for (const QString &link : read)
        data.ExecuteSQL(g_AcctCtlConnectString, SqlText("DROP TABLE {table}").raw("table", SqlName(link)), ignored);
    if (mainTable)
        data.ExecuteSQL(g_AcctCtlConnectString, QStringLiteral("DROP TABLE AIS_UpgradeLog_Main"), ignored);
    else
        ShowMessage(error, MsgBox::Exclamation, kMessageTitle);
    return true;
}

QString NewReportTitle(const QString &what) {
    const QString stamped = PlatformClock::now().toString(QStringLiteral("yyyyMMddhhmmss")) + what;
    QString title = stamped;
    for (int k = 2; QFile::exists(UpgradeReportFolder() + QLatin1Char('/') + title + QStringLiteral(".html")); ++k)
        title = stamped + QStringLiteral("(%1)").arg(k);
    return title;
}

QUrl ReportUrl(const QString &path, const QString &anchor) {
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QUrl url = QUrl::fromLocalFile(local);
    url.setFragment(anchor.isNull() ? QStringLiteral("") : anchor);
    return url;
}

ReportOpener SetReportOpener(ReportOpener o) {
    ReportOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

void OpenReport(const QString &path, const QString &anchor) {
    // Where no browser can show it, the path lets the user open the report
    // by other means. The handler may fail well after it started; what it
    // printed is for whoever looks into the failure, not for the operator.
    // The box names the text log that holds the handler's own words.
    const DesktopOpenFailure failed = [path](const DesktopOpenError &error) {
        const QString textLog = TextLogPath(PlatformClock::now().date());
        const bool logged = WriteTextLog(QStringLiteral("不能打开日志") + path + QStringLiteral("：") + error.details);
        ShowMessage(QStringLiteral("不能打开日志，可能原因是：") + error.cause + QStringLiteral("\r\n") + path +
                        (logged ? QStringLiteral("\r\n详细信息见文本日志：") + textLog : QString()),
                    MsgBox::Exclamation, kMessageTitle);
    };
    const QUrl url = ReportUrl(path, anchor);
    if (opener())
        opener()(url, failed);
    else
        OpenWithDesktop(url, failed);
}
