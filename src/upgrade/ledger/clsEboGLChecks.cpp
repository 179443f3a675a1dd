// The checks of the general-ledger stage: each reads the staging copies
// through one query and logs what it finds as one entry with a detail table.
#include <functional>

#include <QStringList>

#include "foundation/Globals.h"
#include "foundation/UpgradeLog.h"
#include "platform/PnwError.h"
#include "platform/PnwList.h"
#include "platform/ado/Recordset.h"
#include "upgrade/common/DetailTable.h"
#include "upgrade/common/StepKit.h"
#include "upgrade/common/UpgradeGlobals.h"
#include "upgrade/ledger/clsEboGL.h"

namespace {

struct Check {
    QString project;
    QString description;
    QString detail;
    QString title;
    QStringList captions;
    QStringList fields;  // the field of each caption's cell
    QString fetchMessage;
    int status;  // of a finding
};

QString lines(const QStringList &fragments) { return fragments.join(QStringLiteral("\r\n")); }

// Runs the query and logs its rows as the check's finding; onRow sees each
// record. True when nothing was found or the finding is a warning.
bool runCheck(StepKit &kit, const Check &check, const QString &sql, bool &warned,
              const std::function<void(const ado::Recordset &)> &onRow = nullptr) {
    try {
        auto rs = kit.query(sql);
        if (!rs)
            throw PnwError(-1, QString(), check.fetchMessage + QStringLiteral("\r\n") + sql + QStringLiteral("\r\n"));
        if (rs->Eof()) return true;
        DetailTable detail(check.title, check.captions);
        for (; !rs->Eof(); rs->MoveNext()) {
            detail.addRecord(*rs, check.fields);
            if (onRow) onRow(*rs);
        }
        WriteUpgradeLog(check.project, check.description, check.detail, check.status, detail.packed());
        if (check.status == 2) return false;
        warned = true;
        return true;
    } catch (const std::exception &e) {
        LogRaised(check.project, e);
        return false;
    }
}

const QStringList kAcctCaptions = {QStringLiteral("科目代码"), QStringLiteral("科目名称")};
const QStringList kAcctFields = {QStringLiteral("FAcctID"), QStringLiteral("FAcctName")};

QString groupMissing(const QString &what) {
    return QStringLiteral("存在") + what + QStringLiteral("缺少凭证字，升级后这些") + what +
           QStringLiteral("将使用系统默认的凭证字'") + g_StdVoucherGroupName + QStringLiteral("'。");
}

}  // namespace

bool clsEboGL::CheckAccountPeriod(StepKit &kit, bool &warned) {
    if (!BalanceOnly) return true;
    const Check check{QStringLiteral("科目余额表"),
                      QStringLiteral("科目当期有发生额，不允许只升级余额。"),
                      QStringLiteral("当期有发生额的科目列表"),
                      QStringLiteral("存在当期发生额的科目列表"),
                      kAcctCaptions,
                      kAcctFields,
                      QStringLiteral("获取科目余额资料时发生错误: "),
                      2};
    const QString sql = lines({
        QStringLiteral(" SELECT DISTINCT * FROM ("),
        QStringLiteral(" SELECT DISTINCT T1.FAcctID, T2.FAcctName FROM AIS_GLBal T1 "),
        QStringLiteral(" INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID "),
        QStringLiteral(" INNER JOIN AIS_GLPref T3 ON T1.FPeriod = T3.FCurrPeriod "),
        QStringLiteral(" WHERE ISNULL(T1.FDebit,0) <> 0 OR ISNULL(T1.FCredit,0) <> 0  "),
        QStringLiteral(" UNION "),
        QStringLiteral(" SELECT DISTINCT T1.FAcctID, T2.FAcctName FROM AIS_GLVch T1 "),
        QStringLiteral(" INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID "),
        QStringLiteral(" INNER JOIN AIS_GLPref T3 ON T1.FPeriod = T3.FCurrPeriod "),
        QStringLiteral(" WHERE T1.FDebit <> 0 OR T1.FCredit <> 0 "),
        QStringLiteral(" ) AS T "),
        QStringLiteral(" ORDER BY FAcctID "),
    });
    return runCheck(kit, check, sql, warned);
}

