// The base-data checks of the check run: periods per year, users, accounts
// (business-unit transactions, quotes in names, code lengths, the natures of
// business-unit accounts) and non-detail items used by vouchers or balances.
#include <exception>
#include <functional>

#include <QCoreApplication>

#include "foundation/DataRecords.h"
#include "foundation/SqlText.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwConvert.h"
#include "platform/PnwError.h"
#include "upgrade/base/BaseSysKit.h"
#include "upgrade/base/SubLedgerNatureAsker.h"
#include "upgrade/base/clsBaseSys.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/TwinCodes.h"
#include "upgrade/common/UpgradeGlobals.h"

namespace {

// Runs checks on the staged source data before an upgrade: periods, users, currencies, accounts,
// item and account codes the server treats as equal, and non-detail items in use. Each public
// check returns true when the upgrade may go on. guarded turns an exception inside a check into a
// logged failure of its project. Findings are written as log entries, most with a detail table.
// CheckGLAccountLength stores the account level structure in globals, and CheckSubledgerNature
// fills g_SubLedgerNatures and the TempGLAcctMapping work table. kAccountsProject is the project
// the accounts' entries go under.
const QString kAccountsProject = QStringLiteral("会计科目设置");

// An entry of the accounts' checks for a batch the server refused: what
// failed, the server's cause and the batch.
void logRefusedBatch(const QString &failure, const QString &error, const QString &sql) {
    // Written at level 2. Every level-2 entry in this file goes with a false result from its
    // check.
    WriteUpgradeLog(kAccountsProject, failure + error + kCrLf + QStringLiteral("（SQL语句执行错误）") + kCrLf + sql,
                    QString(), 2);
}

// The statement class, which DataRecords.h's SqlText() hides here.
using Statement = class SqlText;

// The options' column of a level's code length, counted from the first
// level.
QString levelLengthColumn(int level) { return QStringLiteral("FACLen") + QString::number(level); }

// Runs a check; an error raised in it is its failure entry under project.
bool guarded(const QString &project, const std::function<bool()> &check) {
    // Only std::exception is caught. The project argument decides which entry the raised error is
    // logged under.
    try {
        return check();
    } catch (const std::exception &e) {
        LogRaised(project, e);
        return false;
    }
}

// The text a query without a result set reports.
QString noResult(const QString &errorText, const QString &sql) { return errorText + kCrLf + sql + kCrLf; }

void letEventsRun() {
    // processEvents is called only when an application object exists, so the checks also run
    // without one.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Accounts of a query, listed as a warning of the accounts project (no
// accounts: passed without an entry). withCleanName adds the name with its
// quotes removed.
bool listAccounts(StepKit &kit, const QString &sql, const QString &description, bool withCleanName) {
    // Listing accounts never fails a check: it returns true whether or not accounts are found, and
    // the entry is level 1. An account named It's shows Its in the cleaned column.
    ado::Recordset rs = openOrRaise(kit, sql, noResult(QStringLiteral("获取会计科目资料时发生错误: "), sql));
    if (rs.Eof()) return true;
    DetailTable table =
        withCleanName ? DetailTable(kAccountsProject, {QStringLiteral("科目代码"), QStringLiteral("科目名称（升级前）"),
                                                       QStringLiteral("科目名称（升级后）")})
                      : DetailTable(kAccountsProject, {QStringLiteral("科目代码"), QStringLiteral("科目名称")});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = record::requiredText(rs, QStringLiteral("FAcctID"));
        const QString name = record::requiredText(rs, QStringLiteral("FAcctName"));
        if (withCleanName)
            table.add({code, name, QString(name).remove(QLatin1Char('\''))});
        else
            table.add({code, name});
    }
    WriteUpgradeLog(kAccountsProject, description, QStringLiteral("会计科目列表"), 1, table.packed());
    return true;
}

// The items of a class whose codes (dots taken out) the server calls equal
// although they are spelled apart: each group with its codes as the server
// finds them and as the source holds them, dots included.
struct TwinItems {
    // spellings are the texts as the server groups them; codes are the dotted FObjID found for
    // each spelling, in the same order.
    QStringList spellings, codes;
};

QList<TwinItems> twinItemCodes(StepKit &kit, int itemClass) {
    // The '*' rows are left out of both the grouping and the lookup of spellings.
    const QString where = Statement("FClsID = {cls} AND FObjID <> '*'").arg("cls", itemClass).str();
    const QString code = QStringLiteral("REPLACE(FObjID,'.','')");
    QList<TwinItems> twins;
    for (const QStringList &spellings :
         TwinCodes(kit.data(), kit.connectString(), QStringLiteral("AIS_GLObj"), code, where)) {
        TwinItems twin{spellings, {}};
        for (const QString &spelling : spellings)
            twin.codes << ValuesSpelled(kit.data(), kit.connectString(), QStringLiteral("AIS_GLObj"),
                                        QStringLiteral("FObjID"), code, where, spelling)
                              .value(0, spelling);
        twins << twin;
    }
    return twins;
}

// The refusal of twin item codes: what they are, the codes, and why the
// upgrade cannot keep them apart.
void refuseTwinItems(const QString &project, const QString &what, const QStringList &codes, const QString &why) {
    WriteUpgradeLog(project, TwinCodesRefusal(what, codes, why, QStringLiteral("核算项目（GLObj）")), QString(), 2);
}

// Items of the other classes keep a target item each, but the balances, the
// fixed assets' departments and expenses, and the items' children name an
// item by its code in statements that join on it: a twin there would count
// the rows of both spellings on one item, or hang a child under either.
// Such twins are refused, naming both codes.
bool checkTwinItemsInBalances(StepKit &kit) {
    const QString project = QStringLiteral("核算项目");
    // Only called when the class-1 and class-3 checks have passed, because of the short-circuit in
    // CheckItemCodeTwins.
    return guarded(project, [&] {
        struct Reference {
            QString table, classColumn, codeColumn, named;
        };
        // A child names its parent by code too: it would hang under either twin.
        const Reference references[] = {
            {QStringLiteral("AIS_GLBal"), QStringLiteral("FClsID"), QStringLiteral("FObjID"), QStringLiteral("GLBal")},
            {QStringLiteral("AIS_GLQtyBal"), QStringLiteral("FClsID"), QStringLiteral("FObjID"),
             QStringLiteral("GLQtyBal")},
            {QStringLiteral("AIS_FABalDept"), QStringLiteral("FDeptClsID"), QStringLiteral("FDeptObjID"),
             QStringLiteral("FABalDept")},
            {QStringLiteral("AIS_FAVchDept"), QStringLiteral("FDeptClsID"), QStringLiteral("FDeptObjID"),
             QStringLiteral("FAVchDept")},
            {QStringLiteral("AIS_FABalExpense"), QStringLiteral("FExpenseClsID"), QStringLiteral("FExpenseObjID"),
             QStringLiteral("FABalExpense")},
            {QStringLiteral("AIS_FAVchExpense"), QStringLiteral("FExpenseClsID"), QStringLiteral("FExpenseObjID"),
             QStringLiteral("FAVchExpense")},
            {QStringLiteral("AIS_GLObj"), QStringLiteral("FClsID"), QStringLiteral("FParentID"),
             QStringLiteral("GLObj（上级代码）")},
        };
        // Only tables present in the source are counted, and their presence is found through
        // sysobjects. A missing table is not an error.
        QList<Reference> staged;
        for (const Reference &r : references) {
            const QString sql =
                Statement("SELECT COUNT(*) AS n FROM sysobjects WHERE name = {table}").arg("table", r.table).str();
            ado::Recordset rs = openOrRaise(kit, sql, noResult(QStringLiteral("读取暂存表时发生错误: "), sql));
            if (record::integer(rs, QStringLiteral("n")) > 0) staged << r;
        }
        // Classes 1 and 3 are left to CheckItemCodeTwins, which refuses their twins whatever
        // references them.
        const QString classesSql =
            QStringLiteral("SELECT DISTINCT FClsID FROM AIS_GLObj WHERE FClsID NOT IN (1, 3) AND FObjID <> '*'");
        ado::Recordset classes =
            openOrRaise(kit, classesSql, noResult(QStringLiteral("读取核算项目时发生错误: "), classesSql));
        QList<int> itemClasses;
        for (; !classes.Eof(); classes.MoveNext()) itemClasses << record::integer(classes, QStringLiteral("FClsID"));
        bool none = true;
        for (const int itemClass : std::as_const(itemClasses)) {
            for (const TwinItems &twin : twinItemCodes(kit, itemClass)) {
                // One count meets every spelling: the server calls them equal.
                QStringList tables;
                for (const Reference &r : std::as_const(staged)) {
                    const QString sql = Statement("SELECT COUNT(*) AS n FROM {table} WHERE {cls} = {itemClass} AND "
                                                  "REPLACE({code},'.','') = {spelling}")
                                            .raw("table", r.table)
                                            .raw("cls", r.classColumn)
                                            .raw("code", r.codeColumn)
                                            .arg("itemClass", itemClass)
                                            .arg("spelling", twin.spellings.first())
                                            .str();
                    ado::Recordset rs = openOrRaise(
                        kit, sql, noResult(QStringLiteral("读取") + r.table + QStringLiteral("时发生错误: "), sql));
                    if (record::integer(rs, QStringLiteral("n")) > 0) tables << r.named;
                }
                // A twin group that no present table references is let through without an entry.
                if (tables.isEmpty()) continue;
                refuseTwinItems(
                    project, QStringLiteral("核算项目（类别") + QString::number(itemClass) + QStringLiteral("）代码"),
                    twin.codes,
                    QStringLiteral("源账套的") + tables.join(QStringLiteral("、")) +
                        QStringLiteral("按代码引用核算项目，升级"));
                none = false;
            }
        }
        // Turns false once any referenced twin has been refused, but only after every class has
        // been checked and logged.
        return none;
    });
}

// Non-detail items of one class that vouchers or balances use.
struct ItemCheck {
    // Spliced raw after FClsID in every subquery, so it must be a whole comparison.
    QString classCondition;  // "= 1", "= 2", "> 3"
    QString extraColumn;     // voucher column naming the item too, or ""
    int extraClass;          // the class that column names
    QString project;
    QString codeCaption;
    QString nameCaption;
    QString detail;
    QString description;
    QString errorText;
    bool withClassName;
};

bool checkNonDetailItems(StepKit &kit, const ItemCheck &c) {
    QString used = Statement("SELECT DISTINCT FClsID, FObjID FROM AIS_GLVch WHERE FClsID {classCondition}"
                             " UNION SELECT DISTINCT FClsID, FObjID FROM AIS_GLBal WHERE FClsID {classCondition}"
                             " UNION SELECT DISTINCT FClsID, FObjID FROM AIS_GLQtyBal WHERE FClsID {classCondition}")
                       .raw("classCondition", c.classCondition)
                       .str();
    // The extra voucher column adds items named only there, under a fixed class. For example,
    // CheckSubledger counts FCustID values as class 1.
    if (!c.extraColumn.isEmpty())
        used +=
            Statement(" UNION SELECT DISTINCT {FClsID} AS FClsID, {FObjID} AS FObjID FROM AIS_GLVch WHERE {FObjID} IS "
                      "NOT NULL AND {FObjID} <> ''")
                .arg("FClsID", c.extraClass)
                .raw("FObjID", c.extraColumn)
                .str();
    // With the class name, the classes joined in and the rows ordered by class first.
    const QString sql =
        Statement("SELECT DISTINCT T1.FClsID, T1.FObjID, T1.FObjName{className} FROM AIS_GLObj T1{classJoin}"
                  " INNER JOIN (SELECT DISTINCT FClsID, FParentID FROM AIS_GLObj WHERE FClsID {classCondition}"
                  " AND FParentID <> '*') P ON P.FClsID = T1.FClsID AND P.FParentID = T1.FObjID"
                  " INNER JOIN ({used}) U ON U.FClsID = T1.FClsID AND U.FObjID = T1.FObjID"
                  " WHERE T1.FClsID {classCondition} ORDER BY {order}")
            .raw("className", c.withClassName ? QStringLiteral(", T3.FClsName") : QString())
            .raw("classJoin",
                 c.withClassName ? QStringLiteral(" INNER JOIN AIS_GLCls T3 ON T1.FClsID = T3.FClsID") : QString())
            .raw("classCondition", c.classCondition)
            .raw("used", used)
            .raw("order", c.withClassName ? QStringLiteral("T1.FClsID, T1.FObjID") : QStringLiteral("T1.FObjID"))
            .str();
    // The rows are items that are the parent of another item of their class and also appear in
    // vouchers, balances or quantity balances. Each appears once. No rows means the check passes
    // with no entry.
    ado::Recordset rs = openOrRaise(kit, sql, noResult(c.errorText, sql));
    if (rs.Eof()) return true;
    DetailTable table = c.withClassName
                            ? DetailTable(c.project, {QStringLiteral("核算项目类别"), c.codeCaption, c.nameCaption})
                            : DetailTable(c.project, {c.codeCaption, c.nameCaption});
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString code = record::requiredText(rs, QStringLiteral("FObjID"));
        const QString name = PnwConvert::ToText(rs.value(QStringLiteral("FObjName")), QString());
        if (c.withClassName)
            table.add({record::requiredText(rs, QStringLiteral("FClsName")), code, name});
        else
            table.add({code, name});
    }
    // Found items are logged only as a level-1 warning, yet the check returns false.
    WriteUpgradeLog(c.project, c.description, c.detail, 1, table.packed());
    return false;
}

}  // namespace

