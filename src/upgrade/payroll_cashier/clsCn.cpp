// The cashier step's driver and its data check.
#include "upgrade/payroll_cashier/clsCn.h"

#include <algorithm>

#include <QDate>

#include "foundation/Progress.h"
#include "foundation/Globals.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/payroll_cashier/CashierSettings.h"
#include "upgrade/payroll_cashier/CashierSql.h"

namespace {

// Project name of the upgrade's log entries; the check logs under kCheckProject instead.
const QString kProject = QStringLiteral("出纳管理");
const QString kCheckProject = QStringLiteral("出纳管理检测");

// A table in which the balances-only check must find no current-period rows, paired with the
// finding logged when it does find some.
struct CheckedTable {
    const char *table;
    const char *finding;
};

// Bank statement first, then the two journals.
const CheckedTable kCheckedTables[] = {
    {"AIS_TRBankChkNote",
     "检测出纳管理当期有银行对账单表记录，不能升级。选择只升级余额的方式当期不允许有银行对账单表记录"},
    {"AIS_TRBankJnl",
     "检测出纳管理当期有银行存款日记账记录，不能升级。选择只升级余额的方式当期不允许有银行存款日记账记录"},
    {"AIS_TRCashJnl", "检测出纳管理当期有现金日记账记录，不能升级。选择只升级余额的方式当期不允许有现金日记账记录"},
};

// "the sum of the column-wise maxima of the absolute values" of a table.
QString measureQuery(const QString &table, const QStringList &columns) {
    QStringList terms;
    // Each column adds its largest absolute value, or 0 when the table is empty or the column all
    // null. For example, FDebit and FCredit give "select
    // ISNULL(MAX(ABS(FDebit)),0)+ISNULL(MAX(ABS(FCredit)),0) as MAXData from T", which is positive
    // as soon as any row holds a non-zero amount in either column.
    for (const QString &column : columns) terms << SqlText("ISNULL(MAX(ABS({column})),0)").raw("column", column).str();
    return SqlText("select {terms} as MAXData from {table}")
        .raw("terms", terms.join(QLatin1Char('+')))
        .raw("table", table)
        .str();
}

// The staged cashier tables; a source that has none of them (an edition
// or a set made without the cashier) has no cashier to convert.
const char *const kCashierTables[] = {"AIS_TRCashJnl",     "AIS_TRBankJnl",    "AIS_TRBankChkNote",
                                      "AIS_TRBankAccount", "AIS_TRBankJnlBal", "AIS_TRBankChkBal"};

bool noCashierTables(StepKit &kit) {
    QStringList names;
    // Each name is quoted by SqlString, so the list reads as quoted literals separated by commas
    // inside IN.
    for (const char *table : kCashierTables) names << SqlString(QString::fromLatin1(table));
    // True only when none of the six names is found; a single staged table is enough to go on.
    return kit.scalar(SqlText("SELECT COUNT(*) FROM sysobjects WHERE name IN ({names})")
                          .raw("names", names.join(QLatin1Char(','))))
               .toInt() == 0;
}

bool tableExists(StepKit &kit, const QString &table) {
    // OBJECT_ID is null for a name the database does not hold, which tells a missing table apart
    // from one that fails to read.
    return !kit.scalar(SqlText("SELECT OBJECT_ID({table})").arg("table", table)).isNull();
}

}  // namespace

int clsCn::CheckData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    StepKit kit(PoBar, LblObject, SQLConnectString);
    // Outside balances-only mode the current-period rows are converted, so the check passes at
    // once.
    if (!CashierBalancesOnly()) return 0;
    for (const CheckedTable &checked : kCheckedTables) {
        const QString table = QString::fromLatin1(checked.table);
        // The source's own period table decides which period a row is in:
        // a year need not begin on 1 January.
        const QString sql = SqlText("select * from {table} x where {key} = {year} * 100 + {period}")
                                .raw("table", table)
                                .raw("key", PeriodKeyHolding(QStringLiteral("x.FDate"), QStringLiteral("x.FPeriod"),
                                                             kStagedPeriodTable))
                                .arg("year", g_SourceCurrYear)
                                .arg("period", g_SourceCurrPeriod);
        QString error;
        bool found = false;
        // A statement that fails to run, such as one on a missing table, goes to the else branch;
        // only a statement that ran is reopened to count its rows.
        if (kit.execute(sql, error)) {
            auto rs = kit.query(sql);
            // A single row is enough to refuse.
            found = rs && rs->RecordCount() >= 1;
        } else if (tableExists(kit, table)) {
            // A table that is there but cannot be read is told as such, not
            // as rows of the current period.
            WriteUpgradeLog(kCheckProject,
                            QStringLiteral("检测出纳管理表") + table + QStringLiteral("时出错：") + error, QString(),
                            2);
            // The first table that cannot be read ends the check, and the tables after it are not
            // checked.
            return 2;
        }
        // A staged table that is missing holds no rows of the current period.
        if (found) {
            WriteUpgradeLog(kCheckProject, QString::fromUtf8(checked.finding), QString(), 2);
            return 2;
        }
        // Lets the UI process events between tables so a cancel request can arrive; a cancel gives
        // 2, like a failure.
        LetEventsRun();
        if (g_CancelRequested) return 2;
    }
    return 0;
}