bool clsEboGL::CheckQtyAccountPeriod(StepKit &kit, bool &warned) {
    if (!BalanceOnly) return true;
    const Check check{QStringLiteral("数量余额表"),
                      QStringLiteral("科目当期有发生额，不允许只升级余额。"),
                      QStringLiteral("当期有数量发生额的科目列表"),
                      QStringLiteral("存在当期数量发生额的科目列表"),
                      kAcctCaptions,
                      kAcctFields,
                      QStringLiteral("获取数量余额资料时发生错误: "),
                      2};
    const QString sql = lines({
        QStringLiteral(" SELECT DISTINCT T1.FAcctID, T2.FAcctName FROM AIS_GLQtyBal T1 "),
        QStringLiteral(" INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID "),
        QStringLiteral(" INNER JOIN AIS_GLPref T3 ON T1.FPeriod = T3.FCurrPeriod "),
        QStringLiteral(" WHERE ISNULL(T1.FDebit,0) <> 0 OR ISNULL(T1.FCredit,0) <> 0 "),
        QStringLiteral(" ORDER BY T1.FAcctID "),
    });
    return runCheck(kit, check, sql, warned);
}

bool clsEboGL::CheckGLTrans(StepKit &kit, bool &warned) {
    const Check check{
        QStringLiteral("往来业务余额表"),
        QStringLiteral("某些科目在往来业务历史余额表下挂了往来单位核算项目，但科目当前核算项目非往来单位，"
                       "系统升级后将清除往来业务历史余额的核算项目值。"),
        QStringLiteral("科目列表"),
        QStringLiteral("系统将会清除往来业务历史余额表中核算项目值的科目列表"),
        kAcctCaptions,
        kAcctFields,
        QStringLiteral("获取往来业务余额资料时发生错误: "),
        1};
    const QString sql = lines({
        QStringLiteral(" SELECT DISTINCT T1.FAcctID, T2.FAcctName FROM AIS_GLTrans T1 "),
        QStringLiteral(" INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID "),
        QStringLiteral(" WHERE (T1.FClsID = 1 OR T1.FCustID <> '*') AND (ISNULL(T2.FClsID,0) <> 1 AND "
                       "T2.FCustomer = 0)"),
        QStringLiteral(" ORDER BY T1.FAcctID "),
    });
    return runCheck(kit, check, sql, warned, [](const ado::Recordset &rs) {
        g_TransClearAccounts.setItem(rs.value(QStringLiteral("FAcctID")).toString(), 1);
    });
}

bool clsEboGL::CheckRateAdjust(StepKit &kit, bool &warned) {
    const Check check{
        QStringLiteral("调汇记录表"),
        QStringLiteral("调汇科目以前年度下挂了核算项目，年结后对应的核算项目已被删除，"
                       "这部分核算项目的调汇记录将不升级。"),
        QStringLiteral("核算项目列表"),
        QStringLiteral("系统将忽略相应调汇记录的核算项目列表"),
        {QStringLiteral("核算项目类别代码"), QStringLiteral("核算项目类别名称"), QStringLiteral("核算项目代码")},
        {QStringLiteral("FClsID"), QStringLiteral("FClsName"), QStringLiteral("FObjID")},
        QStringLiteral("获取调汇记录表资料时发生错误: "),
        1};
    // Only history rows that carry an item can miss it: rows without a class
    // or code are account-level history and convert as such.
    const QString sql = lines({
        QStringLiteral(" SELECT DISTINCT T1.FClsID, T1.FObjID, ISNULL(T3.FClsName,'') AS FClsName "),
        QStringLiteral(" FROM dbo.AIS_GLRateAdjHist T1"),
        QStringLiteral(" LEFT JOIN dbo.AIS_GLObj T2 ON T1.FClsID = T2.FClsID AND T1.FObjID = T2.FObjID "),
        QStringLiteral(" LEFT JOIN dbo.AIS_GLCls T3 ON T1.FClsID = T3.FClsID "),
        QStringLiteral(" WHERE T2.FObjID Is Null AND T1.FClsID > 0 AND ISNULL(T1.FObjID, '') <> ''"),
        QString(),
    });
    return runCheck(kit, check, sql, warned, [](const ado::Recordset &rs) {
        g_RateAdjustSkipList.setItem(rs.value(QStringLiteral("FClsID")).toString() + QLatin1Char(' ') +
                                         rs.value(QStringLiteral("FObjID")).toString(),
                                     1);
    });
}