bool clsBaseSys::CheckAccountPeriod(StepKit &kit) {
    const QString project = QStringLiteral("检测会计期间设置");
    return guarded(project, [&] {
        const QString sql = QStringLiteral("SELECT FPeriodsPerYear FROM AIS_GLPref");
        const QString failure = noResult(QStringLiteral("获取会计期间数时发生错误: "), sql);
        ado::Recordset rs = openOrRaise(kit, sql, failure);
        // A missing options row is raised as an error, which guarded logs under the project.
        if (rs.Eof()) throw PnwError(-1, QStringLiteral("clsBaseSys"), failure);
        const QVariant periods = rs.value(QStringLiteral("FPeriodsPerYear"));
        // Only 12 or 13 periods pass, and NULL fails as well. The passing entry goes under a
        // project of its own.
        if (!periods.isNull() && (periods.toInt() == 12 || periods.toInt() == 13)) {
            WriteUpgradeLog(QStringLiteral("会计期间设置"), QStringLiteral("会计期间属于12、13期，可以升级。"),
                            QString(), 0);
            return true;
        }
        WriteUpgradeLog(project, QStringLiteral("系统只允许升级会计期间数为12期或者13期的账套。"), QString(), 2);
        return false;
    });
}

bool clsBaseSys::CheckPeriodMode(StepKit &kit) {
    const QString project = QStringLiteral("检测会计期间设置");
    return guarded(project, [&] {
        const QString sql = QStringLiteral("SELECT FPeriodByMonth FROM AIS_GLPref");
        const QString failure = noResult(QStringLiteral("获取会计期间方式时发生错误: "), sql);
        ado::Recordset rs = openOrRaise(kit, sql, failure);
        if (rs.Eof()) throw PnwError(-1, QStringLiteral("clsBaseSys"), failure);
        // Any other mode would leave the target without periods, and every
        // later step without the periods its rows stand in.
        const QVariant mode = rs.value(QStringLiteral("FPeriodByMonth"));
        // Accepts -1, 0 or 1. NULL or any other value is refused, and the refusal text names the
        // value or marks it as empty.
        if (!mode.isNull() && mode.toInt() >= -1 && mode.toInt() <= 1) return true;
        WriteUpgradeLog(
            project,
            QStringLiteral("源账套的会计期间方式（AIS_GLPref.FPeriodByMonth）为%1，系统只能升级会计期间方式为"
                           "-1（按自然月）、0（按固定天数）或1（按源账套的会计期间表）的账套。")
                .arg(mode.isNull() ? QStringLiteral("空") : mode.toString()),
            QString(), 2);
        return false;
    });
}

