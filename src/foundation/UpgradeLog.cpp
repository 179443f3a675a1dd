#include "foundation/UpgradeLog.h"

#include <QDir>
#include <QHash>

#include "foundation/DetailLog.h"
#include "foundation/Globals.h"
#include "foundation/Messages.h"
#include "foundation/SqlText.h"
#include "foundation/TextLog.h"
#include "foundation/clsDataInfo.h"
#include "platform/PlatformSettings.h"
#include "platform/PnwDictionary.h"
#include "platform/PnwError.h"
#include "platform/RegionalFormat.h"

namespace {

const QString kTablePrefix = QStringLiteral("AIS_UpgradeLog_");
constexpr int kStatusLength = 10;
constexpr int kTimeLength = 40;

UpgradeLogSink &sink() {
    static UpgradeLogSink s;
    return s;
}

UpgradeLogSink &lostSink() {
    static UpgradeLogSink s;
    return s;
}

// Entries with status 2 since the run started.
int &errorEntries() {
    static int count = 0;
    return count;
}

// Detail tables of the current run: lower-cased name -> title.
QHash<QString, QString> &runTables() {
    static QHash<QString, QString> tables;
    return tables;
}

QString dropIfExists(const QString &name) {
    return SqlText("IF EXISTS  (SELECT  * FROM dbo.SysObjects WHERE ID = object_id({objectName}) AND "
                   "OBJECTPROPERTY(ID, 'IsTable') = 1) \r\nDROP TABLE {table}\r\n")
        .arg("objectName", SqlName(name))
        .raw("table", SqlName(name));
}

// A table name for the title that no earlier entry of this run took, within
// the width of FLink; the title is cut, never the entry.
QString uniqueTableName(const QString &title) {
    const int room = kLogLinkLength - static_cast<int>(kTablePrefix.size());
    QString name = kTablePrefix + title.left(room);
    for (int k = 2; runTables().contains(name.toLower()); ++k) {
        const QString suffix = QStringLiteral("(%1)").arg(k);
        name = kTablePrefix + title.left(room - static_cast<int>(suffix.size())) + suffix;
    }
    return name;
}

PnwList listItem(const PnwList &list, int index, const char *what) {
    const QVariant v = list.Item(index);
    if (!v.canConvert<PnwList>() || v.userType() != qMetaTypeId<PnwList>())
        throw PnwError(13, QStringLiteral("WriteUpgradeLog"),
                       QStringLiteral("详细日志格式错误：") + QLatin1String(what));
    return v.value<PnwList>();
}

// One entry's detail table as it is written: made (dropped first when a
// table of the name is left over) with a column per caption, then filled
// row after row. Every failure raises PnwError.
class DetailTableWriter {
public:
    DetailTableWriter(const QString &title, int columns) : m_name(uniqueTableName(title)) {
        if (columns < 1) throw PnwError(9, QStringLiteral("WriteUpgradeLog"), QStringLiteral("详细日志没有列标题"));
        QStringList columnNames;
        QStringList columnTypes;
        for (int k = 1; k <= columns; ++k) {
            columnNames.append(QStringLiteral("F%1").arg(k));
            columnTypes.append(columnNames.last() + QStringLiteral(" nvarchar(500)"));
        }
        run(SqlText("{drop}create table {table}\r\n(FID int identity,{columns})")
                .raw("drop", dropIfExists(m_name))
                .raw("table", SqlName(m_name))
                .raw("columns", columnTypes.join(QLatin1Char(','))));
        runTables().insert(m_name.toLower(), title);
        m_insert = SqlText("INSERT INTO {table} ({columns}) VALUES (")
                       .raw("table", SqlName(m_name))
                       .raw("columns", columnNames.join(QLatin1Char(',')));
    }

    // Writes one row of `count` cells, `cell(c)` the text of cell c from 0.
    template <typename Cell>
    void add(int count, Cell cell) {
        QString sql = m_insert;  // ends with "VALUES ("
        for (int c = 0; c < count; ++c)
            sql += QLatin1Char(' ') + SqlNString(cell(c).left(kLogCellLength)) + QLatin1Char(',');
        sql.chop(1);
        sql += QLatin1Char(')');
        run(sql);
    }

    const QString &name() const { return m_name; }

private:
    void run(const QString &sql) {
        QString error;
        if (!m_data.ExecuteSQL(g_AcctCtlConnectString, sql, error))
            throw PnwError(-1, QStringLiteral("WriteUpgradeLog"), error);
    }