bool clsEboGL::CheckVoucherGroup(StepKit &kit, bool &warned) {
    const Check check{QStringLiteral("凭证"),
                      groupMissing(QStringLiteral("凭证")),
                      QStringLiteral("缺少凭证字的凭证列表"),
                      QStringLiteral("缺少凭证字的凭证列表"),
                      {QStringLiteral("序列号"), QStringLiteral("凭证号")},
                      {QStringLiteral("FSerialNum"), QStringLiteral("FNum")},
                      QStringLiteral("获取凭证资料时发生错误: "),
                      1};
    const QString sql = lines({
        QStringLiteral(" SELECT DISTINCT FSerialNum, FNum "),
        QStringLiteral(" FROM AIS_GLVch "),
        QStringLiteral(" WHERE ISNULL(FGroup, '') = '' "),
        QStringLiteral(" ORDER BY FSerialNum, FNum "),
    });
    return runCheck(kit, check, sql, warned);
}

bool clsEboGL::CheckVoucherTemplateGroup(StepKit &kit, bool &warned) {
    const Check check{QStringLiteral("模式凭证"),
                      groupMissing(QStringLiteral("模式凭证")),
                      QStringLiteral("缺少凭证字的模式凭证列表"),
                      QStringLiteral("缺少凭证字的模式凭证列表"),
                      {QStringLiteral("类型"), QStringLiteral("名称")},
                      {QStringLiteral("FTypeName"), QStringLiteral("FName")},
                      QStringLiteral("获取模式凭证资料时发生错误: "),
                      1};
    const QString sql = lines({
        QStringLiteral(" SELECT T2.FTypeName, T1.FName "),
        QStringLiteral(" FROM AIS_GLVchTemplate T1 "),
        QStringLiteral(" INNER JOIN AIS_GLVchTemplateType T2 ON T1.FTypeID = T2.FTypeID "),
        QStringLiteral(" WHERE ISNULL(T1.FVchGroup, '') = '' "),
        QStringLiteral(" ORDER BY T1.FTypeID, T1.FID "),
    });
    return runCheck(kit, check, sql, warned);
}

bool clsEboGL::CheckAutoTransferGroup(StepKit &kit, bool &warned) {
    const Check check{QStringLiteral("自动转账凭证"),
                      groupMissing(QStringLiteral("自动转账凭证")),
                      QStringLiteral("缺少凭证字的自动转账凭证列表"),
                      QStringLiteral("缺少凭证字的自动转账凭证列表"),
                      {QStringLiteral("名称")},
                      {QStringLiteral("FRecurName")},
                      QStringLiteral("获取自动转账凭证资料时发生错误: "),
                      1};
    const QString sql = lines({
        QStringLiteral(" SELECT FRecurName "),
        QStringLiteral(" FROM AIS_GLRecur "),
        QStringLiteral(" WHERE ISNULL(FVchGroup, '') = '' "),
        QStringLiteral(" ORDER BY FRecurID "),
    });
    return runCheck(kit, check, sql, warned);
}