bool clsBaseSys::CheckItemCodeTwins(StepKit &kit) {
    // Items the target finds by their code alone: two codes it calls equal
    // would meet each other's rows (a business unit's kind rows, an
    // employee's pay history), so both cannot arrive apart.
    struct Kind {
        int itemClass;
        QString project, what, why;
    };
    const Kind kinds[] = {
        {1, QStringLiteral("往来单位"), QStringLiteral("往来单位代码"),
         QStringLiteral("目标账套按代码找往来单位（T_Item、T_Organization、T_Supplier）")},
        {3, QStringLiteral("职员"), QStringLiteral("职员代码"),
         QStringLiteral("目标账套的工资数据按职员代码找职员（t_PA_Item、t_PANewData）")},
    };
    bool passed = true;
    for (const Kind &kind : kinds) {
        // Each kind is checked and logged even when the other kind fails.
        const bool clean = guarded(kind.project, [&] {
            const QList<TwinItems> twins = twinItemCodes(kit, kind.itemClass);
            for (const TwinItems &twin : twins) refuseTwinItems(kind.project, kind.what, twin.codes, kind.why);
            return twins.isEmpty();
        });
        passed = passed && clean;
    }
    // The balance check runs only when both kinds passed.
    return passed && checkTwinItemsInBalances(kit);
}

