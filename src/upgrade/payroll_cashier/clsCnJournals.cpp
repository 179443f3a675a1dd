// Second cashier phase: the cash journal, the bank journal and the bank
// statement, their reconciliation numbers and base-currency amounts.
#include "foundation/SqlText.h"
#include "platform/ado/Connection.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/TwinCodes.h"
#include "upgrade/payroll_cashier/CashierSql.h"
#include "upgrade/payroll_cashier/clsCn.h"

namespace {

QString addColumnWhenMissing(const QString &table, const QString &column, const QString &type) {
    return SqlText(
               SqlBatch(
                   R"sql(IF NOT EXISTS(SELECT 1 FROM sysobjects T1 INNER JOIN syscolumns T2 ON T1.ID = T2.ID WHERE T1.Name = '{table}' AND T2.Name = '{column}')
ALTER TABLE {table} ADD {column} {type}
)sql"))
        .raw("table", table)
        .raw("column", column)
        .raw("type", type)
        .str();
}

// The cashier account (t4) of a staged row's ledger account and currency;
// rows without one are not converted.
const QString kCashierAccountJoins = SqlBatch(R"sql(INNER JOIN AIS_GLCy t2 ON t1.FCyID = t2.FCyID
INNER JOIN T_Currency t3 ON t2.FZ8InterID = t3.FCurrencyID
INNER JOIN AIS_GLAcct t5 ON t1.FAcctID = t5.FAcctID
INNER JOIN Cn_Account t4 ON t5.FZ8InterID = t4.FKmID AND t4.FBb = t3.FName
)sql");

// Several employees may share a name: the first of them is the handler.
const QString kHandlerJoin = SqlBatch(
    R"sql(LEFT JOIN (SELECT FName, MIN(FItemID) AS FItemID FROM t_Emp GROUP BY FName) t6 ON t1.FHandler = t6.FName
)sql");

// The staged lines' handler where employees' names have twins (names the
// server calls equal though spelled apart): the employee spelled exactly as
// the line's handler text.
const QString kTwinHandlerColumn = QStringLiteral("FZ8HandlerID");

// The handler of a line: its twin-spelled employee when one was found.
QString handlerOf(bool twins) {
    return twins ? QStringLiteral("ISNULL(t1.") + kTwinHandlerColumn + QStringLiteral(", t6.FItemID)")
                 : QStringLiteral("t6.FItemID");
}

// Rows from the first day of the cashier start period on, and rows whose
// period (key, PeriodKeyHolding) is the start period or later: a row dated
// before the table's first day is of its staged period, as its voucher.
QString fromStart(const QString &rows, const QString &key) {
    return SqlText("({rows}.FDate > @StartDate - 0.00001 OR {key} >= CAST(@StartYear AS int) * 100 + "
                   "CAST(@StartPeriod AS int))")
        .raw("rows", rows)
        .raw("key", key)
        .str();
}
QString fromStart(const QString &rows) { return fromStart(rows, rows + QStringLiteral(".FPeriodKey")); }
// The same over a staged table's own rows, which carry no key.
QString stagedFromStart(const QString &rows) {
    return fromStart(rows, PeriodKeyHolding(rows + QStringLiteral(".FDate"), rows + QStringLiteral(".FPeriod")));
}

QString insertCash(bool twinHandlers) {
    return SqlText(
               SqlBatch(
                   R"sql({startKeys}{startDate}INSERT INTO CN_XJRJZ (FOrderID, FKmID, FYear, FPeriod, FDate, FGroup, FNum, FExp, FAccountID2, FAcctidside, FDebit, FCredit, FDebitB, FCreditB, FRate, FLyr, FSource, FRemark, FGenVch, FVchYear, FVchPeriod, FSourceID, FVoucherID, FHandlerID)
SELECT t1.FOrderID, t4.FID, {FYear}, {FPeriod}, t1.FDate, t1.FGroup, ISNULL(t1.FNum, ''), t1.FExp, NULL, t1.FAcctIDSide, t1.FDebit, t1.FCredit, t1.FDebit, t1.FCredit, t1.FExchRate, ISNULL(t1.FPreparer, ISNULL(t1.FHandler, '')), 1, '', NULL, {FYear}, {FPeriod}, NULL, NULL, {handler}
FROM {rows} t1
{cashierAccountJoins}{handlerJoin}ORDER BY t1.FID
)sql"))
        .raw("startKeys", kStartKeys)
        .raw("startDate", kStartDate)
        .raw("FYear", YearOfPeriodKey(QStringLiteral("t1")))
        .raw("FPeriod", PeriodOfPeriodKey(QStringLiteral("t1")))
        .raw("rows", RowsWithPeriodKey(QStringLiteral("AIS_TRCashJnl"), fromStart(QStringLiteral("x"))))
        .raw("cashierAccountJoins", kCashierAccountJoins)
        .raw("handlerJoin", kHandlerJoin)
        .raw("handler", handlerOf(twinHandlers))
        .str();
}

// The converted rows of a bank journal or statement table, as derived rows
// with their period key (RowsWithPeriodKey): those from the cashier start
// on, and of those dated before it the items still outstanding on the
// start date, which open as items of year 0, period 0: those unreconciled and
// those reconciled with a partner (of the other table) dated on or after
// the start, which keep that reconciliation. Rows reconciled with each
// other before the start are history and stay out, or every period would
// carry them as outstanding.
QString fromStartOrOutstanding(const QString &table, const QString &partners) {
    return RowsWithPeriodKey(
        table, SqlText("{fromStart} OR (x.FChecked = 0 AND x.FAutoChecked = 0) OR x.FZ8InterID IN (SELECT "
                       "y.FZ8InterID FROM {partners} y WHERE {partnerFromStart})")
                   .raw("fromStart", fromStart(QStringLiteral("x")))
                   .raw("partners", partners)
                   .raw("partnerFromStart", stagedFromStart(QStringLiteral("y")))
                   .str());
}

QString insertBank(bool twinHandlers) {
    return SqlText(
               SqlBatch(
                   R"sql({startKeys}{startDate}INSERT INTO CN_YHRJZ (FOrderID, FKmID, FYear, FPeriod, FDate, FGroup, FNum, FExp, FJsfs, FJsh, FAccountID2, FAcctidside, FDebit, FCredit, FDebitB, FCreditB, FRate, FLyr, FDzAlready, FDzNumber, FJz, FSource, FOldID, FOperationDate, FWBbID, FWBAmount, FRemark, FVoucherID, FGenVch, FVchYear, FVchPeriod, FSourceID, FHandlerID)
SELECT t1.FOrderID, t4.FID,
CASE WHEN {fromStart} THEN {FYear} ELSE 0 END,
CASE WHEN {fromStart} THEN {FPeriod} ELSE 0 END,
t1.FDate, t1.FGroup, ISNULL(t1.FNum, ''), ISNULL(t1.FExp, ''), t1.FSettleCode, t1.FSettleNo, NULL, t1.FAcctIDSide, t1.FDebit, t1.FCredit, t1.FDebit, t1.FCredit, t1.FExchRate, ISNULL(t1.FPreparer, ISNULL(t1.FHandler, '')), t1.FAutoChecked, ISNULL(t1.FZ8InterID, -1), 0, 1, NULL, t1.FDate, 0, 0, NULL, NULL, NULL, {FYear}, {FPeriod}, NULL, {handler}
FROM {rows} t1
{cashierAccountJoins}{handlerJoin}ORDER BY t1.FInterID
)sql"))
        .raw("startKeys", kStartKeys)
        .raw("startDate", kStartDate)
        .raw("fromStart", fromStart(QStringLiteral("t1")))
        .raw("FYear", YearOfPeriodKey(QStringLiteral("t1")))
        .raw("FPeriod", PeriodOfPeriodKey(QStringLiteral("t1")))
        .raw("rows", fromStartOrOutstanding(QStringLiteral("AIS_TRBankJnl"), QStringLiteral("AIS_TRBankChkNote")))
        .raw("cashierAccountJoins", kCashierAccountJoins)
        .raw("handlerJoin", kHandlerJoin)
        .raw("handler", handlerOf(twinHandlers))
        .str();
}

QString insertStatement() {
    return SqlText(
               SqlBatch(
                   R"sql({startKeys}{startDate}INSERT INTO CN_YHDZD (FKmID, FYear, FPeriod, FDate, FJsfs, FJsh, FExp, FDebit, FCredit, FLyr, FDzAlready, FDzNumber, FJz, FSource, FOldID, FRemark)
SELECT t4.FID,
CASE WHEN {fromStart} THEN {FYear} ELSE 0 END,
CASE WHEN {fromStart} THEN {FPeriod} ELSE 0 END,
t1.FDate, t1.FSettleCode, t1.FSettleNo, t1.FExp,
CASE WHEN t1.FDC = 'D' THEN t1.FAmount ELSE 0 END, CASE WHEN t1.FDC = 'C' THEN t1.FAmount ELSE 0 END,
ISNULL(t1.FPreparer, ''), t1.FAutoChecked, ISNULL(t1.FZ8InterID, -1), 0, 1, NULL, t1.FHandler
FROM {rows} t1
{cashierAccountJoins}ORDER BY t1.FDate
)sql"))
        .raw("startKeys", kStartKeys)
        .raw("startDate", kStartDate)
        .raw("fromStart", fromStart(QStringLiteral("t1")))
        .raw("FYear", YearOfPeriodKey(QStringLiteral("t1")))
        .raw("FPeriod", PeriodOfPeriodKey(QStringLiteral("t1")))
        .raw("rows", fromStartOrOutstanding(QStringLiteral("AIS_TRBankChkNote"), QStringLiteral("AIS_TRBankJnl")))
        .raw("cashierAccountJoins", kCashierAccountJoins)
        .str();
}

// Staged rows that found no cashier account (their account or currency was
// not converted, or the account is no cash or bank account): told, since
// they are left out.
QString withoutCashierAccount(const QString &table, const QString &filter) {
    return SqlText(SqlBatch(R"sql({startKeys}{startDate}SELECT t1.FAcctID, t1.FDate, t1.FExp, t1.FCyID FROM {table} t1
WHERE NOT EXISTS (SELECT 1 FROM AIS_GLCy t2, T_Currency t3, AIS_GLAcct t5, Cn_Account t4 WHERE t2.FZ8InterID = t3.FCurrencyID AND t5.FZ8InterID = t4.FKmID AND t4.FBb = t3.FName AND t2.FCyID = t1.FCyID AND t5.FAcctID = t1.FAcctID)
{filter}ORDER BY t1.FDate
)sql"))
        .raw("startKeys", kStartKeys)
        .raw("startDate", kStartDate)
        .raw("table", table)
        .raw("filter", filter)
        .str();
}

const QString kPairs = SqlBatch(
    R"sql(ON j.FNum = s.FVNum AND j.FGroup = s.FVGroup AND j.FPeriod = s.FVPeriod AND j.FEntryID = s.FVEntryID
WHERE j.FChecked = 1 AND s.FChecked = 1
)sql");

// Each reconciled pair of a journal row (j) and a statement row (s) is
// numbered with the journal row's own identifier, on both sides.
const QString kNumberJournalPairs =
    SqlText(SqlBatch(R"sql(UPDATE j SET j.FZ8InterID = j.FInterID FROM AIS_TRBankJnl j INNER JOIN AIS_TRBankChkNote s
{pairs})sql"))
        .raw("pairs", kPairs)
        .str();
const QString kNumberStatementPairs =
    SqlText(SqlBatch(R"sql(UPDATE s SET s.FZ8InterID = j.FInterID FROM AIS_TRBankChkNote s INNER JOIN AIS_TRBankJnl j
{pairs})sql"))
        .raw("pairs", kPairs)
        .str();

// The employees' names that have twins, each group with its spellings.
QList<QStringList> twinEmployeeNames(StepKit &kit) {
    return TwinCodes(kit.data(), kit.connectString(), QStringLiteral("t_Emp"), QStringLiteral("FName"),
                     QStringLiteral("1 = 1"));
}

// Writes into kTwinHandlerColumn of the journal's staged lines (numbered by
// rowColumn) whose handler is spelled as one of twins the first employee of
// that exact spelling; the statement that failed when the server refuses.
QString mapTwinHandlers(StepKit &kit, const QList<QStringList> &twins, const QString &journal,
                        const QString &rowColumn) {
    QString error;
    const QString add = addColumnWhenMissing(journal, kTwinHandlerColumn, QStringLiteral("int"));
    if (!kit.execute(add, error)) return add + QStringLiteral("\r\n") + error;
    for (const QStringList &spellings : twins)
        for (const QString &spelling : spellings) {
            int employee = 0;
            for (const QString &id :
                 ValuesSpelled(kit.data(), kit.connectString(), QStringLiteral("t_Emp"), QStringLiteral("FItemID"),
                               QStringLiteral("FName"), QStringLiteral("1 = 1"), spelling))
                if (employee == 0 || id.toInt() < employee) employee = id.toInt();
            const QStringList rows = ValuesSpelled(kit.data(), kit.connectString(), journal, rowColumn,
                                                   QStringLiteral("FHandler"), QStringLiteral("1 = 1"), spelling);
            if (employee == 0 || rows.isEmpty()) continue;
            const QString update = SqlText("UPDATE {journal} SET {column} = {employee} WHERE {row} IN ({rows})")
                                       .raw("journal", journal)
                                       .raw("column", kTwinHandlerColumn)
                                       .arg("employee", employee)
                                       .raw("row", rowColumn)
                                       .raw("rows", rows.join(QLatin1Char(',')))
                                       .str();
            if (!kit.execute(update, error)) return update + QStringLiteral("\r\n") + error;
        }
    return QString();
}

}  // namespace

void clsCn::ReportUnconverted(StepKit &kit, const QString &table, const QString &what, const QString &filter) {
    ReportRows(kit, withoutCashierAccount(table, filter), what + QStringLiteral("未升级"),
               JournalColumns(QStringLiteral("科目")), NoCashierAccountFinding(what));
}

void clsCn::ReportStartOutsidePeriods(StepKit &kit) {
    auto rs = kit.query(kStartKeys + SqlText(SqlBatch(R"sql(SELECT @StartYear, @StartPeriod WHERE {noSuchPeriod}
)sql"))
                                         .raw("noSuchPeriod", NoSuchPeriod(QStringLiteral("CAST(@StartYear AS int)"),
                                                                           QStringLiteral("CAST(@StartPeriod AS int)")))
                                         .str());
    if (!rs || rs->RecordCount() == 0) return;
    Warn(QStringLiteral("出纳启用期间（%1年第%2期）不在会计期间表（t_PeriodDate）中，日记账和对账单按%1年%2月1日区分"
                        "启用前后的记录。")
             .arg(rs->Fields(0).Value.toString(), rs->Fields(1).Value.toString()));
}

void clsCn::ReportLinesOutsidePeriods(StepKit &kit) {
    ReportRows(kit,
               SqlText(SqlBatch(R"sql(SELECT r.FKind, r.FDate, r.FExp, r.FYear, r.FPeriod FROM (
SELECT N'现金日记账' AS FKind, FDate, FExp, FYear, FPeriod FROM CN_XJRJZ
UNION ALL SELECT N'银行存款日记账', FDate, FExp, FYear, FPeriod FROM CN_YHRJZ WHERE FJz = 0
UNION ALL SELECT N'银行对账单', FDate, FExp, FYear, FPeriod FROM CN_YHDZD WHERE FJz = 0) r
WHERE r.FYear <> 0 AND {heldByNoPeriod}
ORDER BY r.FDate
)sql"))
                   .raw("heldByNoPeriod", HeldByNoPeriod(QStringLiteral("r.FDate")))
                   .str(),
               QStringLiteral("日期不在会计期间表中的出纳记录"),
               {{QStringLiteral("类别")},
                {QStringLiteral("日期"), ReportColumn::Date},
                {QStringLiteral("摘要")},
                {QStringLiteral("会计年度")},
                {QStringLiteral("会计期间")}},
               QStringLiteral("有%1行日记账或对账单的日期不在会计期间表中，已按源账套的会计期间升级。"));
}

int clsCn::UpgradeCnJournals(StepKit &kit) {
    ado::Connection own;
    own.CursorLocation = ado::adUseClient;
    own.Open(kit.connectString());
    // A journal's base amounts, for the currencies that multiply by their
    // rate, then for those that divide; each message starts with its code.
    const auto baseAmounts = [&](const QString &table, const QString &multiplyCode, const QString &divideCode) {
        return Run(kit, BaseAmounts(table, QLatin1Char('*')),
                   multiplyCode + QStringLiteral("升级【出纳管理更新本位币的借贷款(乘)】的时候出错：")) &&
               Run(kit, BaseAmounts(table, QLatin1Char('/')),
                   divideCode + QStringLiteral("升级【出纳管理更新本位币的借贷款(除)】的时候出错："));
    };

    if (!Run(kit,
             addColumnWhenMissing(QStringLiteral("AIS_TRCashJnl"), QStringLiteral("FZ8InterID"), QStringLiteral("int")),
             QStringLiteral("错误代码18: 升级【出纳管理添加Z8内码】的时候出错：")))
        return 2;
    ReportStartOutsidePeriods(kit);
    const QList<QStringList> twinHandlers = twinEmployeeNames(kit);
    const auto mapHandlers = [&](const QString &journal, const QString &rowColumn) {
        if (twinHandlers.isEmpty()) return true;
        const QString failure = mapTwinHandlers(kit, twinHandlers, journal, rowColumn);
        if (!failure.isEmpty()) kit.failWith(QStringLiteral("升级【出纳管理经手人】的时候出错：") + failure);
        return failure.isEmpty();
    };
    if (!mapHandlers(QStringLiteral("AIS_TRCashJnl"), QStringLiteral("FID"))) return 2;
    own.Execute(QStringLiteral("DELETE FROM CN_XJRJZ"));
    if (!Run(kit, insertCash(!twinHandlers.isEmpty()),
             QStringLiteral("错误代码19: 升级【出纳管理- - - 】的时候出错：")))
        return 2;
    if (!Run(kit,
             QStringLiteral("UPDATE t1 SET t1.FZ8InterID = t2.FID FROM AIS_TRCashJnl t1 INNER JOIN CN_XJRJZ t2 ON "
                            "t1.FID = t2.FID"),
             QStringLiteral("错误代码20: 升级【出纳管理- - - 】的时候出错：")))
        return 2;
    if (!baseAmounts(QStringLiteral("CN_XJRJZ"), QStringLiteral("错误代码22: "), QStringLiteral("错误代码23： ")))
        return 2;

    if (!Run(kit,
             addColumnWhenMissing(QStringLiteral("AIS_TRBankJnl"), QStringLiteral("FZ8InterID"), QStringLiteral("int")),
             QStringLiteral("错误代码24： 升级【出纳管理添加Z8内码】的时候出错：")))
        return 2;
    if (!Run(kit,
             addColumnWhenMissing(QStringLiteral("AIS_TRBankJnl"), QStringLiteral("FInterID"),
                                  QStringLiteral("INT IDENTITY (1, 1)")),
             QStringLiteral("错误代码25： 升级【出纳管理增加唯一标识】的时候出错：")))
        return 2;
    if (!Run(kit, kNumberJournalPairs, QStringLiteral("错误代码26： 升级【出纳管理生成对账序号】的时候出错：")))
        return 2;
    if (!Run(kit, kNumberStatementPairs, QStringLiteral("错误代码27： 升级【出纳管理- - - 】的时候出错："))) return 2;
    if (!mapHandlers(QStringLiteral("AIS_TRBankJnl"), QStringLiteral("FInterID"))) return 2;
    own.Execute(QStringLiteral("DELETE FROM CN_YHRJZ"));
    if (!Run(kit, insertBank(!twinHandlers.isEmpty()),
             QStringLiteral("错误代码29： 升级【出纳管理- - - 】的时候出错：")))
        return 2;
    own.Execute(QStringLiteral("UPDATE CN_YHRJZ SET FOldID = FID WHERE FJz = 0"));
    if (!baseAmounts(QStringLiteral("CN_YHRJZ"), QStringLiteral("错误代码32： "), QStringLiteral("错误代码33： ")))
        return 2;
    ReportUnconverted(kit, QStringLiteral("AIS_TRCashJnl"), QStringLiteral("现金日记账"),
                      SqlText("AND {fromStart}\r\n").raw("fromStart", stagedFromStart(QStringLiteral("t1"))).str());
    ReportUnconverted(kit, QStringLiteral("AIS_TRBankJnl"), QStringLiteral("银行存款日记账"), QString());
    ReportUnconvertible(kit, UnconvertibleRows(QStringLiteral("CN_XJRJZ")), QStringLiteral("现金日记账"));
    ReportUnconvertible(kit, UnconvertibleRows(QStringLiteral("CN_YHRJZ")), QStringLiteral("银行存款日记账"));

    own.Execute(QStringLiteral("DELETE FROM CN_YHDZD"));
    if (!Run(kit, insertStatement(), QStringLiteral("错误代码34： 升级【出纳管理- - - 】的时候出错："))) return 2;
    own.Execute(QStringLiteral("UPDATE CN_YHDZD SET FOldID = FID WHERE FJz = 0"));
    ReportUnconverted(kit, QStringLiteral("AIS_TRBankChkNote"), QStringLiteral("银行对账单"), QString());
    ReportLinesOutsidePeriods(kit);

    const QString startYear =
        QStringLiteral("(SELECT FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = 'cn_Start_year')");
    if (!Run(
            kit,
            SqlText(
                SqlBatch(
                    R"sql(UPDATE a SET a.FYe = b.FYe, a.FYeB = b.FYeB, a.FJfje = b.FDebit, a.FJfjeB = b.FDebitB, a.FDfje = b.FCredit, a.FDfjeB = b.FCreditB
FROM cn_Account a INNER JOIN Cn_Lcye b ON b.FKmID = a.FID WHERE b.FYear = {startYear})sql"))
                .raw("startYear", startYear),
            QStringLiteral("错误代码35： 升级【出纳管理银行日记账期初余额】的时候出错：")))
        return 2;
    if (!Run(kit,
             SqlText("UPDATE a SET a.FYhdzdYe = b.FYe FROM cn_Account a INNER JOIN Cn_Lcye b ON b.FKmID = a.FID "
                     "WHERE b.FType = 3 AND b.FYear = {startYear}")
                 .raw("startYear", startYear),
             QStringLiteral("错误代码37： 升级【出纳管理银行对账单期初余额】的时候出错：")))
        return 2;
    if (!Run(kit,
             SqlBatch(
                 R"sql(UPDATE CN_YHRJZ SET FVchYear = 0, FVchPeriod = 0, FGroup = NULL, FNum = 0
WHERE NOT EXISTS (SELECT 1 FROM t_Voucher v INNER JOIN t_VoucherGroup g ON v.FGroupID = g.FGroupID
WHERE v.FYear = CN_YHRJZ.FVchYear AND v.FPeriod = CN_YHRJZ.FVchPeriod AND v.FNumber = CN_YHRJZ.FNum AND g.FName = CN_YHRJZ.FGroup))sql"),
             QStringLiteral("错误代码39： 升级【出纳管理特殊处理提前填了不存在凭证的银行日记账】的时候出错：")))
        return 2;
    own.Close();
    return 0;
}