    QString m_name;
    QString m_insert;
    clsDataInfo m_data;
};

// Creates the entry's detail table from a packed detail log and writes its
// rows; returns its name.
QString writeDetailTable(const PnwList &detailLog) {
    const QString title = detailLog.DictionaryItem(1).Item(QStringLiteral("Project")).toString();
    const PnwList rows = listItem(detailLog, 2, "rows");
    if (rows.Count() < 1) throw PnwError(9, QStringLiteral("WriteUpgradeLog"), QStringLiteral("详细日志没有标题行"));
    DetailTableWriter table(title, listItem(rows, 1, "captions").Count());
    for (int r = 1; r <= rows.Count(); ++r) {
        const PnwList row = listItem(rows, r, "row");
        table.add(row.Count(),
                  [&](int c) { return row.DictionaryItem(c + 1).Item(QStringLiteral("Value")).toString(); });
    }
    return table.name();
}

// The same from a compact detail table.
QString writeDetailTable(const DetailLog &detailLog) {
    DetailTableWriter table(detailLog.title(), detailLog.cellCount(0));
    for (int r = 0; r < detailLog.rowCount(); ++r)
        table.add(detailLog.cellCount(r), [&](int c) { return detailLog.cell(r, c); });
    return table.name();
}

// The detail table of a packed detail log as text: a line per row, its
// cells separated by tabs; what cannot be read of it is left out.
QStringList detailLines(const PnwList &detailLog) {
    QStringList lines;
    try {
        const PnwList rows = listItem(detailLog, 2, "rows");
        for (int r = 1; r <= rows.Count(); ++r) {
            const PnwList row = listItem(rows, r, "row");
            QStringList cells;
            for (int c = 1; c <= row.Count(); ++c)
                cells << row.DictionaryItem(c).Item(QStringLiteral("Value")).toString();
            lines << cells.join(QLatin1Char('\t'));
        }
    } catch (const PnwError &) {}
    return lines;
}

QStringList detailLines(const DetailLog &detailLog) {
    QStringList lines;
    for (int r = 0; r < detailLog.rowCount(); ++r) lines << detailLog.row(r).join(QLatin1Char('\t'));
    return lines;
}

// An entry whose row could not be written would be lost with the box that
// says so: the box names it, the day's text log keeps it whole (its detail
// table too), and the receiver of lost entries is told.
void tellLostEntry(const QString &reason, const UpgradeLogLine &line, const QString &description, const QString &detail,
                   const QStringList &detailRows) {
    const QString entry = QStringLiteral("未能写入的日志条目：项目：") + line.project + QStringLiteral("，状态：") +
                          line.status + QStringLiteral("，说明：");
    QString full = QStringLiteral("写入日志出现错误：") + reason + QStringLiteral("\r\n") + entry + description;
    if (!detail.isEmpty()) full += QStringLiteral("\r\n详细信息：") + detail;
    if (!detailRows.isEmpty()) full += QStringLiteral("\r\n") + detailRows.join(QStringLiteral("\r\n"));
    WriteTextLog(full);
    if (lostSink()) lostSink()(line);
    ShowMessage(QStringLiteral("写入日志出现错误。原因可能是：") + reason + QStringLiteral("\r\n") + entry +
                    line.description,
                MsgBox::Exclamation, kMessageTitle);
}

// Records one entry whose detail table (if any) `writeDetail` writes,
// giving its name; `detailRows` gives the table as text.
void writeEntry(const QString &project, const QString &description, const QString &detail, int status,
                const std::function<QString()> &writeDetail, const std::function<QStringList()> &detailRows) {
    // A cancel deletes the new account set under the stage that is running;
    // what the stage then fails at is the cancel's doing, and the run's own
    // cancel entry is what the log shows for it.
    if (status == 2 && g_CancelRequested) return;
    // Counted whether or not the row can be written: the error happened.
    if (status == 2) ++errorEntries();
    UpgradeLogLine line;
    line.status = GetStatusName(status).left(kStatusLength);
    line.project = project.left(kLogProjectLength);
    line.description = description.left(kLogDescriptionLength);
    line.detail = detail.left(kLogDetailLength);
    line.forCheckPage = g_WizardStep == 2;
    QString reason;
    try {
        line.link = writeDetail();
        const QString time = RegionalFormat::now().left(kTimeLength);
        const QString sql =
            SqlText("insert into AIS_UpgradeLog_Main (FStatus,FTime,FProject,FDescription,FDetail,FLink) values "
                    "( {FStatus},{FTime}, {FProject}, {FDescription}, {FDetail}, {FLink})")
                .arg("FStatus", SqlEmptyIfNull(line.status))
                .text("FTime", SqlEmptyIfNull(time))
                .arg("FProject", SqlEmptyIfNull(line.project))
                .arg("FDescription", SqlEmptyIfNull(line.description))
                .arg("FDetail", SqlEmptyIfNull(line.detail))
                .arg("FLink", SqlEmptyIfNull(line.link));
        clsDataInfo data;
        QString error;
        if (!data.ExecuteSQL(g_AcctCtlConnectString, sql, error))
            throw PnwError(-1, QStringLiteral("WriteUpgradeLog"), error);

        line.time = RegionalFormat::now();
        if (sink()) sink()(line);
        return;
    } catch (const PnwError &e) {
        reason = e.description();
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    line.time = RegionalFormat::now();
    line.link.clear();
    tellLostEntry(reason, line, description, detail, detailRows());
}

}  // namespace

QString UpgradeLogLine::text() const {
    return QStringList{status, time, project, description, detail, link}.join(QLatin1Char('|'));
}

UpgradeLogLine UpgradeLogLine::fromText(const QString &text) {
    QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() > 6) {
        // The surplus separators belong to the description.
        const QStringList middle = parts.mid(3, parts.size() - 5);
        parts = parts.mid(0, 3) + QStringList{middle.join(QLatin1Char('|'))} + parts.mid(parts.size() - 2);
    }
    while (parts.size() < 6) parts.append(QString());
    UpgradeLogLine line;
    line.status = parts[0];
    line.time = parts[1];
    line.project = parts[2];
    line.description = parts[3];
    line.detail = parts[4];
    line.link = parts[5];
    return line;
}