bool clsBaseSys::CheckUser(StepKit &kit) {
    const QString project = QStringLiteral("用户组及用户设置");
    return guarded(project, [&] {
        const QString sql =
            QStringLiteral("SELECT DISTINCT T1.FUserGroupName FROM AIS_GLUserGroup T1 INNER JOIN AIS_SysUsers T2 "
                           "ON T1.FUserGroupID = T2.FUserGroupID WHERE T1.FUserGroupName = T2.FUser");
        ado::Recordset rs = openOrRaise(kit, sql, noResult(QStringLiteral("获取用户组及用户资料时发生错误: "), sql));
        const QString passwords = QStringLiteral("升级后需要重新设置操作员密码。");
        // The password notice is logged either way. Only a group that shares a user's name makes
        // the check return false, even though that entry is level 1.
        if (rs.Eof()) {
            WriteUpgradeLog(project, passwords + kCrLf, QString(), 1);
            return true;
        }
        DetailTable table(project, {QStringLiteral("用户组名称")});
        for (; !rs.Eof(); rs.MoveNext()) table.add({record::requiredText(rs, QStringLiteral("FUserGroupName"))});
        WriteUpgradeLog(project,
                        passwords + kCrLf + kCrLf +
                            QStringLiteral("存在用户组与用户名称相同的情况，系统升级之后用户组名称将会添加后缀'_组别'"
                                           "，详情见详细日志。"),
                        QStringLiteral("用户组列表"), 1, table.packed());
        return false;
    });
}