// The in-use probe reads the staged tables, so it is skipped when none of them exist.
bool clsCn::ConvertsCashier(StepKit &kit) { return !noCashierTables(kit) && CashierInUse(kit); }

bool clsCn::CashierInUse(StepKit &kit) {
    // The last day of the start period; the last day of the calendar month
    // numbered like it where the table lacks the period.
    const QString closedAfterStartMonth =
        SqlText(SqlBatch(
                    R"sql(declare @StartDate datetime
declare @EndDate datetime
select @EndDate = {lastDay} from AIS_GLPref g
if @EndDate is null select @StartDate = convert(datetime, cast(FStartYear as varchar(10)) + '-' + cast(FStartPeriod as varchar(10)) + '-01') from AIS_GLPref
if @EndDate is null set @EndDate = dateadd(month, datediff(month, '19991231', @StartDate), '19991231')
select case when FTRClosedDate >= @EndDate then 1 else 0 end as returndata from AIS_GLPref
)sql"))
            .raw("lastDay", PeriodLastDay(QStringLiteral("g.FStartYear"), QStringLiteral("g.FStartPeriod")))
            .str();
    // The probes run in this order: the cashier closed on or after the end of its start period,
    // then any bank account row, then any non-zero amount. With no last day from the period table
    // and a start of 2005/3, the batch builds 2005-03-01. It adds its 63 months since December
    // 1999 to 1999-12-31, giving 2005-03-31, and a closing date from then on answers 1. A null
    // closing date answers 0.
    if (kit.scalar(closedAfterStartMonth).toDouble() > 0) return true;
    if (auto rs = kit.query(QStringLiteral("select * from AIS_TRBankAccount")); rs && rs->RecordCount() > 0)
        return true;
    const QStringList journalColumns = {QStringLiteral("FBalance"), QStringLiteral("FBalanceBase"),
                                        QStringLiteral("FCredit"),  QStringLiteral("FCreditBase"),
                                        QStringLiteral("FDebit"),   QStringLiteral("FDebitBase")};
    const QList<QPair<QString, QStringList>> measures = {
        {QStringLiteral("AIS_TRBankJnlBal"),
         {QStringLiteral("FBegBal"), QStringLiteral("FBegBalBase"), QStringLiteral("FCredit"),
          QStringLiteral("FCreditBase"), QStringLiteral("FDebit"), QStringLiteral("FDebitBase"),
          QStringLiteral("FEndBal"), QStringLiteral("FEndBalBase"), QStringLiteral("FYtdCredit"),
          QStringLiteral("FYtdCreditBase"), QStringLiteral("FYtdDebit"), QStringLiteral("FYtdDebitBase")}},
        {QStringLiteral("AIS_TRBankJnl"), journalColumns},
        {QStringLiteral("AIS_TRCashJnl"), journalColumns},
        {QStringLiteral("AIS_TRBankChkBal"),
         {QStringLiteral("FBegBal"), QStringLiteral("FCredit"), QStringLiteral("FDebit"), QStringLiteral("FEndBal"),
          QStringLiteral("FYtdCredit"), QStringLiteral("FYtdDebit")}},
    };
    // The first table with a positive measure ends the probe; four zero measures mean the module
    // was never used.
    for (const auto &[table, columns] : measures)
        if (kit.scalar(measureQuery(table, columns)).toDouble() > 0) return true;
    return false;
}

int clsCn::UpgradeData(ProgressBar *PoBar, QLabel *LblObject, QString SQLConnectString) {
    StepKit kit(PoBar, LblObject, SQLConnectString);
    // Only the two probes run inside this try. A raise there is logged as the step's failure and
    // gives 2 before any phase runs.
    try {
        kit.caption(QStringLiteral("正在升级出纳管理..."));
        kit.progress(0);
        if (noCashierTables(kit)) {
            WriteUpgradeLog(kProject, QStringLiteral("源帐套没有出纳管理数据表，跳过出纳管理升级。"), QString(), 1);
            // A source without the cashier is not a failure: the skip is logged at status 1 and
            // the step returns 0.
            return 0;
        }
        if (!CashierInUse(kit)) {
            WriteUpgradeLog(kProject, QStringLiteral("未启用出纳管理模块，不升级出纳管理"), QString(), 1);
            return 0;
        }
    } catch (const std::exception &e) {
        kit.failWith(e);
        kit.logStepFailure(kProject);
        return 2;
    }

    // A failure is the step's one entry under kProject (the route's
    // stepEntry), so the rows name no project.
    static const PhaseRow<clsCn> phases[] = {
        {"正在升级出纳管理 - 更新出纳系统信息 ...", nullptr, 10, kEveryRun, &clsCn::UpgradeCnProfile},
        {"正在升级出纳管理 - 现金 ...", nullptr, 20, kEveryRun, &clsCn::UpgradeCnJournals},
        {"正在升级出纳管理 - 银行存款 ...", nullptr, 40, kEveryRun, &clsCn::UpgradeCnBankAccounts},
        {"正在升级出纳管理 - 日记账 ...", nullptr, 60, kEveryRun, &clsCn::UpgradeCnJournalBalance},
        {"正在升级出纳管理 - 银行对账单 ...", nullptr, 80, kEveryRun, &clsCn::UpgradeCnStatementBalance},
        {"正在升级出纳管理 - 更新合计金额 ...", nullptr, -1, kEveryRun, &clsCn::UpgradeCnTotals},
        {"正在升级出纳管理--更新出纳系统余额信息", nullptr, -1, kBalancesOnlyRun, &clsCn::UpdateCNInfo},
    };
    PhaseRoute route;
    // The mode chooses which rows run; UpdateCNInfo, marked kBalancesOnlyRun, is the only row tied
    // to the balances-only mode.
    route.mode = CashierBalancesOnly() ? kBalancesOnlyRun : kAllDataRun;
    // A failed phase leaves the bar where it was.
    route.progressOnlyWhenDone = true;
    route.stepEntry = kProject;
    kit.runPhases(phases, *this, route);
    // A failed phase has already been logged under kProject through stepEntry, so only the status
    // is left to return.
    if (kit.failed()) return 2;
    kit.progress(100);
    // Returns 1 when any phase logged a warning through Warn, which sets m_warned.
    return m_warned ? 1 : 0;
}

bool clsCn::Run(StepKit &kit, const QString &sql, const QString &message) {
    QString error;
    // On success nothing is logged and the caller only sees true.
    if (kit.execute(sql, error)) return true;
    // The statement as the message names it, then the server's reason. The
    // entry holds kLogDescriptionLength characters: a long statement is cut
    // so that the reason always fits whole.
    const QString cut = QStringLiteral("…");
    // The statement's room is the entry length less the message, the two characters of "\r\n" and
    // the reason. With a limit of 100, a 20-character message and a 30-character reason, the room
    // is 48. A 60-character statement then keeps its first 47 characters plus the ellipsis, so the
    // entry is exactly 100 characters.
    const qsizetype room = kLogDescriptionLength - message.size() - 2 - error.size();
    // When the message and reason alone overflow, the room goes negative and only the ellipsis
    // stands for the statement.
    const QString statement = sql.size() <= room ? sql : sql.left(std::max<qsizetype>(0, room - cut.size())) + cut;
    kit.failWith(message + statement + QStringLiteral("\r\n") + error);
    return false;
}

QList<clsCn::ReportColumn> clsCn::JournalColumns(const QString &firstCaption) {
    return {{firstCaption},
            {QStringLiteral("日期"), ReportColumn::Date},
            {QStringLiteral("摘要")},
            {QStringLiteral("币别")}};
}

// The query must return its columns in JournalColumns order (an id, a date, an explanation, a
// currency), because ReportRows reads them by position.
bool clsCn::ReportUnconvertible(StepKit &kit, const QString &sql, const QString &what) {
    return ReportRows(kit, sql, what + QStringLiteral("汇率为零"), JournalColumns(QStringLiteral("FID")),
                      what + QStringLiteral("有%1行的汇率为零或为空，这些行的本位币金额没有按汇率折算。"));
}

QString clsCn::NoCashierAccountFinding(const QString &what) {
    return what + QStringLiteral("有%1行找不到对应的出纳科目（科目或币别没有升级，或不是现金、银行科目），没有升级。");
}

// Cells are read by position, so column i of the query fills column i of the detail table.
bool clsCn::ReportRows(StepKit &kit, const QString &sql, const QString &title, const QList<ReportColumn> &columns,
                       const QString &finding) {
    auto rs = kit.query(sql);
    // No rows, or no recordset, means there is nothing to report, and the result is true.
    if (!rs || rs->RecordCount() == 0) return true;
    QStringList captions;
    for (const ReportColumn &column : columns) captions << column.caption;
    DetailTable detail(title, captions);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant value = rs->Fields(i).Value;
            switch (columns[i].kind) {
            case ReportColumn::Date:
                // A null date gives an empty cell; any other date reads like 2005-03-31.
                cells << (value.isNull() ? QString() : value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
                break;
            // Amounts show two decimals: 1234.5 reads as 1234.50, and a null reads as 0.00.
            case ReportColumn::Amount: cells << QString::number(value.toDouble(), 'f', 2); break;
            case ReportColumn::Text: cells << value.toString(); break;
            }
        }
        detail.add(cells);
    }
    // The finding's %1 becomes the row count of the detail table.
    Warn(finding.arg(detail.count()), detail.packed());
    return false;
}

void clsCn::Warn(const QString &finding, const DetailLog &detail) {
    WriteUpgradeLog(kProject, finding, QString(), 1, detail);
    // UpgradeData reads this to return 1 instead of 0.
    m_warned = true;
}