// A voucher whose debits or credits add up past what money holds cannot be
// written: the upgrade stops before it starts and names each such voucher
// with its totals (added as decimals, which do not overflow).
bool clsEboGL::CheckVoucherTotals(StepKit &kit, bool &warned) {
    const Check check{QStringLiteral("凭证"),
                      QStringLiteral("存在借方合计或贷方合计超出金额范围（绝对值不能超过 922337203685477.5807）的凭证，"
                                     "这些凭证无法升级，请在源账套中检查并修改。"),
                      QStringLiteral("合计超出金额范围的凭证列表"),
                      QStringLiteral("合计超出金额范围的凭证列表"),
                      {QStringLiteral("会计期间"), QStringLiteral("凭证字"), QStringLiteral("凭证号"),
                       QStringLiteral("序列号"), QStringLiteral("借方合计"), QStringLiteral("贷方合计")},
                      {QStringLiteral("FPeriod"), QStringLiteral("FGroup"), QStringLiteral("FNum"),
                       QStringLiteral("FSerialNum"), QStringLiteral("FDebit"), QStringLiteral("FCredit")},
                      QStringLiteral("获取凭证资料时发生错误: "),
                      2};
    const QString sql = lines({
        QStringLiteral(" SELECT FPeriod, FGroup, FNum, FSerialNum, FDebit, FCredit FROM ("),
        QStringLiteral(" SELECT FPeriod, MIN(FGroup) AS FGroup, FNum, FSerialNum, "),
        QStringLiteral(" SUM(CAST(ISNULL(FDebit,0) AS DECIMAL(38,4))) AS FDebit, "),
        QStringLiteral(" SUM(CAST(ISNULL(FCredit,0) AS DECIMAL(38,4))) AS FCredit "),
        QStringLiteral(" FROM AIS_GLVch GROUP BY FPeriod, FGroup + N'.', FNum, FSerialNum ) AS T "),
        QStringLiteral(" WHERE ABS(FDebit) > 922337203685477.5807 OR ABS(FCredit) > 922337203685477.5807 "),
        QStringLiteral(" ORDER BY FPeriod, FSerialNum, FNum "),
    });
    return runCheck(kit, check, sql, warned);
}