bool clsBaseSys::CheckAccountCodeTwins(StepKit &kit) {
    return guarded(kAccountsProject, [&] {
        // Vouchers, balances, templates, the fixed assets and the cashier
        // all find an account by its code: a twin would meet the rows of
        // both.
        return RefuseTwinCodes(kit.data(), kit.connectString(), kAccountsProject, QStringLiteral("AIS_GLAcct"),
                               QStringLiteral("FAcctID"), QStringLiteral("会计科目代码"),
                               QStringLiteral("凭证、余额、模式凭证、固定资产和出纳按科目代码找科目"),
                               QStringLiteral("会计科目（GLAcct）"));
    });
}

bool clsBaseSys::CheckCurrencyTwins(StepKit &kit) {
    const QString project = QStringLiteral("币种");
    return guarded(project, [&] {
        // Every step joins currencies by code, and the cashier finds a
        // target currency by its name: two texts the server calls equal
        // (case, width, trailing blanks) would double every row of either.
        bool passed = true;
        // Codes and names are checked separately, so one currency can be logged twice. GROUP BY
        // uses the server's comparison, so texts that differ only in case, width or trailing
        // blanks fall into one group.
        for (const char *column : {"FCyID", "FCyName"}) {
            const QString sql =
                Statement("SELECT {c} FROM AIS_GLCy WHERE {c} IN (SELECT {c} FROM AIS_GLCy GROUP BY {c} "
                          "HAVING COUNT(*) > 1) ORDER BY {c}")
                    .raw("c", QString::fromLatin1(column))
                    .str();
            ado::Recordset rs = openOrRaise(kit, sql, noResult(QStringLiteral("获取源账套货币资料时发生错误: "), sql));
            QStringList texts;
            for (; !rs.Eof(); rs.MoveNext()) texts << record::requiredText(rs, QString::fromLatin1(column));
            if (texts.isEmpty()) continue;
            const bool code = QLatin1String(column) == QLatin1String("FCyID");
            QStringList quoted;
            for (const QString &text : texts) quoted << QStringLiteral("“") + text + QStringLiteral("”");
            WriteUpgradeLog(
                project,
                QStringLiteral("源账套货币表（GLCy）中的币别%1%2只有大小写、全角半角或尾部空格不同，"
                               "升级后无法区分。请在源账套中修改其中的%1，使之各不相同，然后再升级。")
                    .arg(code ? QStringLiteral("代码") : QStringLiteral("名称"), quoted.join(QStringLiteral("、"))),
                QString(), 2);
            passed = false;
        }
        return passed;
    });
}

