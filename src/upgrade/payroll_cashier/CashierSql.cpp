/*
 * Builds the text of T-SQL batches and expressions that the cashier phases join into larger
 * statements, filling placeholders through SqlText. The constants declare variables that later
 * batches read, so kStartKeys must come before kStartDate, which reads @StartYear and
 * @StartPeriod. The functions return expressions or statements over tables and aliases the caller
 * names.
 */
#include "upgrade/payroll_cashier/CashierSql.h"

#include <QStringList>

#include "foundation/SqlText.h"

// When a key row is missing, SELECT assigns nothing, so that variable stays NULL.
const QString kStartKeys = SqlBatch(
    R"sql(DECLARE @StartYear varchar(10)
DECLARE @StartPeriod varchar(10)
SELECT @StartYear = FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = 'cn_Start_year'
SELECT @StartPeriod = FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = 'cn_Start_period'
)sql");

// The first day of the month numbered like the period where the table lacks it.
const QString kStartDate = SqlText(SqlBatch(R"sql(DECLARE @StartDate datetime
SET @StartDate = {firstDay}
IF @StartDate IS NULL SET @StartDate = convert(datetime, @StartYear + '-' + @StartPeriod + '-01')
)sql"))
                               .raw("firstDay", PeriodFirstDay(QStringLiteral("CAST(@StartYear AS int)"),
                                                               QStringLiteral("CAST(@StartPeriod AS int)")))
                               .str();

// 2147483647 is the largest int that TOP takes, so neither TOP drops any row.
QString RowsWithPeriodKey(const QString &table, const QString &where) {
    // TOP keeps the server from merging the derived rows into the outer
    // query, which would repeat the lookup wherever the key is read.
    return SqlText("(SELECT TOP 2147483647 x.* FROM (SELECT TOP 2147483647 x.*, {key} AS FPeriodKey FROM {table} x) x "
                   "WHERE {where})")
        .raw("key", PeriodKeyHolding(QStringLiteral("x.FDate"), QStringLiteral("x.FPeriod")))
        .raw("table", table)
        .raw("where", where)
        .str();
}

// The period key is year times 100 plus period, so integer division of 202403 gives year 2024.
QString YearOfPeriodKey(const QString &rows) { return SqlText("{rows}.FPeriodKey / 100").raw("rows", rows).str(); }

QString PeriodOfPeriodKey(const QString &rows) {
    // The remainder is found by subtraction: 202403 - 2024 * 100 = 3.
    return SqlText("({rows}.FPeriodKey - {rows}.FPeriodKey / 100 * 100)").raw("rows", rows).str();
}

// If AIS_GLPref has no row, @Year stays NULL.
const QString kSourceYear = SqlBatch(R"sql(DECLARE @Year int
SELECT @Year = FCurrYear FROM AIS_GLPref
)sql");

QString ToBase(const QString &amount, const QString &currency, const QString &rate) {
    // With '*' and rate 7.1234, an amount of 100 gives ROUND(712.34, 2) = 712.34. With '/' and
    // rate 8 it gives 12.50. A NULL rate under '*' falls to ELSE and keeps the amount.
    return SqlText("CASE WHEN {currency}.FOperator = '*' AND {rate} IS NOT NULL THEN ROUND({amount} * {rate}, 2) "
                   "WHEN {currency}.FOperator = '/' AND ISNULL({rate}, 0) <> 0 THEN ROUND({amount} / {rate}, 2) "
                   "ELSE {amount} END")
        .raw("currency", currency)
        .raw("rate", rate)
        .raw("amount", amount)
        .str();
}

QString JournalBaseOpening(const QString &balance, const QString &currency) {
    // ISNULL keeps any stored FBegBalBase, zero included. Only a NULL falls back to FBegBal
    // converted at the currency's FExchangeRate.
    return SqlText("ISNULL({balance}.FBegBalBase, {converted})")
        .raw("balance", balance)
        .raw("converted",
             ToBase(balance + QStringLiteral(".FBegBal"), currency, currency + QStringLiteral(".FExchangeRate")))
        .str();
}

// op fills both the arithmetic operator and the quoted FOperator filter, so each operator needs
// its own call. Rows in currencies with any other operator are left as they are.
QString BaseAmounts(const QString &table, QChar op) {
    // A rate that divides must not be zero; one that multiplies must be there.
    return SqlText("UPDATE t1 SET t1.FCreditB = ROUND(t1.FCredit {op} t1.FRate, 2), t1.FDebitB = ROUND(t1.FDebitB {op} "
                   "t1.FRate, 2) FROM {table} t1 INNER JOIN cn_Account t2 ON t1.FKmID = t2.FID INNER JOIN T_Currency "
                   "t3 ON t2.FBbID = t3.FCurrencyID WHERE t3.FOperator = '{op}' AND {rateGuard}")
        .raw("op", QString(op))
        .raw("table", table)
        .raw("rateGuard", op == QLatin1Char('/') ? QStringLiteral("ISNULL(t1.FRate, 0) <> 0")
                                                 : QStringLiteral("t1.FRate IS NOT NULL"))
        .str();
}

QString UnconvertibleRows(const QString &table) {
    // Its WHERE is the opposite of BaseAmounts' rate guard for both operators, so it lists exactly
    // the rows those updates skip.
    return SqlText("SELECT t1.FID, t1.FDate, t1.FExp, t3.FName FROM {table} t1 INNER JOIN cn_Account t2 ON t1.FKmID "
                   "= t2.FID INNER JOIN T_Currency t3 ON t2.FBbID = t3.FCurrencyID WHERE (t3.FOperator = '/' AND "
                   "ISNULL(t1.FRate, 0) = 0) OR (t3.FOperator = '*' AND t1.FRate IS NULL) ORDER BY t1.FID")
        .raw("table", table)
        .str();
}

QString CnProfileKey(const QString &key, const QString &whenPresent, const QString &whenMissing) {
    // FKey goes inside the quotes as given. Both branches read AIS_GLPref as t2, so the insert
    // adds one row per AIS_GLPref row, and none when that table is empty.
    return SqlText(SqlBatch(R"sql(IF EXISTS (SELECT 1 FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = '{FKey}')
UPDATE t1 SET t1.FValue = {presentValue} FROM t_SystemProfile t1, AIS_GLPref t2 WHERE t1.FCategory = 'cn' AND t1.FKey = '{FKey}'
ELSE
INSERT INTO t_SystemProfile (FCategory, FKey, FValue, FReadOnly, FLevel) SELECT 'cn', '{FKey}', {missingValue}, 0, 2 FROM AIS_GLPref t2
)sql"))
        .raw("FKey", key)
        .raw("presentValue", whenPresent)
        .raw("missingValue", whenMissing)
        .str();
}

QString CnKeyQuery(const QString &key) {
    return SqlText("SELECT FValue FROM t_SystemProfile WHERE FCategory = 'cn' AND FKey = {key}").text("key", key).str();
}

// The parentheses let the query stand as a scalar subquery inside an expression, where a missing
// key yields NULL.
QString CnKeyValue(const QString &key) { return QLatin1Char('(') + CnKeyQuery(key) + QLatin1Char(')'); }

QString CarryCopy(const QString &table, const QString &year, const QString &period, const QString &where,
                  const QString &oldId) {
    // The table name is compared case-insensitively. Only CN_YHRJZ gets the journal column set
    // with base amounts and rate; any other table gets the shorter set.
    const bool journal = table.compare(QStringLiteral("CN_YHRJZ"), Qt::CaseInsensitive) == 0;
    const QString columns =
        journal ? QStringLiteral("FKmID, FDate, FOperationDate, FGroup, FNum, FExp, FJsfs, FJsh, FAccountID2, "
                                 "FAcctidside, FDebit, FCredit, FDebitB, FCreditB, FRate, FLyr, FSource, FRemark")
                : QStringLiteral("FKmID, FDate, FExp, FJsfs, FJsh, FDebit, FCredit, FLyr, FSource, FRemark");
    QStringList copiedColumns;
    // Prefixes each column with the alias, so "FKmID, FDate" becomes "t.FKmID, t.FDate". The split
    // depends on the ", " separators in the literals above.
    for (const QString &column : columns.split(QStringLiteral(", "))) copiedColumns << QStringLiteral("t.") + column;
    const QString copied = copiedColumns.join(QStringLiteral(", "));
    // The fixed values mark every copy as carried forward and unreconciled. ORDER BY t.FID makes
    // the inserts follow the source rows' order.
    return SqlText(SqlBatch(R"sql(INSERT INTO {table} (FYear, FPeriod, FDzAlready, FDzNumber, FJz, FOldID, {columns})
SELECT {FYear}, {FPeriod}, 0, -1, 1, {FOldID}, {copied} FROM {table} t
WHERE {where}
ORDER BY t.FID
)sql"))
        .raw("table", table)
        .raw("columns", columns)
        .raw("FYear", year)
        .raw("FPeriod", period)
        .raw("FOldID", oldId)
        .raw("copied", copied)
        .raw("where", where)
        .str();
}