// The upgrade adds an item's posted lines to its opening balance: a voucher
// whose item line could carry that balance past what money holds would
// fail the balances with the server's overflow alone. Every amount is
// counted by its size (added as decimals), so the sum bounds whatever the
// lines and the opening add up to; only amounts near money's limit reach
// it. The upgrade stops before it starts and names each such voucher.
bool clsEboGL::CheckVoucherItemBalances(StepKit &kit, bool &warned) {
    const Check check{
        QStringLiteral("凭证"),
        QStringLiteral("存在核算项目分录与该核算项目的期初余额及其他已过账分录累计可能超出金额范围"
                       "（绝对值不能超过 922337203685477.5807）的凭证，这些凭证无法升级，"
                       "请在源账套中检查并修改。"),
        QStringLiteral("核算项目余额可能超出金额范围的凭证列表"),
        QStringLiteral("核算项目余额可能超出金额范围的凭证列表"),
        {QStringLiteral("会计期间"), QStringLiteral("凭证字"), QStringLiteral("凭证号"), QStringLiteral("序列号")},
        {QStringLiteral("FPeriod"), QStringLiteral("FGroup"), QStringLiteral("FNum"), QStringLiteral("FSerialNum")},
        QStringLiteral("获取凭证资料时发生错误: "),
        2};
    // Per item: the sizes of its posted lines and of its opening amounts.
    const QString sizes = lines({
        QStringLiteral(" SELECT X.FAcctID, X.FClsID, X.FObjID, SUM(X.FBase) AS FBase, SUM(X.FFor) AS FFor FROM ( "),
        QStringLiteral("  SELECT FAcctID, FClsID, FObjID, "),
        QStringLiteral(
            "   CAST(ABS(ISNULL(FDebit, 0)) AS DECIMAL(38,4)) + CAST(ABS(ISNULL(FCredit, 0)) AS DECIMAL(38,4)) "
            "AS FBase, CAST(ABS(ISNULL(FFCyAmt, 0)) AS DECIMAL(38,4)) AS FFor "),
        QStringLiteral("  FROM AIS_GLVch WHERE FPosted <> 0 AND FClsID > 0 "),
        QStringLiteral("  UNION ALL "),
        QStringLiteral("  SELECT B.FAcctID, B.FClsID, B.FObjID, "),
        QStringLiteral("   CAST(ABS(ISNULL(B.FBegBal, 0)) AS DECIMAL(38,4)) "
                       "+ CAST(ABS(ISNULL(B.FYtdDebit, 0) - ISNULL(B.FDebit, 0)) AS DECIMAL(38,4)) "
                       "+ CAST(ABS(ISNULL(B.FYtdCredit, 0) - ISNULL(B.FCredit, 0)) AS DECIMAL(38,4)) AS FBase, "
                       "CAST(0 AS DECIMAL(38,4)) AS FFor "),
        QStringLiteral("  FROM AIS_GLBal B WHERE B.FClsID > 0 AND B.FPeriod = "),
        QStringLiteral("   (SELECT CASE WHEN FCurrYear = FStartYear THEN FStartPeriod ELSE 1 END FROM AIS_GLPref) "),
        QStringLiteral(" ) AS X GROUP BY X.FAcctID, X.FClsID, X.FObjID "),
        QStringLiteral(" HAVING SUM(X.FBase) > 922337203685477.5807 OR SUM(X.FFor) > 922337203685477.5807 "),
    });
    // A voucher is named for a line on such an item that the others leave
    // no room for, or that is half of money's range by itself.
    const QString sql = lines({
        QStringLiteral(" SELECT V.FPeriod, MIN(V.FGroup) AS FGroup, V.FNum, V.FSerialNum FROM AIS_GLVch V "),
        QStringLiteral(" INNER JOIN ( ") + sizes + QStringLiteral(" ) AS T "),
        QStringLiteral(" ON T.FAcctID = V.FAcctID AND T.FClsID = V.FClsID AND T.FObjID = V.FObjID "),
        QStringLiteral(" WHERE V.FPosted <> 0 AND ( "),
        QStringLiteral("  CAST(ABS(ISNULL(V.FDebit, 0)) AS DECIMAL(38,4)) + CAST(ABS(ISNULL(V.FCredit, 0)) AS "
                       "DECIMAL(38,4)) > T.FBase - 922337203685477.5807 "),
        QStringLiteral("  OR CAST(ABS(ISNULL(V.FFCyAmt, 0)) AS DECIMAL(38,4)) > T.FFor - 922337203685477.5807 "),
        QStringLiteral("  OR CAST(ABS(ISNULL(V.FDebit, 0)) AS DECIMAL(38,4)) * 2 >= 922337203685477.5807 "),
        QStringLiteral("  OR CAST(ABS(ISNULL(V.FCredit, 0)) AS DECIMAL(38,4)) * 2 >= 922337203685477.5807 "),
        QStringLiteral("  OR CAST(ABS(ISNULL(V.FFCyAmt, 0)) AS DECIMAL(38,4)) * 2 >= 922337203685477.5807 ) "),
        QStringLiteral(" GROUP BY V.FPeriod, V.FGroup + N'.', V.FNum, V.FSerialNum "),
        QStringLiteral(" ORDER BY V.FPeriod, V.FSerialNum, V.FNum "),
    });
    return runCheck(kit, check, sql, warned);
}