bool clsBaseSys::CheckTransAccounts(StepKit &kit) {
    return guarded(kAccountsProject, [&] {
        return listAccounts(
            kit,
            QStringLiteral("SELECT FAcctID, FAcctName FROM AIS_GLAcct WHERE FTrans = 1 AND FClsID <> 1 "
                           "AND FCustomer = 0 ORDER BY FAcctID"),
            QStringLiteral("某些会计科目设置了核算往来业务，但并未下挂往来单位核算项目，升级后系统自动取消"
                           "核算往来业务设置。"),
            false);
    });
}

bool clsBaseSys::CheckAccountNameQuote(StepKit &kit) {
    return guarded(kAccountsProject, [&] {
        return listAccounts(
            kit,
            QStringLiteral("SELECT FAcctID, FAcctName FROM AIS_GLAcct WHERE FAcctName LIKE N'%''%' "
                           "ORDER BY FAcctID"),
            QStringLiteral("以下会计科目名称包含系统不支持的特殊字符（单引号），升级后系统自动去掉这些字"
                           "符。"),
            true);
    });
}

bool clsBaseSys::CheckGLAccountLength(StepKit &kit) {
    return guarded(kAccountsProject, [&] {
        // Reads the level count and ten length columns from the options row, with NULLs read as 0.
        QString sql = QStringLiteral("SELECT ISNULL(FACLevels, 0) AS FACLevels");
        for (int i = 1; i <= 10; ++i)
            sql += Statement(", ISNULL({FACLen}, 0) AS {FACLen}").raw("FACLen", levelLengthColumn(i)).str();
        sql += QStringLiteral(" FROM AIS_GLPref");
        auto rs = kit.query(sql);
        if (!rs || rs->Eof()) {
            WriteUpgradeLog(kAccountsProject, QStringLiteral("发生错误：无法获取源账套的会计科目结构。"), QString(), 2);
            return false;
        }
        // Both results are stored in globals. g_AcctLevelLengths gets the keys "1" to "10".
        g_AcctLevelCount = record::requiredNumber(*rs, QStringLiteral("FACLevels"));
        PnwDictionary lengths;
        int previous = 0;
        for (int i = 1; i <= 10; ++i) {
            // The difference of running totals gives each level's own length. FACLen1=4,
            // FACLen2=6, FACLen3=8 and FACLen4=0 give 4, 2, 2 and -8.
            const int cumulative = record::requiredNumber(*rs, levelLengthColumn(i));
            lengths.setItem(QString::number(i), cumulative - previous);
            previous = cumulative;
        }
        g_AcctLevelLengths = lengths;

        int maxLength = 0;
        // Only the levels in use are added up. With 3 levels, the example above gives a maximum of
        // 4+2+2=8, and the negative differences of unused levels never enter.
        for (int i = 1; i <= g_AcctLevelCount; ++i) maxLength += g_AcctLevelLengths.Item(QString::number(i)).toInt();
        const QString listSql =
            Statement("SELECT FAcctID, FAcctName FROM AIS_GLAcct WHERE LEN(FAcctID) > {maxLength} ORDER BY FAcctID")
                .arg("maxLength", maxLength)
                .str();
        ado::Recordset accounts =
            openOrRaise(kit, listSql, noResult(QStringLiteral("检测会计科目长度时发生错误: "), listSql));
        if (accounts.Eof()) return true;
        DetailTable table(kAccountsProject, {QStringLiteral("科目代码"), QStringLiteral("科目名称")});
        for (; !accounts.Eof(); accounts.MoveNext())
            table.add({record::requiredText(accounts, QStringLiteral("FAcctID")),
                       record::requiredText(accounts, QStringLiteral("FAcctName"))});
        WriteUpgradeLog(kAccountsProject,
                        QStringLiteral("某些科目代码长度超过了账套选项中设置的最大长度:") + QString::number(maxLength) +
                            QStringLiteral("，请修复后再升级。"),
                        QStringLiteral("会计科目列表"), 2, table.packed());
        return false;
    });
}