UpgradeLogSink SetUpgradeLogSink(UpgradeLogSink s) {
    UpgradeLogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

UpgradeLogSink SetLostUpgradeLogSink(UpgradeLogSink s) {
    UpgradeLogSink previous = std::move(lostSink());
    lostSink() = std::move(s);
    return previous;
}

QString UpgradeReportFolder() { return PlatformSettings::dataFolder() + QStringLiteral("/AcctUpgradeLog"); }

QString DetailTableTitle(const QString &tableName) { return runTables().value(tableName.toLower()); }

void EnsureFolder(const QString &path) {
    if (QDir(path).exists()) return;
    if (!QDir().mkdir(path)) throw PnwError(76, QStringLiteral("EnsureFolder"), QStringLiteral("路径未找到：") + path);
}

void AddValueCell(PnwList row, const QString &text) {
    PnwDictionary cell;
    cell.setItem(QStringLiteral("Value"), text);
    row.Add(cell);
}

QString GetStatusName(int status) {
    switch (status) {
    case 0: return QStringLiteral("成功");
    case 1: return QStringLiteral("警告");
    case 2: return QStringLiteral("错误");
    default: return QString();
    }
}

QString GetStepName() { return GetStepName(g_CurrentModule); }

QString GetStepName(int code) {
    static const QStringList names{QStringLiteral("还没有开始升级哦"), QStringLiteral("新建账套"),
                                   QStringLiteral("基础资料"),         QStringLiteral("固定资产"),
                                   QStringLiteral("财务处理"),         QStringLiteral("工资管理"),
                                   QStringLiteral("出纳管理")};
    return code >= 0 && code < names.size() ? names.at(code) : QString();
}

int UpgradeLogErrorCount() { return errorEntries(); }

void InitUpgradeLog() {
    runTables().clear();
    errorEntries() = 0;
    QString reason;
    try {
        EnsureFolder(UpgradeReportFolder());
        clsDataInfo data;
        const QString batch =
            QStringLiteral("IF EXISTS  (SELECT  * FROM dbo.SysObjects WHERE ID = object_id(N'[AIS_UpgradeLog_Main]') "
                           "AND OBJECTPROPERTY(ID, 'IsTable') = 1) \r\n"
                           "DROP TABLE [AIS_UpgradeLog_Main]\r\n"
                           "create table [AIS_UpgradeLog_Main]\r\n"
                           "(FID int identity,FStatus nvarchar(10),FTime nvarchar(40),FProject nvarchar(50),"
                           "FDescription nvarchar(4000),\r\n"
                           "FDetail nvarchar(500),FLink nvarchar(50))\r\n");
        if (data.ExecuteSQL(g_AcctCtlConnectString, batch, reason)) return;
    } catch (const PnwError &e) {
        reason = e.description();
    }
    ShowMessage(QStringLiteral("不能创建日志，可能原因是：") + reason, MsgBox::Exclamation, QStringLiteral("岫禾软件"));
}

void WriteUpgradeLog(const QString &project, const QString &description, const QString &detail, int status,
                     const PnwList &detailLog) {
    writeEntry(
        project, description, detail, status,
        [&] { return detailLog.Count() > 0 ? writeDetailTable(detailLog) : QString(); },
        [&] { return detailLog.Count() > 0 ? detailLines(detailLog) : QStringList(); });
}

void WriteUpgradeLog(const QString &project, const QString &description, const QString &detail, int status,
                     const DetailLog &detailLog) {
    writeEntry(
        project, description, detail, status,
        [&] { return detailLog.isNull() ? QString() : writeDetailTable(detailLog); },
        [&] { return detailLog.isNull() ? QStringList() : detailLines(detailLog); });
}