// A rate past what money holds cannot be a rate of any amount the target
// keeps (the statement that writes the line cannot even carry one of
// hundreds of digits): the upgrade stops before it starts and names each
// such voucher with the rate.
bool clsEboGL::CheckVoucherRates(StepKit &kit, bool &warned) {
    const Check check{QStringLiteral("凭证"),
                      QStringLiteral("存在汇率超出范围（绝对值不能超过 922337203685477.5807）的凭证，"
                                     "这些凭证无法升级，请在源账套中检查并修改。"),
                      QStringLiteral("汇率超出范围的凭证列表"),
                      QStringLiteral("汇率超出范围的凭证列表"),
                      {QStringLiteral("会计期间"), QStringLiteral("凭证字"), QStringLiteral("凭证号"),
                       QStringLiteral("序列号"), QStringLiteral("汇率")},
                      {QStringLiteral("FPeriod"), QStringLiteral("FGroup"), QStringLiteral("FNum"),
                       QStringLiteral("FSerialNum"), QStringLiteral("FExchRate")},
                      QStringLiteral("获取凭证资料时发生错误: "),
                      2};
    const QString sql = lines({
        QStringLiteral(" SELECT FPeriod, MIN(FGroup) AS FGroup, FNum, FSerialNum, MAX(ABS(FExchRate)) AS FExchRate "),
        QStringLiteral(" FROM AIS_GLVch WHERE ABS(FExchRate) > 922337203685477.5807 "),
        QStringLiteral(" GROUP BY FPeriod, FGroup + N'.', FNum, FSerialNum "),
        QStringLiteral(" ORDER BY FPeriod, FSerialNum, FNum "),
    });
    return runCheck(kit, check, sql, warned);
}

// A quantity or unit price past the same range cannot be written either:
// the upgrade stops before it starts and names each such voucher with the
// largest of them. A quantity of -1 is the source's "none" and passes.
bool clsEboGL::CheckVoucherQuantities(StepKit &kit, bool &warned) {
    const Check check{QStringLiteral("凭证"),
                      QStringLiteral("存在数量或单价超出范围（绝对值不能超过 922337203685477.5807）的凭证，"
                                     "这些凭证无法升级，请在源账套中检查并修改。"),
                      QStringLiteral("数量或单价超出范围的凭证列表"),
                      QStringLiteral("数量或单价超出范围的凭证列表"),
                      {QStringLiteral("会计期间"), QStringLiteral("凭证字"), QStringLiteral("凭证号"),
                       QStringLiteral("序列号"), QStringLiteral("数量"), QStringLiteral("单价")},
                      {QStringLiteral("FPeriod"), QStringLiteral("FGroup"), QStringLiteral("FNum"),
                       QStringLiteral("FSerialNum"), QStringLiteral("FQty"), QStringLiteral("FPrice")},
                      QStringLiteral("获取凭证资料时发生错误: "),
                      2};
    const QString sql = lines({
        QStringLiteral(" SELECT FPeriod, MIN(FGroup) AS FGroup, FNum, FSerialNum, MAX(ABS(FQty)) AS FQty, "),
        QStringLiteral(" MAX(ABS(FPrice)) AS FPrice FROM AIS_GLVch "),
        QStringLiteral(" WHERE ABS(FQty) > 922337203685477.5807 OR ABS(FPrice) > 922337203685477.5807 "),
        QStringLiteral(" GROUP BY FPeriod, FGroup + N'.', FNum, FSerialNum "),
        QStringLiteral(" ORDER BY FPeriod, FSerialNum, FNum "),
    });
    return runCheck(kit, check, sql, warned);
}