bool clsBaseSys::CheckSubledgerNature(StepKit &kit) {
    try {
        // Lists each account that is set up with business units or has class-1 balance rows, once
        // each. Both nature flags start at 0 for the asker.
        const QString sql = QStringLiteral("SELECT T.FAcctID, A.FAcctName, 0 AS FIsCustomer, 0 AS FIsSupplier FROM ("
                                           "SELECT FAcctID FROM AIS_GLAcct WHERE FClsID = 1 OR FCustomer = 1 "
                                           "UNION SELECT FAcctID FROM AIS_GLBal WHERE FClsID = 1 "
                                           "UNION SELECT FAcctID FROM AIS_GLQtyBal WHERE FClsID = 1) T "
                                           "INNER JOIN AIS_GLAcct A ON T.FAcctID = A.FAcctID ORDER BY T.FAcctID");
        // The query runs before the work table exists. A null result is acted on only after the
        // table has been made.
        auto rs = kit.query(sql);

        // The natures' work table: without it every answer below would be
        // refused for a table that is not there, hiding the cause.
        const QString workTable = SqlBatch(R"sql(
IF EXISTS (SELECT 1 FROM SysObjects WHERE Name = 'TempGLAcctMapping' AND xtype = 'U') DROP TABLE TempGLAcctMapping
SELECT FAcctID, 0 AS FSubledgerType INTO TempGLAcctMapping FROM AIS_GLAcct WHERE 1 > 1)sql");
        QString workTableError;
        // SELECT INTO with a WHERE that is always false copies FAcctID's column type without any
        // rows. Dropping the table first lets a rerun start from an empty table.
        if (!kit.execute(workTable, workTableError)) {
            logRefusedBatch(QStringLiteral("创建工作表TempGLAcctMapping时发生错误："), workTableError, workTable);
            return false;
        }
        // A failed query makes the check return false without this code writing an entry.
        if (!rs) return false;
        // If no account uses business units, there is nothing to ask, and the empty work table
        // passes.
        if (rs->Eof()) return true;

        // The accounts asked about, kept for the finding of a closed dialog.
        QList<QPair<QString, QString>> asked;
        for (; !rs->Eof(); rs->MoveNext())
            asked.append({record::requiredText(*rs, QStringLiteral("FAcctID")),
                          record::requiredText(*rs, QStringLiteral("FAcctName"))});
        // The loop above consumed the recordset, so it is rewound before being converted to
        // records.
        rs->MoveFirst();
        const QVariant records = RecordsetToRecords(*rs);

        PnwList answer;
        const SubLedgerNatureAsker &asker = SubLedgerNatureAskerHook();
        // Without an installed hook, the preselected natures are accepted.
        const bool confirmed = asker ? asker(records, answer) : AcceptPreselectedNatures(records, answer);
        letEventsRun();

        if (confirmed) {
            for (int i = 1; i <= answer.Count(); ++i) {
                const PnwDictionary record = answer.DictionaryItem(i);
                const QString code = record.Item(QStringLiteral("FAcctID")).toString();
                // FIsSupplier 0 gives nature 0; a supplier that is not also a customer gives 1;
                // both flags give 2. For example, FIsCustomer=1 and FIsSupplier=1 give 2.
                const int nature = record.Item(QStringLiteral("FIsSupplier")).toInt() == 0   ? 0
                                   : record.Item(QStringLiteral("FIsCustomer")).toInt() == 0 ? 1
                                                                                             : 2;
                // In the work table, nature 0 is written as type 1, and natures 1 and 2 are both
                // written as 8.
                g_SubLedgerNatures.setItem(code, nature);
                // A code missing from the answer goes in as '' (never NULL), as it always has.
                const QString insert =
                    Statement(
                        "INSERT INTO TempGLAcctMapping (FAcctID, FSubledgerType) VALUES ({FAcctID}, {FSubledgerType})")
                        .text("FAcctID", SqlEmptyIfNull(code))
                        .arg("FSubledgerType", nature == 0 ? 1 : 8)
                        .str();
                QString error;
                // The first refused insert stops the loop. Rows inserted before it stay in the
                // table.
                if (!kit.execute(insert, error)) {
                    logRefusedBatch(QStringLiteral("发生错误："), error, insert);
                    return false;
                }
                letEventsRun();
            }
            return true;
        }

        // If the answer is not confirmed, every account asked about is listed from the copy made
        // before the asker ran, and the check fails.
        DetailTable table(kAccountsProject, {QStringLiteral("科目代码"), QStringLiteral("科目名称")});
        for (const auto &account : asked) {
            table.add({account.first, account.second});
            letEventsRun();
        }
        WriteUpgradeLog(kAccountsProject,
                        QStringLiteral("某些会计科目下挂了往来单位核算项目，但并未指定往来单位性质（客户/供应商）。"),
                        QStringLiteral("会计科目列表"), 2, table.packed());
        return false;
    } catch (const std::exception &e) {
        LogRaised(kAccountsProject, e);
        return false;
    }
}

