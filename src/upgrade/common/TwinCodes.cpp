/*
 * Finds codes in a table that the server's comparison treats as equal although they are spelled
 * differently, and turns each such group into a refusal entry. TwinCodes first groups by the code
 * expression to get each value several rows share. It then reads back the rows equal to that value
 * and keeps their distinct exact spellings. RefuseTwinCodes logs one status-2 entry per group.
 * NumberStagedRows adds an identity column to a staged table that lacks one. ValuesSpelled reads a
 * column from the rows spelled exactly as asked.
 */
#include "upgrade/common/TwinCodes.h"

#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "foundation/clsDataInfo.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "upgrade/common/LookupFailure.h"

namespace {

// Null reads as empty text.
QString text(const QVariant &value) { return PnwConvert::ToText(value, QString()); }

// The codes of the rows that meet where and equal spelling to the server.
ado::Recordset rowsOf(clsDataInfo &dataInfo, const QString &connectString, const QString &table, const QString &columns,
                      const QString &codeExpression, const QString &where, const QString &spelling) {
    // The code is matched with the server's = so every spelling it holds equal comes back. where
    // is wrapped in parentheses so an OR inside it stays within the filter.
    const QString sql =
        SqlText("SELECT {columns}, {code} AS FTwinCode FROM {table} WHERE ({where}) AND {code} = {spelling}")
            .raw("columns", columns)
            .raw("code", codeExpression)
            .raw("table", table)
            .raw("where", where)
            .arg("spelling", SqlEmptyIfNull(spelling))
            .str();
    return ReadLookup(dataInfo, connectString, sql, QStringLiteral("TwinCodes"),
                      QStringLiteral("读取") + table + QStringLiteral("中代码为“") + spelling +
                          QStringLiteral("”的行"));
}

}  // namespace

QList<QStringList> TwinCodes(clsDataInfo &dataInfo, const QString &connectString, const QString &table,
                             const QString &codeExpression, const QString &where) {
    // GROUP BY compares with the server's rules, so each group is one set of codes the server
    // cannot tell apart; FTwinCode is one spelling from the group.
    const QString grouped = SqlText("SELECT {code} AS FTwinCode FROM {table} WHERE {where} GROUP BY {code} "
                                    "HAVING COUNT(*) > 1")
                                .raw("code", codeExpression)
                                .raw("table", table)
                                .raw("where", where)
                                .str();
    ado::Recordset shared =
        ReadLookup(dataInfo, connectString, grouped, QStringLiteral("TwinCodes"),
                   QStringLiteral("查找") + table + QStringLiteral("中只差大小写、全角半角或尾随空格的代码"));
    QStringList codes;
    for (; !shared.Eof(); shared.MoveNext()) codes << text(shared.value(QStringLiteral("FTwinCode")));
    QList<QStringList> twins;
    for (const QString &code : std::as_const(codes)) {
        ado::Recordset rows =
            rowsOf(dataInfo, connectString, table, QStringLiteral("1 AS FOne"), codeExpression, where, code);
        QStringList spellings;
        for (; !rows.Eof(); rows.MoveNext()) {
            const QString spelling = text(rows.value(QStringLiteral("FTwinCode")));
            // An exact QString comparison, which does tell case and width apart: "ab" and "AB"
            // both stay, while two "ab" rows give one.
            if (!spellings.contains(spelling)) spellings << spelling;
        }
        // A group whose rows all share one exact spelling holds plain duplicates, not twins, and
        // is left out.
        if (spellings.size() > 1) twins << spellings;
    }
    return twins;
}

QString StagedRowColumn() { return QStringLiteral("FInterID"); }

void NumberStagedRows(clsDataInfo &dataInfo, const QString &connectString, const QString &table) {
    // The IF NOT EXISTS test on the system tables makes a repeated call for the same table do
    // nothing; the identity numbers the existing rows from 1.
    const QString sql =
        SqlText(
            SqlBatch(
                R"sql(IF NOT EXISTS(SELECT 1 FROM SYSOBJECTS t1 INNER JOIN SYSCOLUMNS t2 ON t1.id = t2.id WHERE (t1.name = {name}) AND (t2.name = {columnName}))
ALTER TABLE {table} ADD {column} INT IDENTITY (1, 1))sql"))
            .text("name", table)
            .text("columnName", StagedRowColumn())
            .raw("table", SqlName(table))
            .raw("column", StagedRowColumn())
            .str();
    QString error;
    // A failure raises with the table, column and server text instead of returning.
    if (!dataInfo.ExecuteSQL(connectString, sql, error))
        throw PnwError(-1, QStringLiteral("TwinCodes"),
                       QStringLiteral("为") + table + QStringLiteral("增加列") + StagedRowColumn() +
                           QStringLiteral("时发生错误：") + error);
}

QString TwinCodesRefusal(const QString &what, const QStringList &codes, const QString &why, const QString &where) {
    // “a”与“b”, “a”、“b”与“c”.
    QStringList quoted;
    for (const QString &code : codes) quoted << QStringLiteral("“") + code + QStringLiteral("”");
    // codes must not be empty; the groups TwinCodes returns always hold two or more.
    const QString last = quoted.takeLast();
    return what + quoted.join(QStringLiteral("、")) + QStringLiteral("与") + last +
           QStringLiteral("只差大小写、全角半角或尾随空格，") + why +
           QStringLiteral("时视为同一代码，无法分别升级。请在源账套的") + where +
           QStringLiteral("中修改其中一个代码，使两者不再只差这些，然后重新升级。");
}

bool RefuseTwinCodes(clsDataInfo &dataInfo, const QString &connectString, const QString &project, const QString &table,
                     const QString &column, const QString &what, const QString &why, const QString &where) {
    // 1 = 1 takes every row of the table.
    const QList<QStringList> twins = TwinCodes(dataInfo, connectString, table, column, QStringLiteral("1 = 1"));
    for (const QStringList &codes : twins)
        WriteUpgradeLog(project, TwinCodesRefusal(what, codes, why, where), QString(), 2);
    // true means nothing was refused; with twins, every group has already been logged.
    return twins.isEmpty();
}

QStringList ValuesSpelled(clsDataInfo &dataInfo, const QString &connectString, const QString &table,
                          const QString &column, const QString &codeExpression, const QString &where,
                          const QString &spelling) {
    ado::Recordset rows = rowsOf(dataInfo, connectString, table, column + QStringLiteral(" AS FTwinValue"),
                                 codeExpression, where, spelling);
    QStringList values;
    // rowsOf matches with the server's equality, so this exact comparison drops the rows whose
    // spelling only the server holds equal.
    for (; !rows.Eof(); rows.MoveNext())
        if (text(rows.value(QStringLiteral("FTwinCode"))) == spelling)
            values << text(rows.value(QStringLiteral("FTwinValue")));
    return values;
}