// Source vouchers whose debits and credits differ arrive as they are: the
// operator is told which, and whether they are posted.
bool clsEboGL::CheckVoucherBalance(StepKit &kit, bool &warned) {
    const Check check{
        QStringLiteral("凭证"),
        QStringLiteral("存在借贷不平衡的凭证，升级后这些凭证保持原样，请在VEQ专业版中检查并修改。"),
        QStringLiteral("借贷不平衡的凭证列表"),
        QStringLiteral("借贷不平衡的凭证列表"),
        {QStringLiteral("会计期间"), QStringLiteral("凭证字"), QStringLiteral("凭证号"), QStringLiteral("序列号"),
         QStringLiteral("借方合计"), QStringLiteral("贷方合计"), QStringLiteral("已过账")},
        {QStringLiteral("FPeriod"), QStringLiteral("FGroup"), QStringLiteral("FNum"), QStringLiteral("FSerialNum"),
         QStringLiteral("FDebit"), QStringLiteral("FCredit"), QStringLiteral("FPostedText")},
        QStringLiteral("获取凭证资料时发生错误: "),
        1};
    // A voucher is its rows of one period, group (blanks counted), number
    // and serial number.
    const QString sql = lines({
        QStringLiteral(" SELECT FPeriod, FGroup, FNum, FSerialNum, FDebit, FCredit, "),
        QStringLiteral(" CASE WHEN FPosted = 1 THEN N'是' ELSE N'否' END AS FPostedText FROM ("),
        QStringLiteral(" SELECT FPeriod, MIN(FGroup) AS FGroup, FNum, FSerialNum, SUM(ISNULL(FDebit,0)) AS FDebit, "),
        QStringLiteral(" SUM(ISNULL(FCredit,0)) AS FCredit, MAX(CASE WHEN FPosted <> 0 THEN 1 ELSE 0 END) AS FPosted "),
        QStringLiteral(" FROM AIS_GLVch GROUP BY FPeriod, FGroup + N'.', FNum, FSerialNum ) AS T "),
        QStringLiteral(" WHERE ROUND(FDebit - FCredit, 4) <> 0 "),
        QStringLiteral(" ORDER BY FPeriod, FSerialNum, FNum "),
    });
    return runCheck(kit, check, sql, warned);
}

// An account that got children is no detail account any more, yet lines
// posted on it before stay on it: the account and its lines are told.
bool clsEboGL::CheckParentAccountEntries(StepKit &kit, bool &warned) {
    const Check check{
        QStringLiteral("凭证"),
        QStringLiteral("存在已有下级科目的非明细科目仍有本身的已过账凭证分录，升级后这些分录保持原样，"
                       "这些科目的余额将与其下级科目的合计不一致，请在VEQ专业版中检查并修改。"),
        QStringLiteral("非明细科目上的已过账凭证分录列表"),
        QStringLiteral("非明细科目上的已过账凭证分录列表"),
        {QStringLiteral("科目代码"), QStringLiteral("科目名称"), QStringLiteral("会计期间"), QStringLiteral("凭证字"),
         QStringLiteral("凭证号"), QStringLiteral("分录号"), QStringLiteral("借方金额"), QStringLiteral("贷方金额")},
        {QStringLiteral("FAcctID"), QStringLiteral("FAcctName"), QStringLiteral("FPeriod"), QStringLiteral("FGroup"),
         QStringLiteral("FNum"), QStringLiteral("FEntryID"), QStringLiteral("FDebit"), QStringLiteral("FCredit")},
        QStringLiteral("获取凭证资料时发生错误: "),
        1};
    const QString sql = lines({
        QStringLiteral(" SELECT T1.FAcctID, T2.FAcctName, T1.FPeriod, T1.FGroup, T1.FNum, T1.FEntryID, "),
        QStringLiteral(" T1.FDebit, T1.FCredit FROM AIS_GLVch T1 "),
        QStringLiteral(" INNER JOIN AIS_GLAcct T2 ON T1.FAcctID = T2.FAcctID "),
        QStringLiteral(" WHERE T2.FDetail = 0 AND T1.FPosted <> 0 "),
        QStringLiteral(" ORDER BY T1.FAcctID, T1.FPeriod, T1.FSerialNum, T1.FEntryID "),
    });
    return runCheck(kit, check, sql, warned);
}