bool clsBaseSys::CheckSubledger(StepKit &kit) {
    // Class 1, with vouchers' FCustID values also counted as class 1. The list has no class
    // column.
    const ItemCheck c{
        QStringLiteral("= 1"),
        QStringLiteral("FCustID"),
        1,
        QStringLiteral("往来单位"),
        QStringLiteral("往来单位代码"),
        QStringLiteral("往来单位名称"),
        QStringLiteral("非明细往来单位列表"),
        QStringLiteral("存在凭证使用非明细往来单位的情况，升级到专业版后，这些非明细项目将不可在凭证中输入，"
                       "详情见详细日志。"),
        QStringLiteral("获取往来单位使用情况资料时发生错误: "),
        false};
    return guarded(c.project, [&] { return checkNonDetailItems(kit, c); });
}

bool clsBaseSys::CheckDepartment(StepKit &kit) {
    // Class 2, with vouchers' FDeptID values also counted as class 2.
    const ItemCheck c{
        QStringLiteral("= 2"),
        QStringLiteral("FDeptID"),
        2,
        QStringLiteral("部门"),
        QStringLiteral("部门代码"),
        QStringLiteral("部门名称"),
        QStringLiteral("非明细部门列表"),
        QStringLiteral("存在凭证使用非明细部门的情况，升级到专业版后，这些非明细项目将不可在凭证中输入，详情"
                       "见详细日志。"),
        QStringLiteral("获取部门使用情况资料时发生错误: "),
        false};
    return guarded(c.project, [&] { return checkNonDetailItems(kit, c); });
}

bool clsBaseSys::CheckCustomizeItem(StepKit &kit) {
    // Every class above 3, listed with its class name and ordered by class first. There is no
    // extra voucher column.
    const ItemCheck c{
        QStringLiteral("> 3"),
        QString(),
        0,
        QStringLiteral("自定义核算项目"),
        QStringLiteral("核算项目代码"),
        QStringLiteral("核算项目名称"),
        QStringLiteral("非明细自定义核算项目列表"),
        QStringLiteral("存在凭证使用非明细自定义核算项目的情况，升级到专业版后，这些非明细项目将不可在凭证"
                       "中输入，详情见详细日志。"),
        QStringLiteral("获取自定义核算项目使用情况资料时发生错误: "),
        true};
    return guarded(c.project, [&] { return checkNonDetailItems(kit, c); });
}
